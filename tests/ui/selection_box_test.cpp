/*
 * Feeds scripted keys to selectionBox and checks both its result and the box it leaves on the
 * screen. A positive result is the number of the chosen entry, counted from 1; 0 means the box was
 * left without a choice, and negative values stand for other command keys. The keys must be queued
 * before the call, since the box runs until one of them ends it. The box is not erased on return,
 * which lets the tests inspect its cells afterwards.
 */
#include "ui/selection_box.h"

#include <gtest/gtest.h>

namespace gob {
namespace {

std::vector<std::string> numberedItems(int count) {
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i) items.push_back("Item " + std::to_string(i));
    return items;
}

// The entry text shown on a row of the main menu's box (columns 52 to 75).
std::string entryOnRow(const Screen& screen, int row) {
    // Column 52 is index 51 in the row's text.
    std::string text = screen.rowText(row).substr(51, 24);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Looks only at the first cell of the entry, in column 52.
bool highlighted(const Screen& screen, int row) {
    return screen.cell(row, 52).fg == 1 && screen.cell(row, 52).bg == 7;
}

TEST(SelectionBox, DrawsFrameTitleAndEntries) {
    ScriptedConsole console{keys::Enter};
    std::vector<std::string> items{"Abort", "Change Filename", "Overwrite"};
    EXPECT_EQ(selectionBox(console, "TEST.GOB", items, MainMenuGeometry), 1);
    const Screen& s = console.screen();
    // Title bar: corners and shading in black on light grey, title centred from column 60.
    EXPECT_EQ(s.cell(7, 50).ch, 0xC9);
    EXPECT_EQ(s.cell(7, 51).ch, 0xB0);
    EXPECT_EQ(s.cell(7, 51).fg, 0);
    EXPECT_EQ(s.cell(7, 51).bg, 7);
    EXPECT_EQ(s.cell(7, 77).ch, 0xBB);
    // Eight characters from index 59 are columns 60 to 67.
    EXPECT_EQ(s.rowText(7).substr(59, 8), "TEST.GOB");
    EXPECT_EQ(s.cell(7, 60).fg, 7);
    EXPECT_EQ(s.cell(7, 60).bg, 1);
    // Frame rows 8 to 24, columns 50 to 77.
    EXPECT_EQ(s.cell(8, 50).ch, 0xC9);
    // The frame has its own top edge on row 8, directly below the title bar.
    EXPECT_EQ(s.cell(8, 60).ch, 0xCD);
    EXPECT_EQ(s.cell(15, 50).ch, 0xBA);
    EXPECT_EQ(s.cell(15, 77).ch, 0xBA);
    EXPECT_EQ(s.cell(24, 50).ch, 0xC8);
    EXPECT_EQ(s.cell(24, 77).ch, 0xBC);
    EXPECT_EQ(s.cell(24, 78).ch, ' ');
    // Entries, the first highlighted; rows below the last entry stay blank.
    EXPECT_EQ(entryOnRow(s, 9), "Abort");
    EXPECT_TRUE(highlighted(s, 9));
    EXPECT_EQ(entryOnRow(s, 10), "Change Filename");
    EXPECT_FALSE(highlighted(s, 10));
    EXPECT_EQ(entryOnRow(s, 12), "");
    // On return: highlight colour, cursor at column 1 below the highlighted entry.
    EXPECT_EQ(s.foreground(), 1);
    EXPECT_EQ(s.background(), 7);
    EXPECT_EQ(s.cursorRow(), 10);
    EXPECT_EQ(s.cursorCol(), 1);
}

TEST(SelectionBox, TitlePlacementRoundsHalvesToEven) {
    // The expected columns come from taking the rounded half of the title length from the middle
    // of the box. For seven letters that is 50 + 28/2 - 4 + 1 = 61. For five it is 50 + 14 - 2 + 1
    // = 63, where rounding 2.5 up would give 62.
    const struct { const char* title; BoxGeometry g; int col; } cases[] = {
        {"ABCDEFGH", {50, 26, 7, 13}, 60},
        {"ABCDEFG", {50, 28, 14, 6}, 61},   // round(3.5) = 4
        {"ABCDE", {50, 28, 14, 6}, 63},     // round(2.5) = 2
    };
    for (const auto& c : cases) {
        ScriptedConsole console{keys::Esc};
        selectionBox(console, c.title, numberedItems(3), c.g);
        EXPECT_EQ(console.screen().cell(c.g.top, c.col).ch, static_cast<std::uint8_t>(c.title[0])) << c.title;
        // Shading right before the first letter shows that the title has no blank in front of it.
        EXPECT_EQ(console.screen().cell(c.g.top, c.col - 1).ch, 0xB0) << c.title;
    }
}

TEST(SelectionBox, WindowScrollsOnlyAtItsEdges) {
    ScriptedConsole console;
    // The window has 15 rows, 9 to 23, so 14 steps take the highlight to the last row without
    // scrolling.
    for (int i = 0; i < 14; ++i) console.push(keys::Down);
    console.push(keys::Enter);
    EXPECT_EQ(selectionBox(console, "T", numberedItems(20), MainMenuGeometry), 15);
    EXPECT_EQ(entryOnRow(console.screen(), 9), "Item 1");
    EXPECT_TRUE(highlighted(console.screen(), 23));

    ScriptedConsole scrolled;
    // One step more scrolls by a single entry: items 2 to 16 show and the highlight stays on row
    // 23.
    for (int i = 0; i < 15; ++i) scrolled.push(keys::Down);
    scrolled.push(keys::Enter);
    EXPECT_EQ(selectionBox(scrolled, "T", numberedItems(20), MainMenuGeometry), 16);
    EXPECT_EQ(entryOnRow(scrolled.screen(), 9), "Item 2");
    EXPECT_EQ(entryOnRow(scrolled.screen(), 23), "Item 16");
    EXPECT_TRUE(highlighted(scrolled.screen(), 23));

    // Back up: the highlight moves within the window until it reaches the first row, then scrolls.
    ScriptedConsole back;
    for (int i = 0; i < 15; ++i) back.push(keys::Down);
    // The first 14 steps up take the highlight from row 23 to row 9, on Item 2; the 15th scrolls
    // Item 1 into view.
    for (int i = 0; i < 15; ++i) back.push(keys::Up);
    back.push(keys::Enter);
    EXPECT_EQ(selectionBox(back, "T", numberedItems(20), MainMenuGeometry), 1);
    EXPECT_EQ(entryOnRow(back.screen(), 9), "Item 1");
    EXPECT_TRUE(highlighted(back.screen(), 9));
    EXPECT_FALSE(highlighted(back.screen(), 10));
}

TEST(SelectionBox, ResultKeys) {
    // F picks the entry as Enter does but also sets the fast flag. The letter keys work in either
    // case where both are listed, and the negative results do not depend on the highlighted entry.
    const struct { Key key; int result; bool fast; } cases[] = {
        {keys::Enter, 2, false},          {keys::Space, 2, false},          {keys::Right, 2, false},
        {keys::Esc, 0, false},            {keys::Left, 0, false},           {keys::plain('F'), 2, true},
        {keys::plain('f'), 2, true},      {keys::plain('V'), -1, false},    {keys::plain('v'), -1, false},
        {keys::plain('e'), -2, false},    {keys::plain('S'), -3, false},    {keys::plain('s'), -3, false},
        {keys::plain('1'), -4, false},    {keys::plain('2'), -5, false},
    };
    for (const auto& c : cases) {
        // Down comes first so that a pick returns 2, which cannot be confused with the entry
        // highlighted at the start.
        ScriptedConsole console{keys::Down, c.key};
        bool fast = false;
        EXPECT_EQ(selectionBox(console, "T", numberedItems(3), MainMenuGeometry, &fast), c.result)
            << int(c.key.code) << "/" << int(c.key.scan);
        EXPECT_EQ(fast, c.fast);
        // No wait beyond the two scripted keys: the second key itself ended the box.
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
}

TEST(SelectionBox, IgnoresOtherKeysAndMovesPastNoEnd) {
    // Up on the first entry does nothing, and the next three keys are ignored. Two of the four
    // Downs reach entry 3 and the other two have no effect, so F returns 3.
    ScriptedConsole console{keys::Up,          keys::plain('x'), keys::PageDown, keys::function(1),
                            keys::Down,        keys::Down,       keys::Down,     keys::Down,
                            keys::plain('F')};
    bool fast = false;
    EXPECT_EQ(selectionBox(console, "T", numberedItems(3), MainMenuGeometry, &fast), 3);
    EXPECT_TRUE(fast);
    EXPECT_EQ(entryOnRow(console.screen(), 12), "");
}

TEST(SelectionBox, CutsLongEntriesAndShowsControlBytesAsGlyphs) {
    ScriptedConsole console{keys::Enter};
    // The second entry holds a form feed and a line feed, which Screen::write would obey by
    // clearing or moving on; in a box they must appear as cells.
    std::vector<std::string> items{std::string(40, 'L'), std::string("A\x1b\x0c\nB")};
    selectionBox(console, "T", items, MainMenuGeometry);
    const Screen& s = console.screen();
    // 25 characters fill columns 52 to 76, right up to the frame in column 77, which must survive.
    EXPECT_EQ(s.rowText(9).substr(51, 25), std::string(25, 'L'));
    EXPECT_EQ(s.cell(9, 77).ch, 0xBA);
    EXPECT_EQ(s.rowText(10).substr(51, 5), std::string("A\x1b\x0c\nB"));
    EXPECT_EQ(s.cell(8, 50).ch, 0xC9);  // nothing cleared or scrolled
}

}  // namespace
}  // namespace gob
