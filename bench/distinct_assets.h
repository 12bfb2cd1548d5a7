// The small files the level of distinct geometry names, as assets that decode: 64 x 64
// textures, a palette, a tune, a crate, sprites, frames and sounds, each a few hundred bytes
// to a few KB written with our own encoders, so that a check of the level finds nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/bitmap_encoder.h"
#include "encoders/gmd_encoder.h"
#include "encoders/model3d_encoder.h"
#include "encoders/palette_encoder.h"
#include "encoders/sprite_encoder.h"
#include "encoders/voc_encoder.h"

namespace gob::bench::distinct {

// A picture of `width` x `height` in stripes of a few colours.
inline assets::Picture stripes(std::uint32_t width, std::uint32_t height, std::uint8_t first) {
    assets::Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            p.pixels[std::size_t{y} * width + x] = static_cast<std::uint8_t>(first + (x / 8 + y / 8) % 4);
    return p;
}

inline std::string texture(std::uint8_t first) {
    return encoders::encodeBitmap(stripes(64, 64, first), assets::BmCompression::None, encoders::BmOpaque);
}

inline std::string palette() {
    std::array<assets::Rgb, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
                      static_cast<std::uint8_t>(63 - i % 64)};
    return encoders::encodePalette(colours);
}

inline std::string tune() {
    encoders::MidiTrackWriter track;
    track.tempo(500'000).program(0, 1).note(0, 0, 60, 90, 240).note(0, 0, 64, 90, 240).end();
    const std::vector<std::uint8_t> bytes = encoders::encodeGmd({track.bytes()});
    return {bytes.begin(), bytes.end()};
}

inline std::string crate() {
    assets::Model m;
    m.version = "1.2";
    m.palette = "BENCH.PAL";
    m.name = "crate";
    assets::ModelObject o;
    o.name = "crate";
    o.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2},
                  {-2, -4, -2}, {2, -4, -2}, {2, -4, 2}, {-2, -4, 2}};
    const std::array<std::array<std::uint32_t, 4>, 6> faces{
        {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}}};
    for (const auto& f : faces) o.quads.push_back({f, 12, assets::Fill::Flat});
    m.objects.push_back(std::move(o));
    return encoders::encode3do(m);
}

inline encoders::CellSource cell(std::uint8_t first) { return {stripes(16, 24, first), true}; }

// A sprite of one action seen the same from every side, of two frames.
inline std::string sprite(std::uint8_t first) {
    encoders::WaxSource wax;
    wax.cells = {cell(first), cell(static_cast<std::uint8_t>(first + 4))};
    wax.frames = {{-8, -24, false, 0}, {-8, -24, false, 1}};
    wax.sequences = {{0, 1}};
    encoders::ActionSource action;
    action.frameRate = 4;
    action.views.fill(0);
    wax.actionList = {action};
    wax.actions[0] = 0;
    return encoders::encodeWax(wax);
}

inline std::string frame(std::uint8_t first) { return encoders::encodeFme({-8, -24, false, 0}, cell(first)); }

inline std::string sound(std::uint8_t pitch) {
    std::vector<std::uint8_t> samples(800);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(128 + ((i / pitch) % 2 ? 40 : -40));
    const std::vector<std::uint8_t> bytes = encoders::VocWriter().sound(156, samples).finish();
    return {bytes.begin(), bytes.end()};
}

// The bytes of each file the level names, by name.
inline std::string namedFile(std::string_view name) {
    if (name == "WALL.BM") return texture(16);
    if (name == "FLOOR.BM") return texture(32);
    if (name == "SKY.BM") return texture(48);
    if (name == "BENCH.PAL") return palette();
    if (name == "BENCH.GMD") return tune();
    if (name == "CRATE.3DO") return crate();
    if (name == "STORM.WAX") return sprite(64);
    if (name == "COMMANDO.WAX") return sprite(80);
    if (name == "SHIELD.FME") return frame(96);
    if (name == "LAMP.FME") return frame(112);
    if (name == "DRIP.VOC") return sound(4);
    return sound(9);  // LIFT.VOC
}

}  // namespace gob::bench::distinct
