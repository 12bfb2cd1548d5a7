#include "ui/text_search.h"

#include <gtest/gtest.h>

#include <string>

namespace gob {
namespace {

TEST(TextSearch, ClassifiesLinesCaseBlindWithoutIndentation) {
    using V = LineVerdict;
    const struct {
        std::string line;
        const char* typed;
        V verdict;
        const char* shown;
    } cases[] = {
        {"   Hello World", "world", V::Match, "HELLO WORLD"},
        {"LOWER case", "lower CASE", V::Match, "LOWER CASE"},
        {"the end  \r", "END  \r", V::Match, "THE END  \r"},  // trailing blanks and CR stay
        {"abc", "abd", V::NoMatch, ""},
        {"  leading", "  lead", V::NoMatch, ""},  // indentation is gone
        {"a  b", "  B", V::Match, "A  B"},        // blanks inside still match
        {"\tTab", "tab", V::Match, "\tTAB"},      // a tab is no blank
        {"\x82t\xE9", "\x90", V::NoMatch, ""},    // only a to z change case
        {"caf\x82", "CAF\x82", V::Match, "CAF\x82"},
        // An empty search text matches every line that is not empty once trimmed.
        {"x", "", V::Match, "X"},
        {"\r", "", V::Match, "\r"},
        {"    ", "", V::NoMatch, ""},
        {"", "", V::NoMatch, ""},
        {std::string("ab\0cd", 5), "zz", V::Binary, ""},
        {std::string("  \xFF\0", 4), "", V::End, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TextSearch search(c.typed);
        EXPECT_EQ(search.examine(c.line), c.verdict);
        if (c.verdict == V::Match) {
            EXPECT_EQ(search.shown(), c.shown);
        }
    }
}

TEST(TextSearch, ReusesItsBufferAcrossLines) {
    TextSearch search("ab");
    EXPECT_EQ(search.examine("a long line that holds ab somewhere"), LineVerdict::Match);
    EXPECT_EQ(search.examine("xab"), LineVerdict::Match);
    EXPECT_EQ(search.shown(), "XAB");
    EXPECT_EQ(search.searchText(), "AB");
}

}  // namespace
}  // namespace gob
