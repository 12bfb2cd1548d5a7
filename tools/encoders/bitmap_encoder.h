// Writes BM pictures: plain, transparent, RLE, RLE0 and multiple.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/bitmap.h"
#include "assets/picture.h"

namespace gob::encoders {

// The Transparent byte of an opaque and of a see-through BM.
inline constexpr std::uint8_t BmOpaque = 0x36;
inline constexpr std::uint8_t BmTransparent = 0x3E;

// One picture (pixels row-major, top row first) in the given compression. `transparentByte`
// is stored as it is.
std::string encodeBitmap(const assets::Picture& picture, assets::BmCompression compression,
                         std::uint8_t transparentByte);

struct BmFrameSource {
    assets::Picture picture;
    std::uint8_t transparentByte = BmOpaque;
};

// A multiple BM of `frames` at `frameRate` frames a second (0: a switch), the offsets of its
// table counted from `offsetBase` (34, the start of the table, or 0).
std::string encodeMultipleBitmap(const std::vector<BmFrameSource>& frames, std::uint8_t frameRate,
                                 std::uint32_t offsetBase = 34);

}  // namespace gob::encoders
