/*
 * Turns frames of palette indices into the bytes of a looping GIF, with giflib writing into a
 * vector in memory through a callback. encodeGif checks the canvas and all frames before it opens
 * giflib, then writes the screen with its shared palette, the loop block and the frames, in that
 * order. Writing stops at the first refusal, and the bytes are returned only if the closing step
 * succeeds too. gifDelay stands apart and turns a frame rate into the delay a frame carries.
 */
#include "report/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace gob::report {
namespace {

// GIF stores widths and heights in 16 bits.
constexpr std::uint32_t MaxGifSide = 65535;

int toVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    // giflib takes any count other than the requested length as a failed write.
    return length;
}

Error gifFault(const char* what, int code) {
    // GifErrorString gives null for a code it doesn't know, hence the fallback text.
    const char* reason = GifErrorString(code);
    return Error{std::string("GIF: ") + what + ": " + (reason ? reason : "failed")};
}

struct ColourMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The NETSCAPE2.0 block that makes viewers loop the animation for ever.
bool putLoop(GifFileType* gif) {
    // The array also holds a terminating zero, so the length 11 is passed by hand. In the second
    // block, 1 is the sub-block's number and the two zeros are a 16-bit repeat count, where 0
    // means for ever.
    static const GifByteType app[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, app) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putFrame(GifFileType* gif, const GifAnimation& a, const GifFrame& f) {
    GraphicsControlBlock control{};
    control.DisposalMode = a.restoreBackground ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // The delay field has 16 bits, so longer delays are capped.
    control.DelayTime = static_cast<int>(std::min<std::uint32_t>(f.delay, 65535));
    control.TransparentColor = a.clearIndex ? *a.clearIndex : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // This extension applies to the image that follows it, so it must come before the image
    // descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, static_cast<int>(f.left), static_cast<int>(f.top),
                         static_cast<int>(f.width), static_cast<int>(f.height), false,
                         nullptr) != GIF_OK)
        return false;
    std::vector<GifPixelType> row(f.width);
    for (std::uint32_t y = 0; y < f.height; ++y) {
        // EGifPutLine takes a writable row, while the frame's indices are const, so each row is
        // copied first.
        std::memcpy(row.data(), f.indices.data() + std::size_t{y} * f.width, f.width);
        if (EGifPutLine(gif, row.data(), static_cast<int>(f.width)) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

std::uint32_t gifDelay(std::int32_t rate) {
    if (rate <= 0) return 100;
    // Rounds to the nearest hundredth and never goes below 2: rate 15 gives 107 / 15 = 7, and rate
    // 100 gives 1, raised to 2.
    return static_cast<std::uint32_t>(std::max<std::int32_t>(2, (100 + rate / 2) / rate));
}

Result<std::vector<std::uint8_t>> encodeGif(const GifAnimation& a) {
    if (a.width == 0 || a.height == 0 || a.width > MaxGifSide || a.height > MaxGifSide)
        return Error{"GIF: a canvas of " + std::to_string(a.width) + " x " +
                     std::to_string(a.height) + " pixels"};
    if (a.frames.empty()) return Error{"GIF: no frames"};
    for (const GifFrame& f : a.frames) {
        // putFrame copies rows without checking, so it depends on this size test.
        if (f.width == 0 || f.height == 0 || f.left + f.width > a.width ||
            f.top + f.height > a.height || f.indices.size() != std::size_t{f.width} * f.height)
            return Error{"GIF: a frame of " + std::to_string(f.width) + " x " +
                         std::to_string(f.height) + " pixels does not fit the canvas"};
    }
    std::vector<std::uint8_t> out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, &toVector, &code);
    if (!gif) return gifFault("open", code);
    std::unique_ptr<ColorMapObject, ColourMapFree> map(GifMakeMapObject(256, nullptr));
    if (!map) {
        EGifCloseFile(gif, &code);
        return Error{"GIF: out of memory"};
    }
    for (int i = 0; i < 256; ++i) {
        const assets::Rgb& c = a.colours[static_cast<std::size_t>(i)];
        map->Colors[i] = {c.r, c.g, c.b};
    }
    // Must come before the screen descriptor, since giflib writes the version header with it.
    EGifSetGifVersion(gif, true);
    bool done = EGifPutScreenDesc(gif, static_cast<int>(a.width), static_cast<int>(a.height), 8,
                                  a.clearIndex ? *a.clearIndex : 0, map.get()) == GIF_OK &&
                putLoop(gif);
    for (std::size_t i = 0; done && i < a.frames.size(); ++i) done = putFrame(gif, a, a.frames[i]);
    // Saved now because closing frees gif.
    const int failure = gif->Error;
    // The close stands first in the condition so that it runs after a failed write too; the
    // earlier failure is then the one reported.
    if (EGifCloseFile(gif, &code) != GIF_OK && done) return gifFault("finish", code);
    if (!done) return gifFault("frames", failure);
    return out;
}

}  // namespace gob::report
