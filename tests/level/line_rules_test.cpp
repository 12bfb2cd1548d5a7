#include "level/line_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gob {
namespace {

struct CommentCase {
    std::vector<std::string_view> lines;
    std::vector<bool> inComment;  // expected after each line
};

TEST(TrackComments, OpeningClosingAndOneLineComments) {
    const std::vector<CommentCase> cases = {
        {{"A", "/* OPEN", "INSIDE", "CLOSE */", "AFTER"}, {false, true, true, false, false}},
        {{"X /* ONE LINE */ Y", "NEXT"}, {true, false}},
        {{"*/ /* BOTH IN EITHER ORDER", "NEXT"}, {true, false}},
        {{"/* A", "/* B", "*/", "STILL", "*/", "OUT"}, {true, true, true, true, false, false}},
        // A close without an open never takes the depth below zero.
        {{"*/", "*/", "/* OPEN", "INSIDE"}, {false, false, true, true}},
        {{"/* OPEN", "/* BOTH */ IN A COMMENT", "*/"}, {true, true, false}},
    };
    for (const CommentCase& c : cases) {
        CommentState state;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            trackComments(state, c.lines[i]);
            EXPECT_EQ(state.inComment, c.inComment[i]) << "line " << i << ": " << c.lines[i];
        }
    }
}

TEST(LineRules, BlanksAreSpacesOnlyAndCountersSaturate) {
    EXPECT_EQ(trimBlanks("  \tA B\r  "), "\tA B\r");
    EXPECT_EQ(trimBlanks("    "), "");
    std::string buffer;
    EXPECT_EQ(upperInto(buffer, "logic: storm1 \xE4z"), "LOGIC: STORM1 \xE4Z");
    // Every byte value, at every place of the sixteen-byte blocks and of the tail after them;
    // only a to z change. A shorter text after a longer one gives just its own bytes.
    std::string every;
    for (int round = 0; round < 3; ++round) {
        for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
        every += 'q';
    }
    std::string expected = every;
    for (char& c : expected)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(upperInto(buffer, every), expected);
    EXPECT_EQ(upperInto(buffer, "ab"), "AB");

    std::int32_t counter = std::numeric_limits<std::int32_t>::max() - 1;
    addSaturated(counter, 5);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
    addSaturated(counter, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::min());
}

// The one-walk keyword search against a plain upper-case-and-find, on lines of every length
// around the sixteen-byte blocks, with keywords anywhere, in either case, and bytes that only
// look like keyword letters once bit 5 is set.
TEST(KeywordSet, FindsWhatAPlainSearchFinds) {
    static constexpr std::array<std::string_view, 6> Keys = {"/*",     "*/",          "WALLS",
                                                             "FLAGS ", "VUE_APPEND:", "TE"};
    static constexpr KeywordSet<6> Set(Keys);
    const std::string alphabet = std::string("/*WALSFGVUEPND_: wals\x0f\x0a\x17x\xe1") + '\0';
    std::mt19937 random(7);
    std::string upper;
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 40, ' ');
        for (char& c : line) c = alphabet[random() % alphabet.size()];
        if (random() % 2) {
            const std::string_view key = Keys[random() % Keys.size()];
            line.insert(random() % (line.size() + 1), key);
        }
        std::uint32_t expected = 0;
        const std::string_view folded = upperInto(upper, line);
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            if (holds(folded, Keys[k])) expected |= 1u << k;
        }
        ASSERT_EQ(Set.find(line), expected) << line;
    }
}

// The colon-anchored search and the case-blind find against a plain upper-case-and-find, on
// lines of every length around the sixteen-byte blocks, anchors anywhere, keywords in either
// case and keyword fragments cut off by the line's start or end.
TEST(AnchoredKeywords, FindsWhatAPlainSearchFinds) {
    static constexpr std::array<std::string_view, 5> Keys = {
        "DIFF:", "VUE:", "VUE_APPEND:", "E:", "TYPE:"};
    static constexpr AnchoredKeywords<5> Set(Keys);
    const std::string alphabet = std::string("DIFVUE_APNTYP:: difvuetyp\xc4\x1a") + '\0';
    std::mt19937 random(11);
    std::string upper;
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 40, ' ');
        for (char& c : line) c = alphabet[random() % alphabet.size()];
        if (random() % 2) {
            const std::string_view key = Keys[random() % Keys.size()];
            line.insert(random() % (line.size() + 1), key);
        }
        std::uint32_t expected = 0;
        const std::string_view folded = upperInto(upper, line);
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            if (holds(folded, Keys[k])) expected |= 1u << k;
        }
        ASSERT_EQ(Set.find(line), expected) << line;
        for (std::string_view key : {"DIFF:", "VUE", "P", "TYPE:"})
            ASSERT_EQ(findUpper(line, key), folded.find(key)) << line << " / " << key;
        for (std::size_t k = 0; k < Keys.size(); ++k)
            ASSERT_EQ(Set.findOne(line, k), folded.find(Keys[k])) << line << " / " << Keys[k];
    }
}

}  // namespace
}  // namespace gob
