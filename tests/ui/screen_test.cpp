/*
 * Drives a Screen directly and reads back its cells, cursor, colours, bell count and version. The
 * cases cover plain text and control bytes, print zones, the colours that clearing and scrolling
 * leave behind, the change counter and the UTF-8 view. Two rules run through them: rows 1 to 24
 * scroll while row 25 stays put, and a full row does not wrap until something more is written.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gob {
namespace {

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

struct RowText {
    int row;
    std::string text;  // the row with trailing blanks removed
};

// Each case starts on a blank screen, or on one whose rows 1 to 24 begin with the letters
// "a" to "x" and row 25 with "Z" (so that scrolling shows), places the cursor and writes.
struct Case {
    const char* name;
    bool lettered;
    int row, col;
    std::string bytes;
    int wantRow, wantCol;
    // Only the rows listed here are compared.
    std::vector<RowText> rows;
    // Cases that leave this out also check that no bell was rung.
    int bells = 0;
};

const std::string X79 = repeat('x', 79), X80 = repeat('x', 80), Q80 = repeat('q', 80);

// The wrap after column 80 is held back: 80 characters on row 25 leave the cursor at column 80
// with no scroll. With "qrs" from column 79, q and r fill the row, then s scrolls rows 1 to 24 and
// lands on row 24, column 1. For the same reason a line end after 80 characters moves down one
// row, not two.
TEST(Screen, WritingRules) {
    // clang-format off
    const std::vector<Case> cases = {
        {"text advances the cursor", false, 1, 1, "abc", 1, 4, {{1, "abc"}}},
        {"81st character goes to the next row", false, 1, 1, X80 + "y", 2, 2, {{1, X80}, {2, "y"}}},
        {"80 characters and a line end make one row", false, 1, 1, X80 + "\r", 2, 1, {{2, ""}}},
        {"80 characters on row 25 do not scroll", true, 25, 1, Q80, 25, 80, {{1, "a"}, {25, Q80}}},
        {"past column 80 on row 25: scroll, on at row 24", true, 25, 79, "qrs", 24, 2,
            {{1, "b"}, {23, "x"}, {24, "s"}, {25, "Z" + repeat(' ', 77) + "qr"}}},
        {"line end on row 24 scrolls rows 1-24", true, 24, 5, "\n", 24, 1,
            {{1, "b"}, {23, "x"}, {24, ""}, {25, "Z"}}},
        {"line end on row 25 scrolls, cursor on row 24", true, 25, 3, "\r", 24, 1,
            {{1, "b"}, {24, ""}, {25, "Z"}}},
        {"CR and LF end the line", false, 1, 1, "ab\rcd\nef", 3, 3, {{1, "ab"}, {2, "cd"}, {3, "ef"}}},
        {"tab to the next column 8k+1", false, 1, 1, "ab\tc", 1, 10, {{1, "ab      c"}}},
        {"tab on a tab stop: a full run", false, 1, 9, "\tc", 1, 18, {{1, repeat(' ', 16) + "c"}}},
        {"tab on column 80: one blank", false, 1, 1, X79 + "\tc", 2, 2, {{1, X79}, {2, "c"}}},
        {"bell is counted, draws nothing", false, 1, 1, "a\a\ab", 1, 3, {{1, "ab"}}, 2},
        {"11 homes the cursor", false, 1, 1, "abc\vX", 1, 2, {{1, "Xbc"}}},
        {"12 blanks rows 1-24 and homes", true, 10, 10, "\f", 1, 1, {{1, ""}, {24, ""}, {25, "Z"}}},
        {"28-31 move the cursor", false, 5, 5, "\x1c\x1c\x1f\x1d\x1e\x1e", 4, 6, {}},
        {"cursor moves stop at the top left", false, 1, 1, "\x1d\x1e", 1, 1, {}},
        {"cursor moves stop at the right, above row 25", false, 24, 80, "\x1c\x1f", 24, 80, {}},
        {"other control bytes are glyphs", false, 1, 1, std::string("\0\x01\x1b\x7f\xff", 5), 1, 6,
            {{1, std::string("\0\x01\x1b\x7f\xff", 5)}}},
        {"placement is clamped", false, 30, 90, "", 25, 80, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        if (c.lettered) {
            // After one scroll each row shows the next letter, so row 1 reads "b" and row 23 reads
            // "x".
            for (int r = 1; r <= 24; ++r)
                s.writeAt(r, 1, std::string(1, static_cast<char>('a' + r - 1)));
            s.writeAt(25, 1, "Z");
        }
        s.locate(c.row, c.col);
        // Cursor bytes act in turn: from 5,5 two steps right, one down, one left and two up end at
        // 4,6.
        s.write(c.bytes);
        EXPECT_EQ(s.cursorRow(), c.wantRow);
        EXPECT_EQ(s.cursorCol(), c.wantCol);
        for (const RowText& r : c.rows) {
            EXPECT_EQ(s.rowTextTrimmed(r.row), r.text) << "row " << r.row;
        }
        EXPECT_EQ(s.bellCount(), c.bells);
    }
}

// Zones start at 1, 15, 29, ... 71; moving on writes blanks up to the next start strictly
// right of the cursor, or ends the line when none is left.
TEST(Screen, PrintZones) {
    struct ZoneCase {
        int col;
        int wantRow, wantCol;
    };
    const ZoneCase cases[] = {{1, 3, 15},  {3, 3, 15},  {14, 3, 15}, {15, 3, 29},
                              {57, 3, 71}, {70, 3, 71}, {71, 4, 1},  {80, 4, 1}};
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.col);
        Screen s;
        // A row full of x makes the blanks written by nextZone visible; on an empty row they could
        // not be told from untouched cells.
        s.writeAt(3, 1, repeat('x', 80));
        s.locate(3, c.col);
        s.nextZone();
        EXPECT_EQ(s.cursorRow(), c.wantRow);
        EXPECT_EQ(s.cursorCol(), c.wantCol);
        // From columns 71 and 80 the cursor goes to row 4, so there is no run of blanks to
        // measure.
        if (c.wantRow == 3) {
            const auto blanks = static_cast<std::size_t>(c.wantCol - c.col);
            // From column 57 the next start is 71, so the 14 cells from column 57 must be blank.
            EXPECT_EQ(s.rowText(3).substr(static_cast<std::size_t>(c.col - 1), blanks),
                      std::string(blanks, ' '));
        }
    }
    Screen s;
    s.write(repeat('x', 80));
    s.nextZone();  // after a full row the next zone is on the next row
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST(Screen, ColoursOfWritingClearingAndScrolling) {
    Screen s;
    s.setColour(14, 1);
    s.clear();
    // Clearing with clear() reaches row 25 too, unlike the form feed further down.
    EXPECT_EQ(s.cell(25, 80), (Cell{' ', 14, 1}));
    s.setColour(15, 4);
    // The tab fills columns 2 to 8 and b lands in column 9, so column 5 has the new colours and
    // column 10 keeps those of the clear.
    s.writeAt(24, 1, "a\tb");
    EXPECT_EQ(s.cell(24, 1), (Cell{'a', 15, 4}));
    EXPECT_EQ(s.cell(24, 5), (Cell{' ', 15, 4}));  // tab blanks are written
    EXPECT_EQ(s.cell(24, 10), (Cell{' ', 14, 1}));
    s.setColour(2, 3);
    s.lineEnd();  // scrolls: the new row 24 is blank in the current colours
    EXPECT_EQ(s.cell(23, 1), (Cell{'a', 15, 4}));
    EXPECT_EQ(s.cell(24, 40), (Cell{' ', 2, 3}));
    EXPECT_EQ(s.cell(25, 1), (Cell{' ', 14, 1}));
    // Form feed repaints rows 1 to 24 in the current colours and leaves row 25 as it was.
    s.write("\f");
    EXPECT_EQ(s.cell(23, 1), (Cell{' ', 2, 3}));
    EXPECT_EQ(s.cell(25, 1), (Cell{' ', 14, 1}));
}

TEST(Screen, VersionChangesWithEveryChange) {
    Screen s;
    auto v = s.version();
    s.write("a");
    EXPECT_GT(s.version(), v);
    // Read again before each step, so that every change has to raise the version by itself. Moving
    // the cursor counts although no cell changes.
    v = s.version();
    s.locate(2, 2);
    EXPECT_GT(s.version(), v);
    v = s.version();
    s.setCursorVisible(true);
    EXPECT_GT(s.version(), v);
}

TEST(Screen, RowsAsUtf8Glyphs) {
    Screen s;
    s.write("\xC9\xCD\xBB \x01 caf\x82");
    EXPECT_EQ(s.rowUtf8(1), "╔═╗ ☺ café");
    // Each of the 25 rows ends in a line feed, and the blank rows add nothing else.
    EXPECT_EQ(s.textUtf8(), "╔═╗ ☺ café" + repeat('\n', 25));
}

}  // namespace
}  // namespace gob
