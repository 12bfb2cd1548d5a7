/*
 * Pins down how a number is read from a member line. A table of lines with expected values fixes
 * the rules themselves; a second test then compares numericField with numericFieldPlain on
 * generated lines. That comparison shows agreement only, so a change made to both readings alike
 * is caught by the table alone.
 */
#include "level/numeric_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace gob {
namespace {

// The number starts after the first space, and a tab does not count as one: "NUMSECTORS\t55" gives
// 0 and "X\t5 6" gives 6. Later blanks are skipped even between digits, so "OBJECTS 1 2" is 12. A
// "#" ends the line wherever it stands.
TEST(NumericField, ReadsTheNumberAfterTheFirstBlank) {
    struct Case {
        std::string line;
        // Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4, and values outside 32 bits
        // stop at the nearest limit. "&o 7 7" is octal 77, so 63.
        std::int32_t expected;
    } cases[] = {
        {"NUMSECTORS 123", 123},
        {"NUMSECTORS 123\r", 123},
        {"  WALLS 7 # seven", 7},
        {"LAYER -2", -2},
        {"TEXTURES", 0},
        {"NUMSECTORS\t55", 0},
        {"OBJECTS 1 2", 12},
        {"MAX_ALIVE: 2.5", 2},
        {"KEY RED", 0},
        {"ITEMS 10 # ten", 10},
        {"ITEMS 1#0", 1},
        {"#ITEMS 10", 0},
        {"   ", 0},
        {"X \t+ 4\r\n2", 42},
        {"X 3.5", 4},
        {"X -2.5", -2},
        {"X -3.5", -4},
        {"X 0.5", 0},
        {"X 1.5000001", 2},
        {"X .75", 1},
        {"X 12abc", 12},
        {"X -", 0},
        {"X .", 0},
        {"X &H1F", 31},
        {"X &hff", 255},
        {"X &O17", 15},
        {"X &o 7 7", 63},
        {"X &HG", 0},
        {"X &12", 0},
        {"X 1E3", 1000},
        {"X 25d-1", 2},
        {"X 1.5e+1", 15},
        {"X 7E", 7},
        {"X 3000000000", 2147483647},
        {"X -3000000000", -2147483647 - 1},
        {"X 2147483647.4", 2147483647},
        {"X 1E400", 2147483647},
        {"X -1D400", -2147483647 - 1},
        {"X 1E-400", 0},
        {"X 1E99999999999999", 2147483647},
        {"X &HFFFFFFFFFF", 2147483647},
        {"X " + std::string(400, '9'), 2147483647},
        // Plain integers are read by a quicker walk; these pin it to the general rule.
        {"NUMSECTORS 1 2", 12},
        {"X 12 3 # 4", 123},
        {"X 12.5", 12},
        {"X 13.5", 14},
        {"X 1e3", 1000},
        {"X 7 E2", 700},
        {"X 3d1", 30},
        {"X &H10", 16},
        {"X - 5", -5},
        {"X +5x", 5},
        {"X -0", 0},
        {"X 12\r", 12},
        {"X 12\t\r", 12},
        {"X 1.", 1},
        {"X -.5", 0},
        {"X -1.5", -2},
        {"X 2147483648", 2147483647},
        {"X -2147483648", -2147483647 - 1},
        {"X -2147483649", -2147483647 - 1},
        {"X 00000000000000000000042", 42},
        {"X#Y 12", 0},
        {"  # 5", 0},
        {"X -#5", 0},
        {"X\t5 6", 6},
        {"X 5\t# 6", 5},
        // The quickest reading takes a word, one blank and up to nine digits in sixteen bytes.
        {"WALLS 123456789", 123456789},
        {"WALLS 1234567890", 1234567890},
        {"VERTICESVERTI 12", 12},
        {"VERTICESVERTIC 12", 12},
        {"W#LLS 12", 0},
        {"X\t 5", 5},
        {"X -12", -12},
        {"X 12 #", 12},
        {"X 1\r", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(numericField(c.line), c.expected) << c.line;
}

}  // namespace
// The quick forms of the usual lines against the general reading, on generated lines of
// every length around the sixteen-byte block: words, blanks, signs, digits, CR, "#", points.
TEST(NumericField, QuickFormsReadAsTheGeneralReading) {
    const std::string alphabet = "0123456789 -+#\r.eE&hHx\tA";
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(13);
    for (int round = 0; round < 50000; ++round) {
        // After "WALLS " the number can start at once; after "X" a space must first be drawn, so
        // lines without a number field occur too.
        std::string line = random() % 2 ? "WALLS " : "X";
        // Up to 23 more characters make lines of 1 to 29 bytes, on both sides of sixteen.
        const std::size_t n = random() % 24;
        for (std::size_t i = 0; i < n; ++i)
            line += random() % 3 ? static_cast<char>('0' + random() % 10)
                                 : alphabet[random() % alphabet.size()];
        ASSERT_EQ(numericField(line), numericFieldPlain(line)) << line;
    }
}

}  // namespace gob
