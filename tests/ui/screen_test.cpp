#include "ui/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gob {
namespace {

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Numbers rows 1 to 24 so that scrolling shows: row r starts with the letter 'a' + r - 1.
void fillRows(Screen& s) {
    for (int r = 1; r <= 24; ++r) s.writeAt(r, 1, std::string(1, static_cast<char>('a' + r - 1)));
    s.writeAt(25, 1, "Z");
}

struct RowText {
    int row;
    std::string text;  // the row with trailing blanks removed
};

struct Case {
    const char* name;
    std::function<void(Screen&)> run;
    int row;
    int col;
    std::vector<RowText> rows;
    int bells = 0;
};

TEST(Screen, WritingRules) {
    const std::vector<Case> cases = {
        {"text advances the cursor", [](Screen& s) { s.write("abc"); }, 1, 4, {{1, "abc"}}},
        {"81st character goes to the next row",
         [](Screen& s) { s.write(repeat('x', 80) + "y"); }, 2, 2,
         {{1, repeat('x', 80)}, {2, "y"}}},
        {"80 characters then a line end make one row",
         [](Screen& s) { s.writeLine(repeat('x', 80)); }, 2, 1, {{1, repeat('x', 80)}, {2, ""}}},
        {"80 characters on row 25 do not scroll",
         [](Screen& s) { fillRows(s); s.writeAt(25, 1, repeat('q', 80)); }, 25, 80,
         {{1, "a"}, {25, repeat('q', 80)}}},
        {"past column 80 on row 25 scrolls and goes on at row 24",
         [](Screen& s) { fillRows(s); s.writeAt(25, 79, "qrs"); }, 24, 2,
         {{1, "b"}, {23, "x"}, {24, "s"}, {25, "Z" + repeat(' ', 77) + "qr"}}},
        {"line end from row 24 scrolls rows 1-24",
         [](Screen& s) { fillRows(s); s.locate(24, 5); s.lineEnd(); }, 24, 1,
         {{1, "b"}, {23, "x"}, {24, ""}, {25, "Z"}}},
        {"line end from row 25 scrolls and leaves the cursor on row 24",
         [](Screen& s) { fillRows(s); s.locate(25, 3); s.write("\n"); }, 24, 1,
         {{1, "b"}, {24, ""}, {25, "Z"}}},
        {"CR and LF end the line", [](Screen& s) { s.write("ab\rcd\nef"); }, 3, 3,
         {{1, "ab"}, {2, "cd"}, {3, "ef"}}},
        {"tab goes to the next column 8k+1", [](Screen& s) { s.write("ab\tc"); }, 1, 10,
         {{1, "ab      c"}}},
        {"tab at a tab stop writes a full run", [](Screen& s) { s.write("12345678\tc"); }, 1, 18,
         {{1, "12345678        c"}}},
        {"tab on column 80 writes one blank and wraps later",
         [](Screen& s) { s.write(repeat('x', 79) + "\tc"); }, 2, 2,
         {{1, repeat('x', 79)}, {2, "c"}}},
        {"bell is counted and draws nothing", [](Screen& s) { s.write("a\a\ab"); }, 1, 3,
         {{1, "ab"}}, 2},
        {"11 homes the cursor", [](Screen& s) { s.write("abc\v" "X"); }, 1, 2, {{1, "Xbc"}}},
        {"12 blanks rows 1-24 and homes",
         [](Screen& s) { fillRows(s); s.locate(10, 10); s.write("\f"); }, 1, 1,
         {{1, ""}, {24, ""}, {25, "Z"}}},
        {"28-31 move the cursor", [](Screen& s) { s.locate(5, 5); s.write("\x1c\x1c\x1f\x1d\x1e\x1e"); },
         4, 6, {}},
        {"cursor moves stop at the edges",
         [](Screen& s) { s.write("\x1d\x1e"); s.locate(24, 80); s.write("\x1c\x1f"); }, 24, 80,
         {}},
        {"other control bytes are drawn as glyphs",
         [](Screen& s) { s.write(std::string("\x00\x01\x1b\x7f\xff", 5)); }, 1, 6,
         {{1, std::string("\x00\x01\x1b\x7f\xff", 5)}}},
        {"placement is clamped", [](Screen& s) { s.locate(30, 90); }, 25, 80, {}},
        {"zones: to the next zone start",
         [](Screen& s) { s.write("ab"); s.nextZone(); s.write("c"); s.nextZone(); s.write("d"); },
         1, 30, {{1, "ab            c             d"}}},
        {"zones: a zone start moves on to the next one",
         [](Screen& s) { s.locate(1, 15); s.nextZone(); }, 1, 29, {}},
        {"zones: none left ends the line",
         [](Screen& s) { s.locate(3, 71); s.nextZone(); }, 4, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        c.run(s);
        EXPECT_EQ(s.cursorRow(), c.row);
        EXPECT_EQ(s.cursorCol(), c.col);
        for (const RowText& r : c.rows) EXPECT_EQ(s.rowTextTrimmed(r.row), r.text) << "row " << r.row;
        EXPECT_EQ(s.bellCount(), c.bells);
    }
}

TEST(Screen, ColoursOfWritingClearingAndScrolling) {
    Screen s;
    s.setColour(14, 1);
    s.clear();
    EXPECT_EQ(s.cell(25, 80), (Cell{' ', 14, 1}));
    s.setColour(15, 4);
    s.writeAt(24, 1, "a\tb");
    EXPECT_EQ(s.cell(24, 1), (Cell{'a', 15, 4}));
    EXPECT_EQ(s.cell(24, 5), (Cell{' ', 15, 4}));  // tab blanks are written
    EXPECT_EQ(s.cell(24, 10), (Cell{' ', 14, 1}));
    s.setColour(2, 3);
    s.lineEnd();  // scrolls: the new row 24 is blank in the current colours
    EXPECT_EQ(s.cell(23, 1), (Cell{'a', 15, 4}));
    EXPECT_EQ(s.cell(24, 40), (Cell{' ', 2, 3}));
    EXPECT_EQ(s.cell(25, 1), (Cell{' ', 14, 1}));
    s.write("\f");
    EXPECT_EQ(s.cell(23, 1), (Cell{' ', 2, 3}));
    EXPECT_EQ(s.cell(25, 1), (Cell{' ', 14, 1}));
}

TEST(Screen, VersionChangesWithEveryChange) {
    Screen s;
    auto v = s.version();
    s.write("a");
    EXPECT_GT(s.version(), v);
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
    EXPECT_EQ(s.textUtf8(), "╔═╗ ☺ café" + repeat('\n', 25));
}

}  // namespace
}  // namespace gob
