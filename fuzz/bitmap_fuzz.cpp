// Arbitrary bytes as a BM: the decoder refuses or returns pictures that keep their promises,
// and a multiple BM says which offset base it took.
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/bitmap.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<gob::assets::Bitmap> bm = gob::assets::decodeBitmap(bytes);
    checkFacts("FUZZ.BM", bytes, bm.ok());
    if (!bm) return 0;
    if (bm->frames.empty() || (!bm->multiple && bm->frames.size() != 1)) __builtin_trap();
    if (bm->frames.size() > gob::assets::MaxBmFrames) __builtin_trap();
    if (bm->multiple && (bm->offsetBase != 0 && bm->offsetBase != 34)) __builtin_trap();
    for (const gob::assets::BmFrame& frame : bm->frames) checkPicture(frame.picture);
    return 0;
}
