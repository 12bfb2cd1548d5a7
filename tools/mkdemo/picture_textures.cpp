// The demo's textures, 64 x 64 so they serve walls, floors and ceilings alike: metal plates,
// a floor grate with see-through holes, a door, icy rock, crate boards, a dusk sky, pipes,
// blinking lights (an animated multiple BM) and a two-state switch (a multiple BM of rate 0).
#include <cmath>

#include "encoders/bitmap_encoder.h"
#include "picture_art.h"

namespace gob::demo {

double smoothNoise(int x, int y, int scale, int period, int seed) {
    const int cells = std::max(1, period / scale);
    const int cx = x / scale, cy = y / scale;
    const double fx = double(x % scale) / scale, fy = double(y % scale) / scale;
    auto corner = [&](int i, int j) { return noise((cx + i) % cells, (cy + j) % cells, seed); };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = corner(0, 0) * (1 - sx) + corner(1, 0) * sx;
    const double bottom = corner(0, 1) * (1 - sx) + corner(1, 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

void Canvas::ball(int x0, int y0, int w, int h, Ramp ramp, int base) {
    const double rx = w / 2.0, ry = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            const double d = dx * dx + dy * dy;
            if (d > 1) continue;
            const double light = 1 - std::hypot(dx + 0.4, dy + 0.4) / 1.6;
            set(x0 + x, y0 + y, shade(ramp, base + int(std::lround(light * 6)) - 2));
        }
}

Canvas Canvas::mirrored() const {
    Canvas out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.set(width - 1 - x, y, at(x, y));
    return out;
}

assets::Picture Canvas::picture() const {
    assets::Picture p;
    p.width = static_cast<std::uint32_t>(width);
    p.height = static_cast<std::uint32_t>(height);
    p.pixels = pixels;
    return p;
}

namespace {

constexpr int Side = 64;

// Four riveted steel plates with dark seams, lit a little from above.
Canvas metalPlates() {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const int px = x % 32, py = y % 32;
            int level = 9 - py / 8 + int(noise(x, y, 1) * 2);
            if (px == 0 || py == 0) level = 2;
            if (px == 31 || py == 31) level = 5;
            if ((px == 4 || px == 27) && (py == 4 || py == 27)) level = 13;
            if ((px == 5 || px == 28) && (py == 5 || py == 28)) level = 4;
            c.set(x, y, shade(Steel, level));
        }
    return c;
}

// Crossed bars over see-through holes (index 0).
Canvas floorGrate() {
    Canvas c(Side, Side, 0);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const bool bar = x % 8 < 2 || y % 8 < 2;
            const bool frame = x < 3 || y < 3 || x >= Side - 3 || y >= Side - 3;
            if (frame)
                c.set(x, y, shade(Grey, 7 + int(noise(x, y, 2) * 2)));
            else if (bar)
                c.set(x, y, shade(Grey, (x % 8 == 0 || y % 8 == 0) ? 10 : 6));
        }
    return c;
}

// A grey door of two leaves with a hazard stripe at its foot and a red lamp.
Canvas greyDoor() {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            int level = 8 + (x < 32 ? x / 12 : (63 - x) / 12);
            if (x == 31 || x == 32) level = 2;
            if (y % 16 == 0) level = 5;
            c.set(x, y, shade(Grey, level));
            if (y >= 54) c.set(x, y, ((x + y) / 5) % 2 ? shade(Yellow, 12) : shade(Grey, 1));
        }
    c.rect(0, 0, Side, 2, shade(Grey, 3));
    c.ball(28, 6, 8, 6, Red, 11);
    return c;
}

// Brown rock cracked and veined, with patches of ice.
Canvas icyRock() {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const double n =
                smoothNoise(x, y, 16, Side, 3) * 0.6 + smoothNoise(x, y, 4, Side, 4) * 0.4;
            const double ice = smoothNoise(x, y, 8, Side, 5);
            if (ice > 0.62)
                c.set(x, y, shade(Ice, 9 + int((ice - 0.62) * 16) + int(noise(x, y, 6) * 2)));
            else
                c.set(x, y, shade(Rock, int(n * 12) + (std::abs(int(n * 40) % 9) == 0 ? -3 : 0)));
        }
    return c;
}

