#include "archive/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace gob {
namespace {

constexpr std::string_view EndLineBytes{"\xFF\0", 2};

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

TEST(TextSearch, FindsTheTextAtEveryPlaceOfALine) {
    // Lines are passed over in groups of bytes: every start, the group edges and the last
    // byte included, in lines shorter and longer than a group.
    for (const std::size_t length : {5u, 16u, 17u, 33u, 100u}) {
        for (const std::string typed : {"Zq", "q", "zQ!"}) {
            TextSearch search(typed);
            for (std::size_t at = 0; at + typed.size() <= length; ++at) {
                SCOPED_TRACE(typed + " at " + std::to_string(at) + " of " + std::to_string(length));
                std::string line(length, 'z');
                for (std::size_t k = 0; k < typed.size(); ++k) {
                    line[at + k] = static_cast<char>(typed[k] ^ ((typed[k] & 0x40) ? 0x20 : 0));
                }
                EXPECT_EQ(search.examine(line), LineVerdict::Match);
                if (at + typed.size() < length) {
                    line.back() = '\0';  // a zero byte after the match still decides
                    EXPECT_EQ(search.examine(line), LineVerdict::Binary);
                }
            }
            std::string none(length, 'z');
            EXPECT_EQ(search.examine(none), LineVerdict::NoMatch);
            for (std::size_t at = 0; at < length; ++at) {
                std::string zero = none;
                zero[at] = '\0';
                EXPECT_EQ(search.examine(zero), LineVerdict::Binary) << "zero at " << at;
            }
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

// A line fed in pieces gets the verdict of the whole line, however it is cut: the search
// text across a cut, leading blanks over several pieces, a zero byte after a match.
TEST(TextSearch, PiecesOfALineGetTheVerdictOfTheWholeLine) {
    const std::string lines[] = {
        "   Hello World",
        "xxxxxxxxxxxxxxxxxxxHeLLo",
        "hello" + std::string(40, ' ') + "x",
        std::string("he\0llo", 6),
        "hello there" + std::string(1, '\0'),
        std::string(30, ' ') + std::string(EndLineBytes),
        std::string(30, ' ') + std::string(EndLineBytes) + " ",
        std::string(30, ' '),
        "h",
        "\r",
    };
    const struct {
        const char* typed;
        bool asTyped;
    } searches[] = {{"hello", false}, {"Hello", true}, {"LO", false}, {"", false}, {"h", false}};
    for (const std::string& line : lines) {
        for (const auto& search : searches) {
            TextSearch whole(search.typed, search.asTyped);
            const LineVerdict expected = whole.examine(line);
            for (const std::size_t cut : {1u, 2u, 3u, 5u, 7u, 64u}) {
                SCOPED_TRACE(line + " / " + search.typed + " cut " + std::to_string(cut));
                TextSearch pieces(search.typed, search.asTyped);
                pieces.beginLine();
                for (std::size_t at = 0; at < line.size(); at += cut)
                    pieces.feed(std::string_view(line).substr(at, cut));
                pieces.feed("");  // a line may end with an empty piece
                EXPECT_EQ(pieces.endLine(), expected);
                EXPECT_EQ(pieces.leadingBlanks(), line.size() - trimLeadingBlanks(line).size());
            }
        }
    }
}

TEST(TextSearch, AsTypedMatchesOnlyTheTextAsTyped) {
    TextSearch search("Hello", true);
    EXPECT_EQ(search.examine("  say Hello"), LineVerdict::Match);
    EXPECT_EQ(search.shown(), "SAY HELLO");
    EXPECT_EQ(search.examine("say hello"), LineVerdict::NoMatch);
    EXPECT_EQ(search.examine(std::string("hello\0", 6)), LineVerdict::Binary);
}

}  // namespace
}  // namespace gob
