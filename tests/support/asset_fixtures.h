// Small real assets made by our encoders, for the tests of the commands that decode them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/bitmap.h"
#include "assets/palette.h"
#include "assets/picture.h"
#include "encoders/bitmap_encoder.h"
#include "encoders/gmd_encoder.h"
#include "encoders/palette_encoder.h"
#include "encoders/sprite_encoder.h"
#include "encoders/voc_encoder.h"

namespace gob::test {

// A palette whose every colour differs: (i / 4, 63 - i / 4, (i * 5) % 64).
inline std::array<assets::Rgb, 256> fixtureColours(int shift = 0) {
    std::array<assets::Rgb, 256> c{};
    for (int i = 0; i < 256; ++i)
        c[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i / 4 + shift) % 64),
                                          static_cast<std::uint8_t>(63 - i / 4),
                                          static_cast<std::uint8_t>((i * 5) % 64)};
    return c;
}

inline std::string fixturePalette(int shift = 0) { return encoders::encodePalette(fixtureColours(shift)); }

// A picture whose pixel (x, y) is (x + 3 y + first) % 256, with zeros where `zeroEvery` says.
inline assets::Picture fixturePicture(std::uint32_t w, std::uint32_t h, int first = 1, int zeroEvery = 0) {
    assets::Picture p;
    p.width = w;
    p.height = h;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t i = std::size_t{y} * w + x;
            const bool zero = zeroEvery > 0 && i % static_cast<std::size_t>(zeroEvery) == 0;
            p.pixels.push_back(zero ? 0 : static_cast<std::uint8_t>((x + 3 * y + static_cast<std::uint32_t>(first)) % 255 + 1));
        }
    return p;
}

inline std::string fixtureBm(std::uint32_t w, std::uint32_t h,
                             std::uint8_t transparent = encoders::BmOpaque,
                             assets::BmCompression c = assets::BmCompression::None) {
    return encoders::encodeBitmap(fixturePicture(w, h, 1, transparent == encoders::BmOpaque ? 0 : 5), c, transparent);
}

inline std::string fixtureFme(std::uint32_t w = 3, std::uint32_t h = 4) {
    return encoders::encodeFme({-1, -4, false, 0}, {fixturePicture(w, h, 7, 3), true});
}

// Two actions (rates 5 and 10), the first with views 0 and 1 sharing one sequence of two
// frames, the second with one view of three frames; four cells.
inline std::string fixtureWax() {
    encoders::WaxSource wax;
    for (int c = 0; c < 4; ++c) wax.cells.push_back({fixturePicture(4 + static_cast<std::uint32_t>(c), 6, 10 * c + 1, 4), true});
    wax.frames = {{-2, -6, false, 0}, {-3, -6, false, 1}, {-2, -5, false, 2}, {-3, -6, true, 3}, {-2, -6, false, 0}};
    wax.sequences = {{0, 1}, {2, 3, 4}};
    encoders::ActionSource walk;
    walk.frameRate = 5;
    walk.views[0] = 0;
    walk.views[1] = 0;
    encoders::ActionSource fire;
    fire.frameRate = 10;
    fire.views[0] = 1;
    wax.actionList = {walk, fire};
    wax.actions[0] = 0;
    wax.actions[1] = 1;
    return encoders::encodeWax(wax);
}

// 8-bit samples at divisor 0xA5 (10 989 Hz, written at 11025), the middle 40 in an endless
// repeat.
inline std::string fixtureVoc() {
    std::vector<std::uint8_t> a(30), b(40), c(30);
    for (std::size_t i = 0; i < 30; ++i) a[i] = static_cast<std::uint8_t>(100 + i);
    for (std::size_t i = 0; i < 40; ++i) b[i] = static_cast<std::uint8_t>(200 - i);
    for (std::size_t i = 0; i < 30; ++i) c[i] = static_cast<std::uint8_t>(128);
    encoders::VocWriter w;
    w.sound(0xA5, a).repeat(0xFFFF).more(b).repeatEnd().more(c);
    const std::vector<std::uint8_t> bytes = w.finish();
    return {bytes.begin(), bytes.end()};
}

inline std::string fixtureGmd() {
    encoders::MidiTrackWriter t;
    t.tempo(500000).note(0, 0, 60, 100, 240).end();
    const std::vector<std::uint8_t> bytes = encoders::encodeGmd({t.bytes()});
    return {bytes.begin(), bytes.end()};
}

}  // namespace gob::test
