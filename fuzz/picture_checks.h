// What every decoded picture promises, whatever the bytes were: sizes within the caps, as many
// pixels as its sides say, a mask exactly where one is used. A broken promise traps.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/decode_limits.h"
#include "assets/picture.h"
#include "report/show_facts.h"

inline void checkPicture(const gob::assets::Picture& p) {
    using gob::assets::SeeThrough;
    if (p.width == 0 || p.height == 0 || p.width > gob::assets::MaxPictureSide ||
        p.height > gob::assets::MaxPictureSide)
        __builtin_trap();
    if (p.pixels.size() != std::size_t{p.width} * p.height) __builtin_trap();
    if ((p.seeThrough == SeeThrough::Mask) != !p.mask.empty()) __builtin_trap();
    if (!p.mask.empty() && p.mask.size() != p.pixels.size()) __builtin_trap();
}

// The facts of the same bytes agree with the decoder: they exist exactly when it decodes, and
// their JSON text can be made.
inline void checkFacts(std::string_view name, std::span<const std::uint8_t> bytes, bool decodes) {
    gob::Result<gob::report::Facts> facts = gob::report::pictureFacts(name, bytes);
    if (facts.ok() != decodes) __builtin_trap();
    if (facts && facts->dump().empty()) __builtin_trap();
    if (!facts && facts.error().message.empty()) __builtin_trap();
}
