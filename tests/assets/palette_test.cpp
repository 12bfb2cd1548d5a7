/*
 * Checks the readers of the two colour tables: decodePalette, for 256 colours of three 6-bit
 * values, and decodeColourMap, for 32 light tables with or without a head-lamp table. The tests
 * take well-formed bytes from the encoders, all starting from the same ramp of colours, then
 * patch, lengthen, cut or reorder them before decoding. Tolerated oddities must show up in the
 * notes, and wrong sizes must be refused with an exact message.
 */
#include "assets/palette.h"

#include <gtest/gtest.h>

#include <string>

#include "asset_bytes.h"
#include "encoders/palette_encoder.h"

namespace gob::assets {
namespace {

using testing::span;

// The three channels run differently, so swapped channels would show: entry 1 is {1, 0, 62}. All
// values stay within 0 to 63.
std::array<Rgb, 256> ramp() {
    std::array<Rgb, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[i] = {std::uint8_t(i % 64), std::uint8_t((i / 4) % 64), std::uint8_t(63 - i % 64)};
    return colours;
}

TEST(Palette, ScalesSixBitsByBitReplication) {
    std::string bytes = encoders::encodePalette(ramp());
    bytes[3 * 7] = 0x3F, bytes[3 * 7 + 1] = 0x20, bytes[3 * 7 + 2] = 0x00;
    Result<Palette> pal = decodePalette(span(bytes));
    ASSERT_TRUE(pal) << pal.error().message;
    // The top bits are repeated below the value: 32 gives 32 << 2 | 32 >> 4 = 130, and 63 gives
    // 255. A plain shift would stop at 252.
    EXPECT_EQ(pal->scaled()[7], (Rgb{255, 130, 0}));
    EXPECT_EQ(scale6to8(48), 195);
    std::array<Rgb, 256> expected = ramp();
    expected[7] = {63, 32, 0};
    EXPECT_EQ(pal->colours, expected);
    EXPECT_TRUE(pal->notes.empty());
}

TEST(Palette, LenientOnTailAndLargeValuesRefusesShort) {
    std::string bytes = encoders::encodePalette(ramp()) + "tail";
    // Both values exceed 63, one in entry 0's red and the other in entry 1's blue; 64 is the
    // smallest that has to be clamped.
    bytes[0] = char(200), bytes[5] = char(64);
    Result<Palette> pal = decodePalette(span(bytes));
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->colours[0].r, 63);
    EXPECT_EQ(pal->colours[1].b, 63);
    EXPECT_EQ(pal->clamped, 2u);
    EXPECT_EQ(pal->extraBytes, 4u);
    // One note tells of the clamped values and one of the tail.
    EXPECT_EQ(pal->notes.size(), 2u);

    Result<Palette> shortOne = decodePalette(span(bytes.substr(0, 767)));
    ASSERT_FALSE(shortOne);
    EXPECT_EQ(shortOne.error().message, "PAL: 767 bytes, a palette needs 768");
}

TEST(ColourMap, RoundTripsAndFindsTheBrightEnd) {
    const std::string bytes = encoders::shadeColourMap(ramp());
    // 32 tables of 256 bytes and 128 bytes of head lamp.
    ASSERT_EQ(bytes.size(), 8320u);
    Result<ColourMap> map = decodeColourMap(span(bytes));
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_TRUE(map->hasHeadLamp);
    EXPECT_EQ(map->brightestTable, 31u);
    EXPECT_EQ(map->unchangedInBrightest, 256u);
    // Table 12 starts at 12 * 256 = 0x0C00, so colour 0x40 is at 0x0C40.
    EXPECT_EQ(map->shade(12, 0x40), static_cast<std::uint8_t>(bytes[0x0C40]));
    EXPECT_EQ(map->shade(31, 0x40), 0x40);
    EXPECT_EQ(map->headLamp[0], 0x00);
    EXPECT_EQ(map->headLamp[127], 0x1F);

    // The same tables stored the other way round: table 0 is then full light.
    std::string reversed;
    for (int l = 31; l >= 0; --l) reversed += bytes.substr(256 * l, 256);
    Result<ColourMap> other = decodeColourMap(span(reversed));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->hasHeadLamp);
    EXPECT_EQ(other->brightestTable, 0u);
    // shade takes a light level, not a position in the data, so level 12 gives the same colour in
    // either order.
    EXPECT_EQ(other->shade(12, 0x40), map->shade(12, 0x40));
    EXPECT_EQ(other->notes.size(), 1u);
}

TEST(ColourMap, RefusesOtherSizes) {
    // Besides empty input, these sizes miss 8192 by one on each side and 8320 by one above.
    for (std::size_t size : {0u, 8191u, 8193u, 8321u}) {
        Result<ColourMap> map = decodeColourMap(span(std::string(size, '\0')));
        ASSERT_FALSE(map) << size;
        EXPECT_EQ(map.error().message,
                  "CMP: " + std::to_string(size) +
                      " bytes, light tables take 8320 (or 8192 without the head-lamp table)");
    }
}

}  // namespace
}  // namespace gob::assets
