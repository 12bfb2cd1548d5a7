// What every asset decoder's fuzz target checks after decoding: the facts `show` prints of
// the same bytes come out (or the same refusal), and their JSON is a valid document.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "report/show_facts.h"

inline void checkFacts(std::string_view name, std::span<const std::uint8_t> bytes, bool decoded) {
    const gob::Result<gob::report::Facts> facts = gob::report::soundFacts(name, bytes);
    if (facts.ok() != decoded) __builtin_trap();
    if (facts)
        (void)facts->dump(2);
    else if (facts.error().message.empty())
        __builtin_trap();
}
