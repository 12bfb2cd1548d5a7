// The exact test of a position that a level pass's prefilter picked, for a small keyword set
// whose keywords begin at the position (plain ones) or end two bytes after it with a colon:
// the low five bits of the byte there choose a slot (upper and lower case of a letter share
// them), and the slot's keywords, two at most, are compared with the sixteen bytes from
// Before bytes before the position on. No branch, and but one load that waits on another.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "archive/member_regions.h"
#include "base/simd.h"
#include "level/accel/byte_masks.h"

#if GOB_SSE2

namespace gob {

// A keyword of the set: its bytes (letters in upper case), whether it ends in the colon two
// after the position, and the bit the test sets for it.
struct ProbeKey {
    std::string_view text;
    bool endsAtColon = false;
    unsigned bit = 0;
};

class KeywordProbes {
  public:
    // The bytes compared: from Before before the position to After after it.
    static constexpr std::size_t Before = 6;
    static constexpr std::size_t After = 10;
    static_assert(After <= RegionPadding, "a probe's reads stay in the region's padding");

    template <std::size_t N>
    constexpr explicit KeywordProbes(const std::array<ProbeKey, N>& keys) {
        for (const ProbeKey& key : keys) add(key);
    }

    // The bits of the keywords at p, which has Before readable bytes before it and After
    // from it on.
    std::uint32_t at(const char* p) const {
        const Slot& slot = slots_[static_cast<unsigned char>(*p) % Slots];
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - Before));
        return match(slot[0], bytes) | match(slot[1], bytes);
    }

  private:
    static constexpr std::size_t Slots = 32;

    struct Probe {
        FoldedSpan span{};      // the keyword where the sixteen compared bytes hold it
        std::uint32_t bit = 0;  // 0 in an empty probe, which matches anything
    };
    using Slot = std::array<Probe, 2>;

    static std::uint32_t match(const Probe& probe, __m128i bytes) {
        return probe.bit & (0u - static_cast<std::uint32_t>(probe.span.matches(bytes)));
    }

    static constexpr Probe probeOf(const ProbeKey& key) {
        const std::size_t size = key.text.size();
        if (size < 2 || size > (key.endsAtColon ? Before + 3 : After) || key.bit >= 32)
            throw "a keyword the probe does not hold";
        return {foldedSpan(key.text, key.endsAtColon ? Before + 3 - size : Before),
                std::uint32_t{1} << key.bit};
    }

    constexpr void add(const ProbeKey& key) {
        const std::size_t at = key.endsAtColon ? key.text.size() - 3 : 0;
        for (Probe& probe : slots_[static_cast<unsigned char>(key.text[at]) % Slots]) {
            if (probe.bit == 0) {
                probe = probeOf(key);
                return;
            }
        }
        throw "three keywords in one slot";
    }

    std::array<Slot, Slots> slots_{};
};

}  // namespace gob

#endif
