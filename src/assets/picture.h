// A decoded picture: palette indices, top row first, left to right, and which of its pixels
// let the background through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gob::assets {

enum class SeeThrough : std::uint8_t {
    None,       // every pixel is drawn
    IndexZero,  // every pixel of index 0 lets the background through
    Mask,       // exactly the pixels marked in `mask` do (RLE0 skips in an opaque BM)
};

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height indices, row-major, top row first
    SeeThrough seeThrough = SeeThrough::None;
    std::vector<std::uint8_t> mask;  // width * height, 1 = see-through; only with Mask

    bool clearAt(std::size_t i) const {
        switch (seeThrough) {
            case SeeThrough::None:
                return false;
            case SeeThrough::IndexZero:
                return pixels[i] == 0;
            case SeeThrough::Mask:
                return mask[i] != 0;
        }
        return false;
    }
};

// Lenient readings taken and oddities met while decoding: one line each, printed as they
// stand ("logSizeY is 5, SizeY 64 asks for 6").
using Notes = std::vector<std::string>;

}  // namespace gob::assets
