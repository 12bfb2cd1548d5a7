/*
 * Searches a line for both comment marks; the inline overload applies them.
 */
#include "level/block_comment.h"

#include "level/line_rules.h"

namespace gob {

void trackComments(CommentState& state, std::string_view line) {
    trackComments(state, holds(line, "/*"), holds(line, "*/"));
}

}  // namespace gob
