// The line rules the three level passes share: keyword tests, the comment test of a line and
// saturating counters. The block-comment rule is in block_comment.h; the keyword sets that
// find a pass's keywords in a line are in accel/keyword_sets.h.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "base/text.h"
#include "level/accel/keyword_sets.h"
#include "level/block_comment.h"

namespace gob {

inline bool holds(std::string_view text, std::string_view key) {
    return text.find(key) != std::string_view::npos;
}

// counter += amount, held inside the 32-bit range. Inline, with clamps the compiler makes
// into conditional moves: most counts of every pass go through it.
inline void addSaturated(std::int32_t& counter, std::int64_t amount) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // amount itself may be any 64-bit value; clamp it first so the sum cannot overflow.
    const std::int64_t step = std::clamp(amount, low - high, high - low);
    counter = static_cast<std::int32_t>(std::clamp(counter + step, low, high));
}

// trackComments for a line, false when the line is in a comment. Most lines hold neither
// mark outside any comment, and for them it is two tests.
inline bool outsideComments(CommentState& state, bool opens, bool closes) {
    if (!opens && !closes && state.commentDepth == 0) {
        state.inComment = false;
        return true;
    }
    trackComments(state, opens, closes);
    return !state.inComment;
}

// addSaturated(counter, 1) as one compare and one add: the count of one more line.
inline void countOne(std::int32_t& counter) {
    if (counter != std::numeric_limits<std::int32_t>::max()) ++counter;
}

}  // namespace gob
