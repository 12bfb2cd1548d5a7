// The demo's palettes and light tables: two shipped palettes, and a light table for every
// level of the campaign, made from the palette of its level's look.
#include <cmath>

#include "encoders/palette_encoder.h"
#include "picture_art.h"

namespace gob::demo {

namespace {

struct RampColour {
    double r, g, b;  // the brightest shade, 0..1
};

// Bright ends of the ramps, before a level's tint.
constexpr std::array<RampColour, 16> RampTops = {{
    {0.95, 0.95, 0.95},  // Grey
    {0.70, 0.78, 0.88},  // Steel
    {0.78, 0.55, 0.30},  // Wood
    {0.85, 0.45, 0.20},  // Rust
    {1.00, 0.90, 0.25},  // Yellow
    {0.95, 0.20, 0.15},  // Red
    {0.35, 0.90, 0.35},  // Green
    {0.30, 0.50, 1.00},  // Blue
    {0.85, 0.97, 1.00},  // Ice
    {0.70, 0.62, 0.55},  // Rock
    {1.00, 0.62, 0.25},  // DuskOrange
    {0.62, 0.40, 0.80},  // DuskPurple
    {0.95, 0.75, 0.60},  // Skin
    {0.55, 0.60, 0.35},  // Olive
    {1.00, 1.00, 0.80},  // Lamp
    {0.70, 1.00, 0.20},  // Acid
}};

RampColour tintOf(Tint tint) {
    switch (tint) {
        case Tint::Outpost:
            return {0.92, 0.97, 1.05};  // cold
        case Tint::Refinery:
            return {1.06, 0.97, 0.88};  // warm, hazy
        case Tint::Citadel:
            return {0.98, 0.92, 1.04};  // dusky
    }
    return {1, 1, 1};
}

std::uint8_t six(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 63));
}

}  // namespace

std::array<assets::Rgb, 256> demoPalette(Tint tint) {
    const RampColour t = tintOf(tint);
    std::array<assets::Rgb, 256> colours{};
    for (int ramp = 0; ramp < 16; ++ramp) {
        for (int s = 0; s < 16; ++s) {
            // From near black to the ramp's top, a little brighter than linear.
            const double level = std::pow((s + 1) / 16.0, 0.8);
            const RampColour& top = RampTops[ramp];
            colours[16 * ramp + s] = {six(top.r * t.r * level), six(top.g * t.g * level),
                                      six(top.b * t.b * level)};
        }
    }
    colours[0] = {0, 0, 0};
    return colours;
}

std::vector<GobMemberSource> paletteMembers() {
    const auto outpost = demoPalette(Tint::Outpost);
    const auto refinery = demoPalette(Tint::Refinery);
    return {
        {"OUTPOST.PAL", encoders::encodePalette(outpost)},
        {"REFINERY.PAL", encoders::encodePalette(refinery)},
        {"OUTPOST.CMP", encoders::shadeColourMap(outpost)},
        {"REFINERY.CMP", encoders::shadeColourMap(refinery)},
        {"CITADEL.CMP", encoders::shadeColourMap(demoPalette(Tint::Citadel))},
    };
}

}  // namespace gob::demo
