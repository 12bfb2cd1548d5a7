// The block comments of the level members: "/*" opens one, "*/" closes it, and they nest.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace gob {

// Block comments ("/*" ... "*/") of one pass over a member; each pass has its own.
struct CommentState {
    std::int32_t commentDepth = 0;
    bool inComment = false;
};

// Applies one upper-cased line to the comment state. A line holding both marks is in a
// comment whatever else it holds; the line that opens a comment is in it, the line that
// closes one is not; a close without an open never takes the depth below 0.
void trackComments(CommentState& state, std::string_view line);
// The same rule, given which of the two marks the line holds. Inline: every line of every
// pass comes here, and most hold neither mark.
inline void trackComments(CommentState& state, bool opens, bool closes) {
    state.inComment = false;
    if (opens && closes) {
        state.inComment = true;
    } else if (opens) {
        if (state.commentDepth < std::numeric_limits<std::int32_t>::max()) ++state.commentDepth;
    } else if (closes) {
        state.commentDepth = state.commentDepth > 0 ? state.commentDepth - 1 : 0;
    }
    if (state.commentDepth > 0) state.inComment = true;
}

}  // namespace gob
