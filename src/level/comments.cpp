/*
 * Prepares level lines for matching, keeps counters within range and tracks nested block comments.
 * Trimming copies nothing, so its views last only as long as the caller's text. Comment depth
 * carries over from line to line, so lines must arrive in order.
 */
#include "level/comments.h"

#include <limits>

namespace gob {

std::string_view trimLeadingBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trimTrailingBlanks(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trimBlanks(std::string_view text) {
    return trimTrailingBlanks(trimLeadingBlanks(text));
}

// The returned view points into buffer and holds only until buffer next changes.
std::string_view upperInto(std::string& buffer, std::string_view text) {
    buffer.resize(text.size());
    char* __restrict out = buffer.data();
    const char* __restrict in = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The unsigned cast wraps bytes below 'a', so one compare checks both ends: 'A' gives 224
        // and stays.
        out[i] = static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 'a' - 'A' : 0));
    }
    return buffer;
}

void addSaturated(std::int32_t& counter, std::int64_t amount) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // amount itself may be any 64-bit value; clamp it first so the sum cannot overflow.
    if (amount > high - low) amount = high - low;
    // This bound spans the whole 32-bit range, so clamping never changes the saturated result.
    if (amount < low - high) amount = low - high;
    std::int64_t sum = counter + amount;
    if (sum > high) sum = high;
    if (sum < low) sum = low;
    counter = static_cast<std::int32_t>(sum);
}

void trackComments(CommentState& state, std::string_view line) {
    trackComments(state, holds(line, "/*"), holds(line, "*/"));
}

void trackComments(CommentState& state, bool opens, bool closes) {
    state.inComment = false;
    // Depth stays as it was, so a one-line comment does not affect the next line.
    if (opens && closes) {
        state.inComment = true;
    } else if (opens) {
        if (state.commentDepth < std::numeric_limits<std::int32_t>::max()) ++state.commentDepth;
    } else if (closes) {
        state.commentDepth = state.commentDepth > 0 ? state.commentDepth - 1 : 0;
    }
    // At depth 2, a closing line leaves 1 and still counts as comment.
    if (state.commentDepth > 0) state.inComment = true;
}

}  // namespace gob