// Crate side: boards in a frame with a diagonal brace, stencilled mark in the corner.
Canvas crateSide() {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            int level = 7 + int(noise(x / 3, y, 7) * 3) - (y % 16 == 15 ? 4 : 0);
            const bool frame = x < 6 || y < 6 || x >= Side - 6 || y >= Side - 6;
            const bool brace = std::abs(x - y) < 4;
            if (frame || brace) level = 10 + int(noise(x, y / 3, 8) * 2);
            if (frame && (x == 6 || y == 6 || x == Side - 7 || y == Side - 7)) level = 3;
            c.set(x, y, shade(Wood, level));
        }
    c.rect(44, 10, 10, 3, shade(Red, 8));
    c.rect(47, 13, 4, 6, shade(Red, 8));
    return c;
}

// A dusk sky: purple above, orange at the horizon, a few stars.
Canvas duskSky() {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            if (y < 36)
                c.set(x, y, shade(DuskPurple, 2 + y / 4));
            else
                c.set(x, y, shade(DuskOrange, 6 + (y - 36) / 3));
            if (y < 28 && noise(x, y, 9) > 0.985) c.set(x, y, shade(Lamp, 15));
        }
    return c;
}

// Three rusty vertical pipes, rounded by their shading, with flanges, over a dark wall.
Canvas pipes() {
    Canvas c(Side, Side, shade(Grey, 2));
    for (int p = 0; p < 3; ++p) {
        const int x0 = 4 + p * 21, w = 14;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < w; ++x) {
                const double across = (x + 0.5) / w;
                int level =
                    int(std::lround(14 * std::sin(across * 3.14159) * (0.7 + 0.3 * across)));
                if ((y + p * 10) % 32 < 3) level += 2;
                c.set(x0 + x, y, shade(Rust, level - int(noise(x, y, 10 + p) * 2)));
            }
    }
    return c;
}

// A panel of four lamps; frame f has lamp f lit.
Canvas lightPanel(int lit) {
    Canvas c(Side, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            c.set(x, y, shade(Steel, (x % 32 == 0 || y % 32 == 0) ? 3 : 6));
    for (int i = 0; i < 4; ++i) {
        const int x = 4 + 32 * (i % 2), y = 4 + 32 * (i / 2);
        c.rect(x - 1, y - 1, 26, 26, shade(Grey, 2));
        if (i == lit) {
            c.ball(x, y, 24, 24, Lamp, 13);
        } else {
            c.ball(x, y, 24, 24, Yellow, 4);
        }
    }
    return c;
}

// A wall switch: a lever down on red (off) or up on green (on).
Canvas wallSwitch(bool on) {
    Canvas c(32, 32, shade(Steel, 7));
    c.rect(0, 0, 32, 1, shade(Steel, 11));
    c.rect(0, 31, 32, 1, shade(Steel, 3));
    c.rect(8, 6, 16, 20, shade(Grey, 2));
    c.ball(11, on ? 8 : 16, 10, 8, on ? Green : Red, 11);
    c.rect(15, on ? 14 : 10, 2, 8, shade(Grey, 12));
    return c;
}

}  // namespace

std::vector<GobMemberSource> textureMembers() {
    using assets::BmCompression;
    using encoders::BmOpaque;
    using encoders::BmTransparent;
    std::vector<encoders::BmFrameSource> lights;
    for (int lit = 0; lit < 4; ++lit) lights.push_back({lightPanel(lit).picture(), BmOpaque});
    const std::vector<encoders::BmFrameSource> switchFrames = {
        {wallSwitch(false).picture(), BmOpaque}, {wallSwitch(true).picture(), BmOpaque}};
    return {
        {"WALLMET1.BM",
         encoders::encodeBitmap(metalPlates().picture(), BmCompression::None, BmOpaque)},
        {"FLOORGRT.BM",
         encoders::encodeBitmap(floorGrate().picture(), BmCompression::Rle0, BmTransparent)},
        {"DOORGRY.BM", encoders::encodeBitmap(greyDoor().picture(), BmCompression::Rle, BmOpaque)},
        {"ROCKICE.BM", encoders::encodeBitmap(icyRock().picture(), BmCompression::None, BmOpaque)},
        {"CRATESD.BM", encoders::encodeBitmap(crateSide().picture(), BmCompression::Rle, BmOpaque)},
        {"SKYDUSK.BM", encoders::encodeBitmap(duskSky().picture(), BmCompression::Rle, BmOpaque)},
        {"PIPES.BM", encoders::encodeBitmap(pipes().picture(), BmCompression::None, BmOpaque)},
        {"LIGHTS.BM", encoders::encodeMultipleBitmap(lights, 4)},
        {"SWITCH.BM", encoders::encodeMultipleBitmap(switchFrames, 0)},
    };
}

}  // namespace gob::demo
