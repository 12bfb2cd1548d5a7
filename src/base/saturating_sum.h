// Sums of counters for report totals: added in 64 bits and saturated to the 32-bit range, so
// a total never wraps on hostile input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gob {

inline std::int32_t saturate32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

template <class Counts>
std::int32_t saturatingTotal(const Counts& counts) {
    std::int64_t sum = 0;
    for (std::int32_t n : counts) sum += n;
    return saturate32(sum);
}

}  // namespace gob
