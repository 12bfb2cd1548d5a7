// The line rules the three level passes share: blank trimming, upper-casing, keyword tests,
// saturating counters, and the block-comment rule of the level members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gob {

// A blank is the space character only; tabs and carriage returns are kept.
std::string_view trimLeadingBlanks(std::string_view text);
std::string_view trimTrailingBlanks(std::string_view text);
std::string_view trimBlanks(std::string_view text);

// `text` with the letters a to z upper-cased, written into `buffer` (reused across lines).
std::string_view upperInto(std::string& buffer, std::string_view text);

inline bool holds(std::string_view text, std::string_view key) {
    return text.find(key) != std::string_view::npos;
}

// counter += amount, held inside the 32-bit range.
void addSaturated(std::int32_t& counter, std::int64_t amount);

// Block comments ("/*" ... "*/") of one pass over a member; each pass has its own.
struct CommentState {
    std::int32_t commentDepth = 0;
    bool inComment = false;
};

// Applies one upper-cased line to the comment state. A line holding both marks is in a
// comment whatever else it holds; the line that opens a comment is in it, the line that
// closes one is not; a close without an open never takes the depth below 0.
void trackComments(CommentState& state, std::string_view line);

}  // namespace gob
