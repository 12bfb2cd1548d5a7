#include "base/cp850.h"

#include <gtest/gtest.h>

#include <set>

namespace gob {
namespace {

TEST(Cp850, GlyphsOfKnownBytes) {
    struct Case {
        int byte;
        char32_t glyph;
        const char* utf8;
    };
    // clang-format off
    const Case cases[] = {
        {0, U' ', " "},           {1, U'\u263A', "☺"},  {2, U'\u263B', "☻"},
        {3, U'\u2665', "♥"},      {7, U'\u2022', "•"},  {9, U'\u25CB', "○"},
        {10, U'\u25D9', "◙"},     {13, U'\u266A', "♪"}, {27, U'\u2190', "←"},
        {31, U'\u25BC', "▼"},     {'A', U'A', "A"},     {'~', U'~', "~"},
        {127, U'\u2302', "⌂"},    {0x80, U'Ç', "Ç"},    {0x9F, U'\u0192', "ƒ"},
        {0xB3, U'\u2502', "│"},   {0xC9, U'\u2554', "╔"}, {0xD5, U'\u0131', "ı"},
        {0xDB, U'\u2588', "█"},   {0xE1, U'ß', "ß"},    {0xEF, U'\u00B4', "´"},
        {0xFE, U'\u25A0', "■"},   {0xFF, U'\u00A0', "\u00A0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(cp850::toUnicode(static_cast<std::uint8_t>(c.byte)), c.glyph);
        EXPECT_EQ(cp850::toUtf8(static_cast<std::uint8_t>(c.byte)), c.utf8);
    }
}

// Every byte draws as something printable, no control code reaching the terminal. Only three
// glyphs repeat: 0 is a blank like 32, and the pilcrow and section sign of 20 and 21 come
// again at 244 and 245.
TEST(Cp850, EveryByteHasAPrintableGlyph) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        char32_t cp = cp850::toUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(cp >= 0x20 && (cp < 0x7F || cp >= 0xA0)) << b;
        seen.insert(cp);
    }
    EXPECT_EQ(seen.size(), 256u - 3u);
}

TEST(Cp850, TypedCharactersGoBackToTheirByte) {
    for (int b = 32; b < 255; ++b) {
        if (b == 127) continue;
        auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(cp850::fromUnicode(cp850::toUnicode(byte)), byte) << b;
    }
    EXPECT_EQ(cp850::fromUnicode(U'é'), 0x82);
    EXPECT_EQ(cp850::fromUnicode(U'\u20AC'), std::nullopt);  // the euro sign is not in it
    EXPECT_EQ(cp850::fromUnicode(U'\u263A'), std::nullopt);  // nor does a glyph type a control
    EXPECT_EQ(cp850::fromUnicode(U'\n'), std::nullopt);
}

}  // namespace
}  // namespace gob
