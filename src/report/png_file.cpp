/*
 * Encodes pictures as PNG with libspng, pushing the bytes through a caller's sink as they are
 * produced. Indexed pictures are handed over whole with their palette and transparency, while
 * truecolour ones are converted and encoded row by row so that drawing may still be going on. The
 * encoding paths share one start-up step that ties the context to the sink and sets the header,
 * which has to come before the pixels. A sink that returns false ends the encoding with an error.
 */
#include "report/png_file.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "archive/atomic_output.h"

namespace gob::report {

namespace {

// libspng hands back the pointer given to spng_set_png_stream. A refusal by the sink becomes
// SPNG_IO_ERROR, which comes out of whichever encode call was writing.
int toSink(spng_ctx*, void* user, void* data, std::size_t length) {
    return (*static_cast<const PngSink*>(user))(data, length) ? 0 : SPNG_IO_ERROR;
}

Error spngFault(const char* what, int code) {
    return Error{std::string("PNG: ") + what + ": " + spng_strerror(code)};
}

// An encoder whose bytes go to `sink`, its header set; `quick`: the fastest deflate with the
// rows unfiltered.
using Encoder = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;
// The context keeps the address of `sink`, not a copy, so the sink must outlive the last encode
// call. The const_cast only fits libspng's parameter; toSink casts back to const.
Status startEncoder(const Encoder& ctx, const PngSink& sink, std::uint32_t width,
                    std::uint32_t height, std::uint8_t colourType, bool quick) {
    if (!ctx) return Error{"PNG: out of memory"};
    if (int e = spng_set_png_stream(ctx.get(), &toSink, const_cast<PngSink*>(&sink)))
        return spngFault("stream", e);
    if (quick) {
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    }
    // Zeroed fields leave the compression and filter methods at the standard's only value, 0, and
    // the picture not interlaced.
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = 8;
    ihdr.color_type = colourType;
    if (int e = spng_set_ihdr(ctx.get(), &ihdr)) return spngFault("header", e);
    return Success;
}

// Encodes the image through libspng into `sink`, which takes the bytes as they come.
Status encodeTo(const IndexedImage& image, const PngSink& sink, const PngLayout& layout = {}) {
    // Widened before multiplying: 65536 x 65536 in 32 bits would wrap to 0 and match an empty
    // span.
    const std::size_t pixels = std::size_t{image.width} * image.height;
    if (image.width == 0 || image.height == 0 || image.indices.size() != pixels)
        return Error{"PNG: " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels do not match the " + std::to_string(image.indices.size()) +
                     " indices given"};
    Encoder ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!ctx) return Error{"PNG: out of memory"};
    // The loop below fills plte.entries, which has 256 places, and PNG allows no more opacities
    // than palette entries: 4 colours with 5 alphas is refused.
    if (layout.colourCount < 1 || layout.colourCount > 256 ||
        layout.alphas.size() > layout.colourCount)
        return Error{"PNG: a palette of " + std::to_string(layout.colourCount) + " colours and " +
                     std::to_string(layout.alphas.size()) + " opacities"};
    if (Status started = startEncoder(ctx, sink, image.width, image.height, SPNG_COLOR_TYPE_INDEXED,
                                      layout.quick);
        !started)
        return started;
    spng_plte plte{};
    plte.n_entries = layout.colourCount;
    for (std::size_t i = 0; i < layout.colourCount; ++i)
        plte.entries[i] = {image.colours[i].r, image.colours[i].g, image.colours[i].b, 255};
    if (int e = spng_set_plte(ctx.get(), &plte)) return spngFault("palette", e);
    // Given alphas take precedence over zeroSeeThrough. Entries past the last alpha are opaque: 2
    // alphas for 16 colours leave 14 opaque.
    if (!layout.alphas.empty()) {
        spng_trns trns{};
        trns.n_type3_entries = static_cast<std::uint32_t>(layout.alphas.size());
        std::copy(layout.alphas.begin(), layout.alphas.end(), trns.type3_alpha);
        if (int e = spng_set_trns(ctx.get(), &trns)) return spngFault("transparency", e);
    } else if (image.zeroSeeThrough) {
        spng_trns trns{};
        trns.n_type3_entries = 1;
        trns.type3_alpha[0] = 0;
        if (int e = spng_set_trns(ctx.get(), &trns)) return spngFault("transparency", e);
    }
    // SPNG_FMT_PNG takes the indices as they are, without conversion, and FINALIZE also writes the
    // closing chunk.
    if (int e = spng_encode_image(ctx.get(), image.indices.data(), image.indices.size(),
                                  SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return spngFault("pixels", e);
    return Success;
}

}  // namespace

Status encodeRgbPng(const RgbWordImage& image, const PngSink& sink, const PngRowWait& awaitRow) {
    // A row 100 pixels wide needs a stride of at least 400 bytes; padding beyond that is skipped.
    if (image.width == 0 || image.height == 0 || image.words == nullptr ||
        image.stride < std::size_t{image.width} * 4)
        return Error{"PNG: a picture of " + std::to_string(image.width) + " x " +
                     std::to_string(image.height) + " pixels and no rows to match"};
    Encoder ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (Status started =
            startEncoder(ctx, sink, image.width, image.height, SPNG_COLOR_TYPE_TRUECOLOR, true);
        !started)
        return started;
    // Progressive mode passes no pixels here: it only prepares for spng_encode_row. With FINALIZE
    // the last row also closes the PNG.
    if (int e = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                  SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
        return spngFault("pixels", e);
    std::vector<std::uint8_t> row(std::size_t{image.width} * 3);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Must come before the first read of row y, which another thread may still be drawing.
        if (awaitRow) awaitRow(y);
        const std::uint8_t* from = image.words + y * image.stride;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            std::uint32_t word;
            // Copied rather than cast, since `words` is a byte pointer with no promised alignment.
            // The word 0x00112233 becomes the bytes 11, 22, 33 on either byte order.
            std::memcpy(&word, from + 4 * std::size_t{x}, 4);
            row[3 * x] = static_cast<std::uint8_t>(word >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(word);
        }
        const int e = spng_encode_row(ctx.get(), row.data(), row.size());
        // libspng reports the end of the image as SPNG_EOI on the last row, which is success there
        // and a fault on an earlier row.
        if (e != 0 && !(e == SPNG_EOI && y + 1 == image.height)) return spngFault("pixels", e);
    }
    return Success;
}

Status encodeIndexedPng(const IndexedImage& image, const PngSink& sink, const PngLayout& layout) {
    return encodeTo(image, sink, layout);
}

Result<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& image) {
    std::vector<std::uint8_t> out;
    const PngSink sink = [&](const void* data, std::size_t length) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + length);
        return true;
    };
    Status done = encodeTo(image, sink);
    if (!done) return done.error();
    return out;
}

Status writeIndexedPng(const IndexedImage& image, std::string_view typedName,
                       std::string_view archivePath) {
    Result<AtomicOutput> out = AtomicOutput::begin(typedName, archivePath);
    if (!out) return out.error();
    bool writeFailed = false;
    const PngSink sink = [&](const void* data, std::size_t length) {
        // Remembered outside the sink so that a failed write can be told from a fault of the
        // encoder once encodeTo has returned.
        writeFailed = !out->write(data, length);
        return !writeFailed;
    };
    Status done = encodeTo(image, sink);
    // After a failed write, commit() refuses with the write's own message, which says more
    // than libspng's I/O error; nothing is put in place either way.
    if (!done && writeFailed) return out->commit().error();
    // Returning without commit() leaves the output uncommitted.
    if (!done) return Error{std::string(typedName) + ": " + done.error().message};
    return out->commit();
}

}  // namespace gob::report
