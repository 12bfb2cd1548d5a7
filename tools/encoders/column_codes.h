// Column codes for BM and sprite cells: pictures turned into bottom-to-top columns, and
// columns into RLE or RLE0 codes.
#pragma once

#include <cstdint>
#include <string>

#include "assets/columns.h"
#include "assets/picture.h"

namespace gob::encoders {

// Column x of `picture`, bottom pixel first.
std::string pictureColumn(const assets::Picture& picture, std::uint32_t x);

// All columns, left to right, each bottom to top: the stored order of uncompressed pixels.
std::string pictureColumns(const assets::Picture& picture);

// One column's codes. RLE: runs of three or more equal pixels as runs, the rest as literal
// runs of up to 128. RLE0: every run of index 0 as skips, the rest as literal runs.
std::string encodeColumn(const std::string& column, assets::RunMode mode);

}  // namespace gob::encoders
