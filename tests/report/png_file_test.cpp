/*
 * Checks the PNG writers by decoding their output with libspng and comparing it with the input.
 * Indexed images go through sample and encodeIndexedPng or writeIndexedPng, then back through
 * readPng, which keeps the raw palette indices. Truecolour images go from rows of words through
 * encodeRgbPng into a sink that gathers the bytes, and are decoded as RGB. Failures are tested
 * too: too few pixels, a refusing sink, and a refused write over an existing file.
 */
#include "report/png_file.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace gob::report {
namespace {

struct ReadBack {
    spng_ihdr ihdr{};
    spng_plte plte{};
    bool hasTrns = false;
    spng_trns trns{};
    std::vector<std::uint8_t> indices;
};

// Decodes a PNG held in memory. It returns a value, so it uses EXPECT checks, since a failing
// ASSERT needs a function that returns void; after a failure the result may be only partly filled.
ReadBack readPng(const std::vector<std::uint8_t>& png) {
    ReadBack out;
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    EXPECT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
    EXPECT_EQ(spng_get_ihdr(ctx.get(), &out.ihdr), 0);
    EXPECT_EQ(spng_get_plte(ctx.get(), &out.plte), 0);
    // A non-zero result here means that no transparency could be read, which is a valid outcome
    // for an opaque image and so is recorded rather than checked.
    out.hasTrns = spng_get_trns(ctx.get(), &out.trns) == 0;
    std::size_t size = 0;
    // SPNG_FMT_PNG keeps the file's own pixel format, so an 8-bit indexed image yields one index a
    // byte: 15 bytes for 5 by 3.
    EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size), 0);
    out.indices.resize(size);
    EXPECT_EQ(spng_decode_image(ctx.get(), out.indices.data(), size, SPNG_FMT_PNG, 0), 0);
    return out;
}

// Builds a 5 by 3 image whatever the number of pixels passed, so a caller can make an invalid one.
// Palette channels run from 0 to 63; entry 48, for example, is (48, 15, 12).
IndexedImage sample(const std::vector<std::uint8_t>& pixels, bool clear) {
    assets::Palette palette;
    for (int i = 0; i < 256; ++i)
        palette.colours[i] = {std::uint8_t(i % 64), std::uint8_t(63 - i % 64), std::uint8_t(i / 4)};
    return {5, 3, pixels, pngColours(palette), clear};
}

TEST(PngFile, WritesIndicesPaletteAndTransparency) {
    std::vector<std::uint8_t> pixels;
    // The indices run from 0 to 14 * 17 = 238, which spreads them over the palette and still fits
    // a byte.
    for (int i = 0; i < 15; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 17));
    for (bool clear : {false, true}) {
        Result<std::vector<std::uint8_t>> png = encodeIndexedPng(sample(pixels, clear));
        ASSERT_TRUE(png) << png.error().message;
        const ReadBack back = readPng(*png);
        EXPECT_EQ(back.ihdr.width, 5u);
        EXPECT_EQ(back.ihdr.height, 3u);
        EXPECT_EQ(back.ihdr.bit_depth, 8);
        EXPECT_EQ(back.ihdr.color_type, SPNG_COLOR_TYPE_INDEXED);
        EXPECT_EQ(back.indices, pixels);
        ASSERT_EQ(back.plte.n_entries, 256u);
        EXPECT_EQ(back.plte.entries[63].red, 255);  // 63 -> 255, not 252
        EXPECT_EQ(back.plte.entries[63].green, 0);
        // The top two of the six bits are repeated at the bottom: 48 * 4 = 192, plus 48 / 16 = 3,
        // makes 195.
        EXPECT_EQ(back.plte.entries[48].red, 195);  // 48 -> 195 by bit replication
        EXPECT_EQ(back.hasTrns, clear);
        if (clear) {
            // One alpha entry covers index 0 alone; PNG treats palette entries past the end of the
            // list as opaque.
            EXPECT_EQ(back.trns.n_type3_entries, 1u);
            EXPECT_EQ(back.trns.type3_alpha[0], 0);
        }
    }
    // Three pixels cannot fill 5 by 3, which needs 15, so encoding has to fail.
    EXPECT_FALSE(encodeIndexedPng(sample({1, 2, 3}, false)));
}

