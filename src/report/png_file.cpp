#include "report/png_file.h"

#include <spng.h>

#include <functional>
#include <memory>
#include <string>

#include "archive/atomic_output.h"

namespace gob::report {

namespace {

using Sink = std::function<bool(const void*, std::size_t)>;

int toSink(spng_ctx*, void* user, void* data, std::size_t length) {
    return (*static_cast<Sink*>(user))(data, length) ? 0 : SPNG_IO_ERROR;
}

Error spngFault(const char* what, int code) {
    return Error{std::string("PNG: ") + what + ": " + spng_strerror(code)};
}

// Encodes the image through libspng into `sink`, which takes the bytes as they come.
Status encodeTo(const IndexedImage& image, Sink& sink) {
    const std::size_t pixels = std::size_t{image.width} * image.height;
    if (image.width == 0 || image.height == 0 || image.indices.size() != pixels)
        return Error{"PNG: " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels do not match the " + std::to_string(image.indices.size()) +
                     " indices given"};
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                            &spng_ctx_free);
    if (!ctx) return Error{"PNG: out of memory"};
    if (int e = spng_set_png_stream(ctx.get(), &toSink, &sink)) return spngFault("stream", e);
    spng_ihdr ihdr{};
    ihdr.width = image.width;
    ihdr.height = image.height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    if (int e = spng_set_ihdr(ctx.get(), &ihdr)) return spngFault("header", e);
    spng_plte plte{};
    plte.n_entries = 256;
    for (std::size_t i = 0; i < 256; ++i)
        plte.entries[i] = {image.colours[i].r, image.colours[i].g, image.colours[i].b, 255};
    if (int e = spng_set_plte(ctx.get(), &plte)) return spngFault("palette", e);
    if (image.zeroSeeThrough) {
        spng_trns trns{};
        trns.n_type3_entries = 1;
        trns.type3_alpha[0] = 0;
        if (int e = spng_set_trns(ctx.get(), &trns)) return spngFault("transparency", e);
    }
    if (int e = spng_encode_image(ctx.get(), image.indices.data(), image.indices.size(),
                                  SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return spngFault("pixels", e);
    return Success;
}

}  // namespace

Result<std::vector<std::uint8_t>> encodeIndexedPng(const IndexedImage& image) {
    std::vector<std::uint8_t> out;
    Sink sink = [&](const void* data, std::size_t length) {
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
    Sink sink = [&](const void* data, std::size_t length) {
        writeFailed = !out->write(data, length);
        return !writeFailed;
    };
    Status done = encodeTo(image, sink);
    // After a failed write, commit() refuses with the write's own message, which says more
    // than libspng's I/O error; nothing is put in place either way.
    if (!done && writeFailed) return out->commit().error();
    if (!done) return Error{std::string(typedName) + ": " + done.error().message};
    return out->commit();
}

}  // namespace gob::report
