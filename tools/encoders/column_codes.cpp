/*
 * Reorders row-major pictures into bottom-up columns and packs a column into run and literal
 * codes. A code byte up to 128 counts the literal pixels after it; a higher one is a run of that
 * value less 128.
 */
#include "encoders/column_codes.h"

#include <algorithm>

namespace gob::encoders {

std::string pictureColumn(const assets::Picture& picture, std::uint32_t x) {
    std::string column(picture.height, '\0');
    for (std::uint32_t yb = 0; yb < picture.height; ++yb)
        column[yb] = static_cast<char>(
            picture.pixels[std::size_t{picture.height - 1 - yb} * picture.width + x]);
    return column;
}

std::string pictureColumns(const assets::Picture& picture) {
    std::string out;
    out.reserve(picture.pixels.size());
    for (std::uint32_t x = 0; x < picture.width; ++x) out += pictureColumn(picture, x);
    return out;
}

std::string encodeColumn(const std::string& column, assets::RunMode mode) {
    std::string out;
    const std::size_t n = column.size();
    // Stops at 127 because 128 + 127 = 255 fills the code byte. In RLE, 129 equal pixels become a
    // run of 127 and then two literals.
    auto runAt = [&](std::size_t i) {
        std::size_t j = i;
        while (j < n && column[j] == column[i] && j - i < 127) ++j;
        return j - i;
    };
    // A run is coded as one when RLE0 sees index 0, or RLE sees three or more alike.
    auto startsRun = [&](std::size_t i) {
        if (mode == assets::RunMode::Rle0) return column[i] == '\0';
        return runAt(i) >= 3;
    };
    std::size_t i = 0;
    while (i < n) {
        if (startsRun(i)) {
            const std::size_t run = runAt(i);
            out.push_back(static_cast<char>(128 + run));
            if (mode == assets::RunMode::Rle) out.push_back(column[i]);
            i += run;
            continue;
        }
        // The pixel at i starts no run, so at least one is taken and the loop always advances. RLE
        // turns 5 5 5 7 8 into 131 5 2 7 8.
        std::size_t j = i;
        while (j < n && j - i < 128 && !startsRun(j)) ++j;
        out.push_back(static_cast<char>(j - i));
        out.append(column, i, j - i);
        i = j;
    }
    return out;
}

}  // namespace gob::encoders
