/*
 * Runs chooseColour over all 128 pairs of 16 foregrounds and 8 backgrounds and compares the
 * colours it leaves on the Screen with a fixed table.
 */
#include "ui/colour.h"

#include <gtest/gtest.h>

namespace gob {
namespace {

// The foreground chosen for every wanted foreground (columns) on every background (rows).
constexpr int Expected[8][16] = {
    {2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {1, 1, 4, 4, 4, 5, 6, 8, 8, 9, 10, 11, 14, 14, 14, 15},
    {1, 1, 4, 4, 4, 5, 6, 8, 8, 9, 10, 11, 14, 14, 14, 15},
    {1, 1, 2, 3, 7, 7, 7, 7, 10, 10, 10, 11, 12, 13, 14, 15},
    {1, 1, 2, 3, 7, 7, 7, 7, 10, 10, 10, 11, 12, 13, 14, 15},
    {1, 1, 2, 3, 4, 7, 7, 7, 8, 10, 10, 11, 12, 13, 14, 15},
    {1, 1, 4, 4, 4, 5, 6, 8, 8, 9, 10, 11, 12, 13, 14, 15},
};

TEST(ColourChooser, PicksTheReadableForegroundForEveryPair) {
    Screen screen;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            chooseColour(screen, fg, bg);
            // A foreground that would vanish gives way: 2 on background 2 becomes 4, and 7 on 7
            // becomes 8.
            EXPECT_EQ(screen.foreground(), Expected[bg][fg]) << "fg " << fg << " bg " << bg;
            // The background must stay as asked; only the foreground may be replaced.
            EXPECT_EQ(screen.background(), bg);
        }
    }
}

}  // namespace
}  // namespace gob
