#include "assets/columns.h"

#include <algorithm>
#include <cstring>

namespace gob::assets {

namespace {

// A column codes each pixel in at most two bytes; more than this means zero-length runs
// without end in sight, and the decoder stops rather than walk the whole pool per column.
constexpr std::size_t SpareCodeBytes = 256;

// Columns are turned into rows a strip of this many at a time, so that both the columns read
// and the rows written stay in the cache.
constexpr std::uint32_t Strip = 32;

// Every run is written as 128 bytes, the longest a code makes, past its end into the space of
// the columns decoded next (or this slack after the last), which then write over it: a fixed
// copy is much quicker than one of each run's own length.
constexpr std::size_t Slack = 128;

std::string pixelsSoFar(std::uint32_t y, std::uint32_t height) {
    return std::to_string(y) + " of its " + std::to_string(height) + " pixels";
}

// Rows from `count` columns of `height` bytes (bottom first) that lie `pitch` bytes apart:
// the columns become columns x0 .. x0 + count - 1 of the row-major picture `out`.
void stripToRows(const std::uint8_t* columns, std::size_t pitch, std::uint32_t count,
                 std::uint32_t height, std::uint32_t width, std::uint32_t x0, std::uint8_t* out) {
    for (std::uint32_t yb = 0; yb < height; ++yb) {
        std::uint8_t* row = out + std::size_t{height - 1 - yb} * width + x0;
        const std::uint8_t* from = columns + yb;
        for (std::uint32_t i = 0; i < count; ++i) row[i] = from[i * pitch];
    }
}

// Decodes one column of `height` pixels whose codes start at `start` of `pool` into
// column[0..height), bottom pixel first, writing up to Slack bytes past it; RLE0 skips also
// set their places of `mask` when it is given (exactly, no slack). Returns "" when the column
// fills exactly, else what went wrong.
template <RunMode mode>
std::string decodeColumn(std::span<const std::uint8_t> pool, std::size_t start,
                         std::uint32_t height, std::uint8_t* column, std::uint8_t* mask) {
    const std::uint8_t* const begin = pool.data();
    const std::size_t end = pool.size();
    const std::size_t budget = 2 * std::size_t{height} + SpareCodeBytes;
    const std::size_t stop = std::min(end, start + budget + 1);  // the first code not read
    std::size_t p = start;
    std::uint32_t y = 0;
    while (y < height) {
        if (p >= stop) [[unlikely]] {
            if (p >= end)
                return "ends after " + pixelsSoFar(y, height) + ", at the end of the " +
                       std::to_string(end) + " bytes of pixel data";
            return "takes more than " + std::to_string(budget) + " bytes of codes for " +
                   std::to_string(height) + " pixels";
        }
        const std::uint8_t c = begin[p++];
        if (c <= 128) {
            if (c > end - p) [[unlikely]]
                return "has a run of " + std::to_string(c) + " literal pixels at byte " +
                       std::to_string(p - 1) + " that passes the end of the " +
                       std::to_string(end) + " bytes of pixel data";
            if (c > height - y) [[unlikely]]
                return "has a run of " + std::to_string(c) + " pixels after " +
                       pixelsSoFar(y, height);
            if (end - p >= Slack)
                std::memcpy(column + y, begin + p, Slack);
            else
                std::memcpy(column + y, begin + p, c);
            p += c;
            y += c;
            continue;
        }
        const std::uint32_t n = c - 128u;
        if (n > height - y) [[unlikely]]
            return "has a run of " + std::to_string(n) + " pixels after " + pixelsSoFar(y, height);
        std::uint8_t value = 0;
        if constexpr (mode == RunMode::Rle) {
            if (p >= end) [[unlikely]]
                return "has a run of " + std::to_string(n) + " pixels at byte " +
                       std::to_string(p - 1) + " without its value";
            value = begin[p++];
        } else if (mask) {
            std::memset(mask + y, 1, n);
        }
        std::memset(column + y, value, Slack);
        y += n;
    }
    return {};
}

}  // namespace

std::optional<ColumnFault> decodeColumns(std::span<const std::uint8_t> pool,
                                         std::span<const std::uint32_t> starts,
                                         std::uint32_t height, RunMode mode, std::uint8_t* out,
                                         std::uint8_t* mask) {
    const std::uint32_t width = static_cast<std::uint32_t>(starts.size());
    const std::uint32_t strip = std::min(width, Strip);
    std::vector<std::uint8_t> columns(std::size_t{strip} * height + Slack);
    std::vector<std::uint8_t> clear(mask ? columns.size() : 0);
    for (std::uint32_t x0 = 0; x0 < width; x0 += Strip) {
        const std::uint32_t count = std::min(Strip, width - x0);
        if (mask) std::fill(clear.begin(), clear.end(), 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = std::size_t{i} * height;
            std::uint8_t* const clearAt = mask ? clear.data() + at : nullptr;
            std::string wrong = mode == RunMode::Rle
                                    ? decodeColumn<RunMode::Rle>(pool, starts[x0 + i], height,
                                                                 columns.data() + at, clearAt)
                                    : decodeColumn<RunMode::Rle0>(pool, starts[x0 + i], height,
                                                                  columns.data() + at, clearAt);
            if (!wrong.empty()) return ColumnFault{x0 + i, std::move(wrong)};
        }
        stripToRows(columns.data(), height, count, height, width, x0, out);
        if (mask) stripToRows(clear.data(), height, count, height, width, x0, mask);
    }
    return std::nullopt;
}

void copyColumns(const std::uint8_t* columns, std::uint32_t width, std::uint32_t height,
                 std::uint8_t* out) {
    for (std::uint32_t x0 = 0; x0 < width; x0 += Strip)
        stripToRows(columns + std::size_t{x0} * height, height, std::min(Strip, width - x0), height,
                    width, x0, out);
}

}  // namespace gob::assets
