// Files that gobreport writes, read back with the libraries of their formats: PNG with
// libspng, GIF with giflib, WAV with libsndfile.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spng.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_archive.h"

namespace gob::test {

// Here ok is set only after the pixels have been decoded; when it is false, other fields may
// already be filled.
struct PngBack {
    bool ok = false;
    spng_ihdr ihdr{};
    spng_plte plte{};
    bool hasTrns = false;
    spng_trns trns{};
    std::vector<std::uint8_t> pixels;  // indices (indexed PNGs), else RGB(A) bytes
};

inline PngBack readPng(const std::string& path) {
    PngBack out;
    // The context keeps a pointer to these bytes instead of a copy, so they are declared first and
    // outlive it.
    const std::string bytes = readFile(path);
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    if (bytes.empty() || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(ctx.get(), &out.ihdr) != 0)
        return out;
    // The result is ignored because a truecolour PNG need not have a palette; plte then stays
    // zeroed.
    spng_get_plte(ctx.get(), &out.plte);
    out.hasTrns = spng_get_trns(ctx.get(), &out.trns) == 0;
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size) != 0) return out;
    out.pixels.resize(size);
    out.ok = spng_decode_image(ctx.get(), out.pixels.data(), size, SPNG_FMT_PNG, 0) == 0;
    return out;
}

// The three lists run in parallel, with one entry a frame, and stay empty if the file cannot be
// read.
struct GifBack {
    bool ok = false;
    int width = 0, height = 0;
    int frames = 0;
    std::vector<int> delays;     // hundredths of a second
    std::vector<int> disposals;  // DISPOSE_*
    std::vector<int> transparent;
};

inline GifBack readGif(const std::string& path) {
    GifBack out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK) {
        out.ok = true;
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        out.frames = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock gcb{};
            // Values are pushed even for a frame without a control block, so the list positions
            // keep matching the frame numbers.
            DGifSavedExtensionToGCB(gif, i, &gcb);
            out.delays.push_back(gcb.DelayTime);
            out.disposals.push_back(gcb.DisposalMode);
            out.transparent.push_back(gcb.TransparentColor);
        }
    }
    // Reached whether or not the slurp worked, so an opened file is closed on both paths.
    DGifCloseFile(gif, &error);
    return out;
}

struct WavBack {
    bool ok = false;
    SF_INFO info{};
    std::vector<short> samples;
    bool hasInstrument = false;
    SF_INSTRUMENT instrument{};
};

// libsndfile expects a zeroed format field when opening for reading, which the initialiser of info
// provides.
inline WavBack readWav(const std::string& path) {
    WavBack out;
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &out.info);
    if (!in) return out;
    // Samples are interleaved, so the buffer needs frames times channels, while sf_readf_short
    // counts in frames.
    out.samples.resize(static_cast<std::size_t>(out.info.frames * out.info.channels));
    out.ok = sf_readf_short(in, out.samples.data(), out.info.frames) == out.info.frames;
    out.hasInstrument = sf_command(in, SFC_GET_INSTRUMENT, &out.instrument, sizeof out.instrument) == SF_TRUE;
    sf_close(in);
    return out;
}

}  // namespace gob::test
