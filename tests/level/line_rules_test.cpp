/*
 * Checks the small rules that the line scanners share: following block comments from line to line,
 * trimming blanks, and adding to 32-bit counters without wrapping. Comment state is carried
 * through a sequence of lines, while the other rules are checked by single calls.
 */
#include "level/line_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gob {
namespace {

struct CommentCase {
    std::vector<std::string_view> lines;
    std::vector<bool> inComment;  // expected after each line
};

TEST(TrackComments, OpeningClosingAndOneLineComments) {
    // Comments nest, so two opens need two closes. A line with both marks is itself a comment line
    // but leaves the depth alone, which is why NEXT is outside again.
    const std::vector<CommentCase> cases = {
        {{"A", "/* OPEN", "INSIDE", "CLOSE */", "AFTER"}, {false, true, true, false, false}},
        {{"X /* ONE LINE */ Y", "NEXT"}, {true, false}},
        {{"*/ /* BOTH IN EITHER ORDER", "NEXT"}, {true, false}},
        {{"/* A", "/* B", "*/", "STILL", "*/", "OUT"}, {true, true, true, true, false, false}},
        // A close without an open never takes the depth below zero.
        {{"*/", "*/", "/* OPEN", "INSIDE"}, {false, false, true, true}},
        {{"/* OPEN", "/* BOTH */ IN A COMMENT", "*/"}, {true, true, false}},
    };
    for (const CommentCase& c : cases) {
        CommentState state;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            trackComments(state, c.lines[i]);
            EXPECT_EQ(state.inComment, c.inComment[i]) << "line " << i << ": " << c.lines[i];
        }
    }
}

TEST(LineRules, BlanksAreSpacesOnlyAndCountersSaturate) {
    EXPECT_EQ(trimBlanks("  \tA B\r  "), "\tA B\r");
    EXPECT_EQ(trimBlanks("    "), "");
    std::int32_t counter = std::numeric_limits<std::int32_t>::max() - 1;
    addSaturated(counter, 5);
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
    // The amount is 64 bits wide, so one addition can cross the whole 32-bit range and must stop
    // at its lower end.
    addSaturated(counter, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace gob
