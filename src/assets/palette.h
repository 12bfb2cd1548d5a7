// PAL palettes (256 colours of 6-bit components) and CMP light tables (32 remap tables of 256
// indices, then a 128-byte head-lamp ramp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "assets/picture.h"
#include "base/result.h"

namespace gob::assets {

inline constexpr std::size_t PaletteBytes = 768;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// 6-bit to 8-bit by bit replication: 0 -> 0, 63 -> 255, never more than 1 off v * 255 / 63.
constexpr std::uint8_t scale6to8(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

struct Palette {
    std::array<Rgb, 256> colours{};  // as stored, 0-63 (larger values clamped to 63)
    std::uint32_t clamped = 0;       // components above 63 that were clamped
    std::size_t extraBytes = 0;      // bytes after the 768 of the palette, ignored
    Notes notes;

    std::array<Rgb, 256> scaled() const;  // every colour in 8 bits
};

// Refuses fewer than 768 bytes; accepts more (the tail is ignored) and components above 63
// (clamped), with a note for each.
Result<Palette> decodePalette(std::span<const std::uint8_t> bytes);

inline constexpr std::uint32_t LightLevels = 32;
inline constexpr std::size_t RemapBytes = LightLevels * 256;
inline constexpr std::size_t HeadLampBytes = 128;

struct ColourMap {
    std::array<std::array<std::uint8_t, 256>, LightLevels> tables{};  // as stored
    bool hasHeadLamp = false;
    std::array<std::uint8_t, HeadLampBytes> headLamp{};
    // Which stored table is full light: the one that leaves more indices as they are (31
    // normally, 0 when the file is the other way round).
    std::uint32_t brightestTable = LightLevels - 1;
    std::uint32_t unchangedInBrightest = 0;  // indices table `brightestTable` maps to themselves
    Notes notes;

    // The index to draw for `index` at sector light `light` (0 dark .. 31 full light).
    std::uint8_t shade(std::uint32_t light, std::uint8_t index) const {
        if (light >= LightLevels) light = LightLevels - 1;
        const std::uint32_t table = brightestTable == 0 ? LightLevels - 1 - light : light;
        return tables[table][index];
    }
};

// Accepts 8320 bytes, or 8192 without a head-lamp table; refuses every other size.
Result<ColourMap> decodeColourMap(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
