// The keyword sets against a plain upper-case-and-find.
#include "level/accel/keyword_sets.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "base/text.h"
#include "level/line_rules.h"

namespace gob {
namespace {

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
    }
}

}  // namespace
}  // namespace gob
