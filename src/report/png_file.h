// Indexed PNG files: 8-bit palette indices with a 256-colour palette, index 0 optionally
// see-through, written by libspng to memory or to a file complete or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "assets/palette.h"
#include "base/result.h"

namespace gob::report {

struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> indices;   // width * height, row-major, top row first
    std::array<assets::Rgb, 256> colours{};  // 8-bit components
    bool zeroSeeThrough = false;             // index 0 fully transparent (a tRNS chunk)
};

// For pictures of few colours made in passing: how many palette entries are written (1 to
// 256), the opacity of the first alphas.size() of them (in place of zeroSeeThrough when
// given), and the fastest deflate, without filters.
struct PngLayout {
    std::uint32_t colourCount = 256;
    std::span<const std::uint8_t> alphas;
    bool quick = false;
};

// Takes the PNG's bytes as they come; false stops the writing.
using PngSink = std::function<bool(const void*, std::size_t)>;

// The palette's colours scaled from 6 to 8 bits by bit replication.
inline std::array<assets::Rgb, 256> pngColours(const assets::Palette& palette) {
    return palette.scaled();
}

// A truecolour picture as 32-bit words of 0x00RRGGBB in the machine's byte order, row after
// row `stride` bytes apart (cairo's RGB24 image surfaces).
struct RgbWordImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::uint8_t* words = nullptr;
    std::size_t stride = 0;
};

// Called with a row's number before the row is read: returns once the row is drawn, so that
// a picture drawn in bands has its first rows encoded while the rest are drawn.
using PngRowWait = std::function<void(std::uint32_t row)>;

// The picture as an 8-bit RGB PNG into `sink`, row by row, at the fastest deflate: a map's
// large even areas take it well, and the best deflate would cost more than the drawing.
Status encodeRgbPng(const RgbWordImage& image, const PngSink& sink,
                    const PngRowWait& awaitRow = {});

// The PNG's bytes, or what libspng refused.
Result<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& image);

// The PNG's bytes into `sink`, piece by piece.
Status encodeIndexedPng(const IndexedImage& image, const PngSink& sink, const PngLayout& layout);

// Writes the PNG to the file `typedName` resolves to, by the target rules of extraction, in
// place only once every byte is on disk. Messages name the file.
Status writeIndexedPng(const IndexedImage& image, std::string_view typedName,
                       std::string_view archivePath);

}  // namespace gob::report
