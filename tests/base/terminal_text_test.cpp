#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gob {
namespace {

TEST(TerminalText, ArchiveTextEscapesControlBytesAndDrawsTheUpperHalf) {
    EXPECT_EQ(archiveTextForTerminal(std::string("A\x1b]0;T\x07\x7f\0z", 10)),
              "A\\x1b]0;T\\x07\\x7f\\x00z");
    // Code page 850: 0x82 is e acute, 0x9b o slash, 0xc2 a box corner; never a C1 control.
    EXPECT_EQ(archiveTextForTerminal("\x82\x9b\xc2\x9b"), "\u00e9\u00f8\u252c\u00f8");
}

TEST(TerminalText, MessagesKeepUtf8AndNeverPassAControlCharacter) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text: 42", "plain text: 42"},
        {"\x1b]0;TITLE\x07 and \x1b" "c", "\\x1b]0;TITLE\\x07 and \\x1b" "c"},
        {"tab\tnew\nline\r\x7f", "tab\\x09new\\x0aline\\x0d\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // C1 controls, raw or as UTF-8: drawn as the code page glyphs of their bytes.
        {"\x9b" "2J", "\u00f82J"},
        {"\xc2\x9b" "2J", "\u252c\u00f82J"},
        {"\xc2\x85", "\u252c\u00e0"},
        {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is past the C1 range
        // Malformed UTF-8 is archive text: overlong, surrogate, past U+10FFFF, cut short.
        {"\xc0\x80", "\u2514\u00c7"},
        {"\xed\xa0\x80", "\u00dd\u00e1\u00c7"},
        {"\xf4\x90\x80\x80", "\u00b6\u00c9\u00c7\u00c7"},
        {"end \xe2\x82", "end \u00d4\u00e9"},
        {"\x90XIT \x80", "\u00c9XIT \u00c7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageForTerminal(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace gob
