/*
 * Rewrites picture indices so that index 0 can stand for see-through, and works out where sprite
 * frames land on a shared canvas. The first part moves zeros that must be drawn to a spare index,
 * with one palette for all the pictures given. In the second, one placement rule serves both the
 * measuring of the box and the drawing, so a frame drawn with a box measured from it falls inside
 * that box.
 */
#include "report/picture_pixels.h"

#include <algorithm>
#include <limits>

namespace gob::report {

// The spans returned point into the callers' pictures or into `remapped`, so the pictures must
// outlive the result.
ZeroClear zeroClear(std::span<const assets::Picture* const> pictures, const Colours& colours) {
    ZeroClear out;
    out.colours = colours;
    std::array<bool, 256> used{};
    for (const assets::Picture* p : pictures) {
        for (const std::uint8_t v : p->pixels) used[v] = true;
        if (p->seeThrough != assets::SeeThrough::None) out.clear = true;
    }
    // A zero that is drawn: in a picture with a mask, or in an opaque one beside see-through
    // pictures.
    bool drawnZero = false;
    // Skipped are pictures whose zeros are all see-through, and opaque ones when nothing in the
    // set is see-through, as 0 is then an ordinary colour.
    for (const assets::Picture* p : pictures) {
        if (p->seeThrough == assets::SeeThrough::IndexZero) continue;
        if (p->seeThrough == assets::SeeThrough::None && !out.clear) continue;
        for (std::size_t i = 0; i < p->pixels.size() && !drawnZero; ++i)
            drawnZero = p->pixels[i] == 0 && !p->clearAt(i);
    }
    std::uint8_t spare = 0;
    if (drawnZero) {
        // Searched from the top: with 255 and 254 in use, 253 is taken. Index 0 is not tried, so a
        // spare of 0 means none was found.
        for (std::size_t v = 255; v > 0; --v) {
            if (!used[v]) {
                spare = static_cast<std::uint8_t>(v);
                break;
            }
        }
        if (spare != 0) out.colours[spare] = colours[0];
    }
    // The pictures that keep their indices are not copied.
    const auto changes = [&](const assets::Picture& p) {
        // A masked pixel may hold any index, so these pictures are rewritten even when no drawn
        // zero exists.
        if (p.seeThrough == assets::SeeThrough::Mask) return true;
        return p.seeThrough == assets::SeeThrough::None && out.clear && spare != 0;
    };
    std::size_t changed = 0;
    for (const assets::Picture* p : pictures) changed += changes(*p) ? 1 : 0;
    out.remapped.reserve(changed);
    for (const assets::Picture* p : pictures) {
        if (!changes(*p)) {
            out.indices.emplace_back(p->pixels);
            continue;
        }
        std::vector<std::uint8_t> indices = p->pixels;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // The mask is tested first: a masked zero stays 0, and only a drawn one moves to the
            // spare.
            if (p->seeThrough == assets::SeeThrough::Mask && p->mask[i]) indices[i] = 0;
            else if (indices[i] == 0) indices[i] = spare;
        }
        out.remapped.push_back(std::move(indices));
        out.indices.emplace_back(out.remapped.back());
    }
    return out;
}

FramePlace framePlace(const assets::SpriteFrame& frame, const assets::Picture& picture) {
    // With insertX -10 and width 24 a frame spans -10 to 14; flipped, it starts at -14 and ends at
    // 10. Widening to 64 bits comes before the sum, which could overflow 32.
    const std::int64_t left = frame.flip ? -(std::int64_t{frame.insertX} + picture.width)
                                         : std::int64_t{frame.insertX};
    return {left, frame.insertY};
}

CanvasBox canvasOf(const assets::Wax& wax, std::span<const std::size_t> frames) {
    // Starts inside out, so the first frame sets all four edges.
    CanvasBox box{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
                  std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    for (const std::size_t f : frames) {
        const assets::SpriteFrame& frame = wax.frames[f];
        const assets::Picture& picture = wax.cells[frame.cell].picture;
        const FramePlace at = framePlace(frame, picture);
        box.left = std::min(box.left, at.left);
        box.top = std::min(box.top, at.top);
        box.right = std::max(box.right, at.left + picture.width);
        box.bottom = std::max(box.bottom, at.top + picture.height);
    }
    // No frames would leave the box inside out; a single pixel keeps its width and height valid.
    if (frames.empty()) box = {0, 0, 1, 1};
    return box;
}

// Writes are not checked against the canvas, so it must hold the box shifted by the offsets, and
// `box` must enclose this frame.
void drawFrame(std::vector<std::uint8_t>& canvas, std::uint32_t width, const CanvasBox& box,
               std::int64_t offsetX, std::int64_t offsetY, const assets::SpriteFrame& frame,
               const assets::Picture& picture) {
    const FramePlace at = framePlace(frame, picture);
    // Taking off the box's left edge makes the column count from the canvas: offset 2, frame at
    // -10 and box at -14 give 6.
    const std::int64_t x0 = offsetX + at.left - box.left;
    const std::int64_t y0 = offsetY + at.top - box.top;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            // Only the column read is mirrored, as the placement already allows for the flip: at
            // width 4, x 0 reads column 3.
            const std::size_t from = std::size_t{y} * picture.width + (frame.flip ? picture.width - 1 - x : x);
            if (picture.clearAt(from)) continue;
            canvas[static_cast<std::size_t>((y0 + y) * width + x0 + x)] = picture.pixels[from];
        }
    }
}

}  // namespace gob::report
