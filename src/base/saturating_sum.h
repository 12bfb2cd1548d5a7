// Sums of counters for report totals: added in 64 bits and saturated to the 32-bit range, so
// a total never wraps on hostile input.
#pragma once

#include <algorithm>
#include <array>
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

// The totals of a column of rows of N counters (a row per logic, a counter per difficulty):
// each of the N summed in 64 bits and saturated when read, as saturatingTotal sums a list.
// The one rule of every report's TOTAL row, on the screens and in gobreport.
template <std::size_t N>
class ColumnTotal {
  public:
    using Row = std::array<std::int32_t, N>;
    // Adds the row and gives it back, so a row is drawn and counted in one step.
    const Row& add(const Row& row) {
        for (std::size_t i = 0; i < N; ++i) sums_[i] += row[i];
        return row;
    }
    Row value() const {
        Row total{};
        for (std::size_t i = 0; i < N; ++i) total[i] = saturate32(sums_[i]);
        return total;
    }

  private:
    std::array<std::int64_t, N> sums_{};
};

}  // namespace gob
