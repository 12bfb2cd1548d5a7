// The column codes BM and sprite cells share: each column of a picture stored bottom to top,
// as literal runs (a count byte up to 128, then that many indices) and runs of one value
// (a byte c above 128 makes c - 128 pixels: of the next byte under RLE, of see-through
// index 0 under RLE0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gob::assets {

enum class RunMode : std::uint8_t { Rle, Rle0 };

struct ColumnFault {
    std::uint32_t column = 0;
    std::string
        what;  // e.g. "ends after 12 of its 64 pixels, at the end of the 640 bytes of pixel data"
};

// Decodes the columns whose codes start at `starts` (one a column, each already checked to
// lie in the pool) into a row-major picture of starts.size() x height, top row first, and
// its mask when `mask` is not null. Returns the first column that does not decode, if any.
std::optional<ColumnFault> decodeColumns(std::span<const std::uint8_t> pool,
                                         std::span<const std::uint32_t> starts,
                                         std::uint32_t height, RunMode mode, std::uint8_t* out,
                                         std::uint8_t* mask);

// Copies uncompressed columns (`width` columns of `height` bytes, each bottom to top) into a
// row-major picture, top row first.
void copyColumns(const std::uint8_t* columns, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out);

}  // namespace gob::assets
