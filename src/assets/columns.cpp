#include "assets/columns.h"

#include <cstring>

namespace gob::assets {

namespace {

// A column codes each pixel in at most two bytes; more than this means zero-length runs
// without end in sight, and the decoder stops rather than walk the whole pool per column.
constexpr std::size_t SpareCodeBytes = 256;

std::string pixelsSoFar(std::uint32_t y, std::uint32_t height) {
    return std::to_string(y) + " of its " + std::to_string(height) + " pixels";
}

}  // namespace

std::string decodeColumn(std::span<const std::uint8_t> pool, std::size_t start,
                         std::uint32_t height, RunMode mode, const ColumnTarget& target) {
    const std::uint8_t* const begin = pool.data();
    const std::size_t end = pool.size();
    const std::size_t budget = 2 * std::size_t{height} + SpareCodeBytes;
    std::size_t p = start;
    std::uint32_t y = 0;
    std::uint8_t* const out = target.pixels;
    std::uint8_t* const mask = target.mask;
    const std::size_t stride = target.stride;
    std::size_t at = target.bottom;  // place of pixel y; moves up a row per pixel
    while (y < height) {
        if (p >= end)
            return "ends after " + pixelsSoFar(y, height) + ", at the end of the " +
                   std::to_string(end) + " bytes of pixel data";
        if (p - start > budget)
            return "takes more than " + std::to_string(budget) + " bytes of codes for " +
                   std::to_string(height) + " pixels";
        const std::uint8_t c = begin[p++];
        if (c <= 128) {
            if (c > end - p)
                return "has a run of " + std::to_string(c) + " literal pixels at byte " +
                       std::to_string(p - 1) + " that passes the end of the " +
                       std::to_string(end) + " bytes of pixel data";
            if (c > height - y)
                return "has a run of " + std::to_string(c) + " pixels after " +
                       pixelsSoFar(y, height);
            for (std::uint32_t i = 0; i < c; ++i, at -= stride) out[at] = begin[p + i];
            p += c;
            y += c;
            continue;
        }
        const std::uint32_t n = c - 128u;
        if (n > height - y)
            return "has a run of " + std::to_string(n) + " pixels after " + pixelsSoFar(y, height);
        std::uint8_t value = 0;
        if (mode == RunMode::Rle) {
            if (p >= end)
                return "has a run of " + std::to_string(n) + " pixels at byte " +
                       std::to_string(p - 1) + " without its value";
            value = begin[p++];
        }
        const bool clear = mask && mode == RunMode::Rle0;
        for (std::uint32_t i = 0; i < n; ++i, at -= stride) {
            out[at] = value;
            if (clear) mask[at] = 1;
        }
        y += n;
    }
    return {};
}

void copyColumns(const std::uint8_t* columns, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out) {
    if (width == 1) {
        for (std::uint32_t yb = 0; yb < height; ++yb) out[height - 1 - yb] = columns[yb];
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* column = columns + std::size_t{x} * height;
        std::size_t at = std::size_t{height - 1} * width + x;
        for (std::uint32_t yb = 0; yb < height; ++yb, at -= width) out[at] = column[yb];
    }
}

}  // namespace gob::assets
