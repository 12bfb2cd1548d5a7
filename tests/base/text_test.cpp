/*
 * Checks that the text helpers change and trim plain ASCII alone, leaving every other byte as it
 * was.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace gob {
namespace {

TEST(Text, OnlyAToZChangeCaseAndOnlySpacesAreBlanks) {
    std::string buffer;
    EXPECT_EQ(upperInto(buffer, "logic: storm1 \xE4z"), "LOGIC: STORM1 \xE4Z");
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    std::string expected = every;
    for (char& c : expected)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(upperInto(buffer, every), expected);
    EXPECT_EQ(upperInto(buffer, "ab"), "AB");  // a shorter text after a longer one
    EXPECT_TRUE(equalsUpper("Jedi.Lvl", "JEDI.LVL"));
    // These bytes differ by 0x20 just as 'a' and 'A' do, so folding that bit without a range check
    // would match them.
    EXPECT_FALSE(equalsUpper("\xE4", "\xC4"));
    EXPECT_EQ(trimBlanks("  \tA B\r  "), "\tA B\r");
    EXPECT_EQ(trimBlanks("    "), "");
}

}  // namespace
}  // namespace gob