TEST(PngFile, FileIsCompleteOrAbsent) {
    // The process id keeps test processes running at the same time out of each other's directory,
    // which matters because the entries are counted below.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("png_file_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> pixels(15, 9);
    const std::string path = (dir / "OUT.PNG").string();
    Status written = writeIndexedPng(sample(pixels, true), path, "");
    ASSERT_TRUE(written) << written.error().message;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(readPng(bytes).indices, pixels);

    // An image that cannot be encoded leaves the old file as it was and nothing beside it.
    Status refused = writeIndexedPng(sample({1}, false), path, "");
    ASSERT_FALSE(refused);
    // A new stream is needed because the first has already been read to its end.
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(again)), {}), bytes);
    // A single entry means that OUT.PNG is alone and the refused write left no partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    std::filesystem::remove_all(dir);
}

// Rows of 0x00RRGGBB words with padding at each end come back as the same RGB, and a sink
// that refuses stops the writing.
TEST(PngFile, TruecolourFromWords) {
    constexpr std::uint32_t width = 3, height = 2;
    constexpr std::size_t stride = 4 * width + 8;
    // Stride is 4 * 3 + 8 = 20 bytes, so 8 bytes of 0xEE follow the pixels of each row. If the
    // encoder took rows as packed, those bytes would show up in the decoded colours.
    std::vector<std::uint8_t> words(stride * height, 0xEE);
    std::vector<std::uint8_t> expected;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Each pixel gets its own multiple, so swapped pixels or channels are noticed. The
            // sixth is 0x0060C120, where the blue sum carries into green; the expected bytes are
            // taken from the finished word and so agree.
            const std::uint32_t word = 0x00102030u * (y * width + x + 1);
            std::memcpy(&words[y * stride + 4 * x], &word, 4);
            expected.insert(expected.end(), {std::uint8_t(word >> 16), std::uint8_t(word >> 8),
                                             std::uint8_t(word)});
        }
    std::vector<std::uint8_t> png;
    const Status done = encodeRgbPng({width, height, words.data(), stride},
                                     [&](const void* data, std::size_t length) {
                                         // The sink may be called many times, so each piece is
                                         // appended; returning true lets the encoder go on.
                                         const auto* b = static_cast<const std::uint8_t*>(data);
                                         png.insert(png.end(), b, b + length);
                                         return true;
                                     });
    ASSERT_TRUE(done) << done.error().message;
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    ASSERT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
    std::vector<std::uint8_t> rgb(expected.size());
    ASSERT_EQ(spng_decode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0), 0);
    EXPECT_EQ(rgb, expected);
    EXPECT_FALSE(encodeRgbPng({width, height, words.data(), stride},
                              [](const void*, std::size_t) { return false; }));

    // A row drawn only once it is waited for is read after that, each row waited for in turn.
    std::vector<std::uint8_t> late = words;
    // The second row starts at byte 20 and holds 0x55 until the wait callback for row 1 copies in
    // the real words. An encoder that read the row before waiting would put 0x55 into the image.
    std::fill(late.begin() + stride, late.end(), 0x55);
    std::vector<std::uint32_t> waited;
    png.clear();
    const Status lateDone = encodeRgbPng(
        {width, height, late.data(), stride},
        [&](const void* data, std::size_t length) {
            const auto* b = static_cast<const std::uint8_t*>(data);
            png.insert(png.end(), b, b + length);
            return true;
        },
        [&](std::uint32_t row) {
            waited.push_back(row);
            if (row == 1) std::copy(words.begin() + stride, words.end(), late.begin() + stride);
        });
    ASSERT_TRUE(lateDone) << lateDone.error().message;
    // Each row is waited for exactly once, from the top down.
    EXPECT_EQ(waited, (std::vector<std::uint32_t>{0, 1}));
    // The first context is already bound to the earlier PNG, so the second one needs its own.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> again(spng_ctx_new(0), &spng_ctx_free);
    ASSERT_EQ(spng_set_png_buffer(again.get(), png.data(), png.size()), 0);
    ASSERT_EQ(spng_decode_image(again.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0), 0);
    EXPECT_EQ(rgb, expected);
}

}  // namespace
}  // namespace gob::report
