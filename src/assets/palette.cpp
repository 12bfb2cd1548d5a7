/*
 * Turns raw palette and light-table bytes into Palette and ColourMap. Both decoders check the size
 * first, so the fixed offsets after it need no checks of their own, then copy the values and
 * record anything unusual in notes. The light tables are also measured to find which end is full
 * light, and ColourMap::shade depends on that choice.
 */
#include "assets/palette.h"

#include <algorithm>
#include <string>

namespace gob::assets {

// Relies on components being at most 63, as decodePalette leaves them; a larger one would lose its
// top bits in the shift. A stored 32 becomes 128 | 2 = 130.
std::array<Rgb, 256> Palette::scaled() const {
    std::array<Rgb, 256> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {scale6to8(colours[i].r), scale6to8(colours[i].g), scale6to8(colours[i].b)};
    return out;
}

Result<Palette> decodePalette(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < PaletteBytes)
        return Error{"PAL: " + std::to_string(bytes.size()) + " bytes, a palette needs 768"};
    Palette palette;
    // Counts each clamped component as a side effect, which lets the loop below spot an affected
    // colour by comparing the count before and after.
    auto component = [&](std::size_t at) {
        const std::uint8_t v = bytes[at];
        if (v <= 63) return v;
        ++palette.clamped;
        return std::uint8_t{63};
    };
    // 768 stands for "none yet", since colour numbers end at 255.
    std::size_t firstClamped = PaletteBytes;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t before = palette.clamped;
        palette.colours[i] = {component(3 * i), component(3 * i + 1), component(3 * i + 2)};
        if (palette.clamped != before && firstClamped == PaletteBytes) firstClamped = i;
    }
    if (palette.clamped > 0)
        palette.notes.push_back(std::to_string(palette.clamped) +
                                " components above 63 clamped to 63 (the first in colour " +
                                std::to_string(firstClamped) + ")");
    palette.extraBytes = bytes.size() - PaletteBytes;
    if (palette.extraBytes > 0)
        palette.notes.push_back(std::to_string(palette.extraBytes) +
                                " bytes after the 768 of the palette ignored");
    return palette;
}

namespace {

// Each comparison adds 0 or 1, so a table that maps every index to itself gives 256.
std::uint32_t unchangedIndices(const std::array<std::uint8_t, 256>& table) {
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < table.size(); ++i) count += table[i] == i;
    return count;
}

}  // namespace

Result<ColourMap> decodeColourMap(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != RemapBytes && bytes.size() != RemapBytes + HeadLampBytes)
        return Error{"CMP: " + std::to_string(bytes.size()) +
                     " bytes, light tables take 8320 (or 8192 without the head-lamp table)"};
    ColourMap map;
    // The tables lie back to back: table 31 takes bytes 7936 to 8191.
    for (std::uint32_t l = 0; l < LightLevels; ++l)
        std::copy_n(bytes.data() + 256 * l, 256, map.tables[l].begin());
    map.hasHeadLamp = bytes.size() > RemapBytes;
    if (map.hasHeadLamp)
        std::copy_n(bytes.data() + RemapBytes, HeadLampBytes, map.headLamp.begin());
    const std::uint32_t top = unchangedIndices(map.tables[LightLevels - 1]);
    const std::uint32_t bottom = unchangedIndices(map.tables[0]);
    // A tie keeps table 31. If table 31 leaves 3 indices unchanged and table 0 leaves 250, table 0
    // is chosen, and shade at light 31 then reads table 31 - 31 = 0.
    map.brightestTable = bottom > top ? 0 : LightLevels - 1;
    map.unchangedInBrightest = std::max(top, bottom);
    if (map.brightestTable == 0)
        map.notes.push_back("table 0 leaves more indices unchanged than table 31 (" +
                            std::to_string(bottom) + " against " + std::to_string(top) +
                            "): read with table 0 as full light");
    return map;
}

}  // namespace gob::assets
