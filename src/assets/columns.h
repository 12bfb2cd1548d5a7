// The column codes BM and sprite cells share: each column of a picture stored bottom to top,
// as literal runs (a count byte up to 128, then that many indices) and runs of one value
// (a byte c above 128 makes c - 128 pixels: of the next byte under RLE, of see-through
// index 0 under RLE0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace gob::assets {

enum class RunMode : std::uint8_t { Rle, Rle0 };

// Where one column's pixels go: its bottom pixel at pixels[bottom], each pixel above it
// `stride` places before the last; RLE0 skips also set the same place of `mask` when given.
struct ColumnTarget {
    std::uint8_t* pixels = nullptr;
    std::uint8_t* mask = nullptr;
    std::size_t bottom = 0;
    std::size_t stride = 0;
};

// Decodes the column whose codes start at `start` of `pool` until it holds `height` pixels.
// Returns "" when it does, else what went wrong ("ends after 12 of its 64 pixels, at the
// pool's end (640 bytes)"), for the caller to put after the column's name.
std::string decodeColumn(std::span<const std::uint8_t> pool, std::size_t start,
                         std::uint32_t height, RunMode mode, const ColumnTarget& target);

// Copies uncompressed columns (`width` columns of `height` bytes, each bottom to top) into a
// row-major picture, top row first.
void copyColumns(const std::uint8_t* columns, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out);

}  // namespace gob::assets
