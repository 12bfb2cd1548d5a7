// Drawing for the demo's pictures: a canvas of palette indices, the palette's ramps, and a
// repeatable noise. Every picture is drawn from these, so the demo is the same on every build.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/gob_writer.h"
#include "assets/palette.h"
#include "assets/picture.h"

namespace gob::demo {

// The demo palettes are 16 ramps of 16 shades, darkest first: index 16 * ramp + shade.
// Index 0 (the darkest grey) is black and is the see-through index of sprites.
enum Ramp : int {
    Grey,
    Steel,
    Wood,
    Rust,
    Yellow,
    Red,
    Green,
    Blue,
    Ice,
    Rock,
    DuskOrange,
    DuskPurple,
    Skin,
    Olive,
    Lamp,
    Acid,
};

constexpr std::uint8_t shade(Ramp ramp, int level) {
    return static_cast<std::uint8_t>(16 * ramp + std::clamp(level, 0, 15));
}

// A value in [0, 1) that depends only on its arguments.
inline double noise(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// Noise smoothed over cells of `scale` pixels, wrapping at `period` so textures tile.
double smoothNoise(int x, int y, int scale, int period, int seed);

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    void set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[std::size_t(y) * width + x] = v;
    }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void rect(int x0, int y0, int w, int h, std::uint8_t v) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, v);
    }
    // A filled ellipse inside the box, shaded from `ramp` light at the upper left.
    void ball(int x0, int y0, int w, int h, Ramp ramp, int base);
    Canvas mirrored() const;
    assets::Picture picture() const;
};

// The demo's palettes, in 6-bit components: each ramp tinted for its level.
enum class Tint { Outpost, Refinery, Citadel };
std::array<assets::Rgb, 256> demoPalette(Tint tint);

std::vector<GobMemberSource> paletteMembers();
std::vector<GobMemberSource> textureMembers();
std::vector<GobMemberSource> frameMembers();
std::vector<GobMemberSource> spriteMembers();

}  // namespace gob::demo
