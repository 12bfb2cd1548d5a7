// Arbitrary bytes as a WAX: refused, or actions, views, frames and cells whose indices all
// point inside the decoded sprite, within 32 of each, and cells that keep a picture's
// promises within the sprite's cap.
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/sprite.h"
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gob::assets;
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<Wax> wax = decodeWax(bytes);
    checkFacts("FUZZ.WAX", bytes, wax.ok());
    if (!wax) return 0;
    if (wax->actions.size() > WaxSlots) __builtin_trap();
    for (const WaxAction& action : wax->actions) {
        if (action.views.size() > WaxSlots) __builtin_trap();
        for (const WaxView& view : action.views)
            if (view.sequence >= wax->sequences.size()) __builtin_trap();
    }
    for (const WaxSequence& sequence : wax->sequences) {
        if (sequence.frames.size() > WaxSlots) __builtin_trap();
        for (std::size_t frame : sequence.frames)
            if (frame >= wax->frames.size()) __builtin_trap();
    }
    for (const SpriteFrame& frame : wax->frames)
        if (frame.cell >= wax->cells.size()) __builtin_trap();
    std::size_t total = 0;
    for (const Cell& cell : wax->cells) {
        checkPicture(cell.picture);
        total += cell.picture.pixels.size();
    }
    if (total > MaxPictureBytes) __builtin_trap();
    return 0;
}
