/*
 * Pins the exact text that four integer formatters return, with values at the edges of their
 * rules.
 */
#include "base/format.h"

#include <gtest/gtest.h>

namespace gob {
namespace {

TEST(FormatThousands, GroupsDigitsByThreeWithDots) {
    const struct { std::int64_t value; const char* text; } cases[] = {
        {0, "0"},           {999, "999"},           {1000, "1.000"},
        {123456, "123.456"}, {1234567, "1.234.567"}, {2147483647, "2.147.483.647"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatThousands(c.value), c.text) << c.value;
}

// The width is a least length: 12345 in 4 places stays whole, and a width of 0 or -3 adds no
// blanks.
TEST(FormatRight, AlignsWithoutEverCutting) {
    const struct { std::int64_t value; int width; const char* text; } cases[] = {
        {7, 4, "   7"}, {0, 2, " 0"}, {-5, 3, " -5"}, {12345, 4, "12345"}, {42, 0, "42"}, {42, -3, "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatRight(c.value, c.width), c.text) << c.value;
}

// The first place belongs to the sign, so a minus takes the blank's place instead of adding a
// character.
TEST(FormatPlain, BlankOrMinusThenDigitsThenBlank) {
    EXPECT_EQ(formatPlain(0), " 0 ");
    EXPECT_EQ(formatPlain(37), " 37 ");
    EXPECT_EQ(formatPlain(-4), "-4 ");
}

TEST(FormatHex, UpperCaseWithoutLeadingZeros) {
    EXPECT_EQ(formatHex(0), "0");
    EXPECT_EQ(formatHex(0x1A2B), "1A2B");
    EXPECT_EQ(formatHex(0xFFFFFFFFu), "FFFFFFFF");
}

}  // namespace
}  // namespace gob
