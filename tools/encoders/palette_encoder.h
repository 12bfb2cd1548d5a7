// Writes PAL palettes and CMP light tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "assets/palette.h"

namespace gob::encoders {

// 768 bytes: each colour's 6-bit components as given.
std::string encodePalette(const std::array<assets::Rgb, 256>& colours);

// 8192 bytes of tables (table L at 256 * L), then the head-lamp ramp when given.
std::string encodeColourMap(
    const std::array<std::array<std::uint8_t, 256>, assets::LightLevels>& tables,
    const std::optional<std::array<std::uint8_t, assets::HeadLampBytes>>& headLamp);

// Light tables for `palette`: table 31 leaves every index as it is, lower tables map each
// colour to the palette colour nearest to it darkened to L / 31 (toward black at 0), and a
// head-lamp ramp from 0x00 to 0x1F.
std::string shadeColourMap(const std::array<assets::Rgb, 256>& palette);

}  // namespace gob::encoders
