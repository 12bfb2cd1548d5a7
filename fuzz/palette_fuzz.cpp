// Arbitrary bytes as a PAL and as a CMP: each refuses or decodes, its components within 6 bits,
// its light tables read the right way round, and a shade never leaves the 256 indices.
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/palette.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gob::assets;
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<Palette> pal = decodePalette(bytes);
    checkFacts("FUZZ.PAL", bytes, pal.ok());
    if (pal) {
        if (bytes.size() < PaletteBytes) __builtin_trap();
        for (const Rgb& c : pal->colours)
            if (c.r > 63 || c.g > 63 || c.b > 63) __builtin_trap();
    }
    gob::Result<ColourMap> map = decodeColourMap(bytes);
    checkFacts("FUZZ.CMP", bytes, map.ok());
    if (map) {
        if (map->brightestTable != 0 && map->brightestTable != LightLevels - 1) __builtin_trap();
        if (map->hasHeadLamp != (bytes.size() == RemapBytes + HeadLampBytes)) __builtin_trap();
        const std::size_t table = map->brightestTable == 0 ? 31 - 7 : 7;
        if (map->shade(7, 0x40) != bytes[256 * table + 0x40]) __builtin_trap();
    }
    return 0;
}
