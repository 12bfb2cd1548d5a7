// The picture of a sprite frame (an FME's, or any of a WAX's): a 24-byte cell header, then
// uncompressed columns or a column table and RLE0 columns. Index 0 is see-through.
#pragma once

#include <cstdint>
#include <span>

#include "assets/picture.h"
#include "base/result.h"

namespace gob::assets {

inline constexpr std::size_t CellHeaderBytes = 24;
inline constexpr std::int32_t MaxCellSide = 2048;

struct Cell {
    std::uint32_t offset = 0;  // of its header, from the start of the member
    bool compressed = false;
    std::uint32_t dataSize = 0;
    Picture picture;
};

// Decodes the cell whose header is at `offset` of `bytes`. `kind` ("FME", "WAX") starts every
// message.
Result<Cell> decodeCell(std::span<const std::uint8_t> bytes, std::uint32_t offset,
                        const char* kind);

}  // namespace gob::assets
