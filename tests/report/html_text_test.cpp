/*
 * Checks how text is made ready for a page: escaped for markup, quoted for scripts, grouped as
 * numbers, and coloured line by line as source. Most tests append to an empty string and compare
 * it whole, so a stray or missing byte fails. The colouring also carries a comment depth from one
 * line to the next, and the last test checks which page a line falls on and what that page's file
 * is called.
 */
#include "report/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "report/html_source.h"

namespace gob::report {
namespace {

TEST(HtmlText, EveryMarkupCharacterIsEscapedAndControlBytesAreGlyphs) {
    EXPECT_EQ(htmlEscape("<img src=x onerror='a(\"b\")'>&"),
              "&lt;img src=x onerror=&#39;a(&quot;b&quot;)&#39;&gt;&amp;");
    std::string html;
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // five. That byte comes out as a space, and the tab stays a tab here, while archiveUtf8 below
    // turns it into a glyph.
    appendArchiveHtml(html, std::string_view("<\x01\t\x1b\x82\0>", 7));
    EXPECT_EQ(html, "&lt;\u263a\t\u2190\u00e9 &gt;");
    EXPECT_EQ(archiveUtf8("A\tB\x7f"), "A\u25cbB\u2302");
}

TEST(HtmlText, ScriptStringsEndNothingAndCloseNoTag) {
    struct Case {
        std::string_view utf8, literal;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"</script><!--", R"("\u003c/script\u003e\u003c!--")"},
        {"line\nend\r", R"("line\u000aend\u000d")"},
        {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x82\xAC", "\"\\u2028\\u2029\xE2\x82\xAC\""},
    };
    for (const Case& c : cases) {
        std::string out;
        appendJsString(out, c.utf8);
        EXPECT_EQ(out, c.literal) << c.utf8;
    }
}

TEST(HtmlText, GroupedNumbers) {
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(1000), "1,000");
    EXPECT_EQ(groupedNumber(-2147483648), "-2,147,483,648");
}

TEST(HtmlSource, CommentsAndKeywordsAreMarkedAndTheRestEscaped) {
    struct Case {
        std::string_view line;
        std::int32_t depthBefore, depthAfter;
        std::string_view html;
    };
    const Case cases[] = {
        {"ITEM: SECTOR NAME: lift1", 0, 0,
         R"(<span class="k">ITEM:</span> SECTOR <span class="k">NAME:</span> lift1)"},
        {"  SEQEND", 0, 0, R"(  <span class="k">SEQEND</span>)"},
        {"name: <b>", 0, 0, "name: &lt;b&gt;"},
        {"X 1 # a <note>", 0, 0, R"(X 1 <span class="c"># a &lt;note&gt;</span>)"},
        {"A /* one /* two */ still */ B", 0, 0,
         R"(A <span class="c">/* one /* two */ still */</span> B)"},
        {"open /* here", 0, 1, R"(open <span class="c">/* here</span>)"},
        {"inside */ CLASS: X", 1, 0,
         R"(<span class="c">inside */</span> <span class="k">CLASS:</span> X)"},
        {"still inside", 2, 2, R"(<span class="c">still inside</span>)"},
    };
    for (const Case& c : cases) {
        std::int32_t depth = c.depthBefore;
        std::string html;
        appendColouredLine(html, c.line, depth);
        EXPECT_EQ(html, c.html) << c.line;
        EXPECT_EQ(depth, c.depthAfter) << c.line;
    }
}

TEST(HtmlSource, PagesAndTheirFiles) {
    TextLayout layout;
    layout.lines = 4500;
    layout.pageStarts = {2001, 4001};
    EXPECT_EQ(layout.pages(), 3);
    EXPECT_EQ(layout.pageOf(1), 1);
    EXPECT_EQ(layout.pageOf(2000), 1);
    EXPECT_EQ(layout.pageOf(2001), 2);
    EXPECT_EQ(layout.pageOf(4500), 3);
    EXPECT_EQ(memberPage(12), "m/12.html");
    EXPECT_EQ(memberPage(12, 3), "m/12-3.html");
}

}  // namespace
}  // namespace gob::report
