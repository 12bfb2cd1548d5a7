// Animated GIF files through giflib: frames of palette indices on one canvas, one 256-colour
// palette, an index that lets the background through, looping for ever.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "assets/palette.h"
#include "base/result.h"

namespace gob::report {

struct GifFrame {
    std::uint32_t left = 0;  // on the canvas
    std::uint32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> indices;  // width * height, row-major, top row first
    std::uint32_t delay = 100;              // hundredths of a second
};

struct GifAnimation {
    std::uint32_t width = 0;  // the canvas
    std::uint32_t height = 0;
    std::array<assets::Rgb, 256> colours{};  // 8-bit components
    std::optional<std::uint8_t> clearIndex;  // see-through index, also the background
    bool restoreBackground = false;          // each frame cleared before the next is drawn
    std::vector<GifFrame> frames;
};

// The delay of one frame at `rate` frames a second; rate 0 (a switch) shows a frame a second.
std::uint32_t gifDelay(std::int32_t rate);

// The GIF's bytes, or what giflib (or a frame off the canvas) refused.
Result<std::vector<std::uint8_t>> encodeGif(const GifAnimation& animation);

}  // namespace gob::report
