/*
 * Packs palettes and light tables into byte strings. encodePalette and encodeColourMap only lay
 * out the bytes they are given, while shadeColourMap works out the tables itself by a
 * nearest-colour search and passes them to encodeColourMap with a head-lamp ramp.
 */
#include "encoders/palette_encoder.h"

namespace gob::encoders {

std::string encodePalette(const std::array<assets::Rgb, 256>& colours) {
    std::string out;
    out.reserve(assets::PaletteBytes);
    for (const assets::Rgb& c : colours) {
        out.push_back(static_cast<char>(c.r));
        out.push_back(static_cast<char>(c.g));
        out.push_back(static_cast<char>(c.b));
    }
    return out;
}

std::string encodeColourMap(
    const std::array<std::array<std::uint8_t, 256>, assets::LightLevels>& tables,
    const std::optional<std::array<std::uint8_t, assets::HeadLampBytes>>& headLamp) {
    std::string out;
    for (const auto& table : tables) out.append(table.begin(), table.end());
    if (headLamp) out.append(headLamp->begin(), headLamp->end());
    return out;
}

std::string shadeColourMap(const std::array<assets::Rgb, 256>& palette) {
    std::array<std::array<std::uint8_t, 256>, assets::LightLevels> tables{};
    for (std::uint32_t light = 0; light < assets::LightLevels; ++light) {
        for (std::size_t i = 0; i < 256; ++i) {
            // Full light skips the search: where two palette entries hold the same colour, a
            // search would replace the later index with the earlier one.
            if (light == assets::LightLevels - 1) {
                tables[light][i] = static_cast<std::uint8_t>(i);
                continue;
            }
            // Integer division rounds down: a component of 63 at light 15 becomes 945 / 31 = 30.
            const int r = palette[i].r * int(light) / 31, g = palette[i].g * int(light) / 31,
                      b = palette[i].b * int(light) / 31;
            int best = 0, bestDistance = 1 << 30;
            for (int j = 0; j < 256; ++j) {
                const int dr = palette[j].r - r, dg = palette[j].g - g, db = palette[j].b - b;
                const int distance = dr * dr + dg * dg + db * db;
                // The strict comparison gives a tie to the lowest index. The starting distance is
                // above any real one, as 6-bit components reach at most 3 * 63 * 63 = 11907.
                if (distance < bestDistance) bestDistance = distance, best = j;
            }
            tables[light][i] = static_cast<std::uint8_t>(best);
        }
    }
    std::array<std::uint8_t, assets::HeadLampBytes> ramp{};
    // The ramp climbs one step every four entries: 0 to 3 give 0, 4 gives 1 and 127 gives 31.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 32 / 128);
    return encodeColourMap(tables, ramp);
}

}  // namespace gob::encoders
