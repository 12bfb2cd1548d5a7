// Decoded pictures made ready for files and drawings: see-through pixels as index 0 (the one
// index an indexed PNG or a GIF lets through here), and sprite frames placed on one canvas
// by their insertion points.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/palette.h"
#include "assets/picture.h"
#include "assets/sprite.h"

namespace gob::report {

using Colours = std::array<assets::Rgb, 256>;

// Pictures whose see-through pixels are exactly their index-0 pixels. A picture whose mask
// marks only some of its zeros (RLE0 skips beside drawn zeros) has its drawn zeros moved to an
// index none of the pictures uses, which takes index 0's colour.
struct ZeroClear {
    std::vector<std::span<const std::uint8_t>> indices;  // one per picture
    std::vector<std::vector<std::uint8_t>> remapped;     // what the changed ones are made of
    Colours colours{};
    bool clear = false;  // some pixel lets the background through
};
ZeroClear zeroClear(std::span<const assets::Picture* const> pictures, const Colours& colours);

// Where a sprite frame's picture goes from the anchor: the insertion point, or mirrored about
// the anchor when flipped.
struct FramePlace {
    std::int64_t left = 0;
    std::int64_t top = 0;
};
FramePlace framePlace(const assets::SpriteFrame& frame, const assets::Picture& picture);

// The box around frames placed from one anchor. Insertion points are any 32-bit values, so
// a box can be far larger than any canvas: callers check `fits` before they allocate.
struct CanvasBox {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t width() const { return static_cast<std::uint32_t>(right - left); }
    std::uint32_t height() const { return static_cast<std::uint32_t>(bottom - top); }
    bool fits(std::int64_t side) const { return right - left <= side && bottom - top <= side; }
};
CanvasBox canvasOf(const assets::Wax& wax, std::span<const std::size_t> frames);

// Draws the frame's picture into `canvas` (`width` wide, `box` its place), mirrored when
// flipped; see-through pixels are left as they are.
void drawFrame(std::vector<std::uint8_t>& canvas, std::uint32_t width, const CanvasBox& box,
               std::int64_t offsetX, std::int64_t offsetY, const assets::SpriteFrame& frame,
               const assets::Picture& picture);

}  // namespace gob::report
