/*
 * Draws a level's statistics at fixed screen positions, then runs the level menu over them.
 * drawLevelInfo only draws; showLevelInfo calls it, opens the selection box and returns the box's
 * result for the caller to act on. The left column is built as a table of rows, while the
 * difficulty and header lines share some of those rows further right. A current level outside the
 * catalogue is allowed: its name and title are then left out.
 */
#include "screens/level_info_screen.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "ui/colour.h"
#include "screens/level_screens.h"
#include "ui/selection_box.h"

namespace gob {
namespace {

constexpr int HeaderFg = 7, LevelLineFg = 9, StatsFg = 2, DifficultyFg = 6, EditorFg = 4;
constexpr int MenuFg = 7;
constexpr int CountWidth = 4;
constexpr int LevelNameWidth = 10;
constexpr int SideColumn = 25;  // difficulty and editor lines

// Fills up with spaces but does not shorten: "ABC" at width 10 gets seven spaces, and a longer
// text comes back whole.
std::string padded(std::string_view text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

std::string count(std::int32_t value) {
    return formatRight(value, CountWidth);
}

// One row of the statistics column: a 13-character label and its value from column 14.
struct StatRow {
    int row;
    // A view, not a copy, so it must refer to text that outlives the row, as the string literals
    // in statRows do.
    std::string_view label;
    std::string value;
};

// Rows 12 and 22 are skipped to leave blank lines between the groups. A 13-character label and a
// 4-character count end at column 17, clear of the side column at 25; a wider value must keep to
// that gap.
std::vector<StatRow> statRows(const LevelStats& s) {
    const LevelGeometry& g = s.geometry();
    return {
        {5, "Textures    :", count(s.textureCount)},
        {6, "Sectors     :", count(s.sectorCount)},
        {7, "Vertices    :", count(g.vertices)},
        {8, "Walls       :", count(g.walls)},
        {9, "Layers      :", formatRight(g.minLayer, 3) + " - " + formatRight(g.maxLayer, 2)},
        {10, "Walls/Sector:", ratioText(g.walls, s.sectorCount)},
        {11, "Max Wall/Sec:", count(g.maxWallsPerSector)},
        {13, "Objects     :", count(s.objectCount)},
        {14, "3D Objects  :", count(s.podCount)},
        {15, "Frames      :", count(s.frameCount)},
        {16, "Sprites     :", count(s.spriteCount)},
        {17, "Sounds      :", count(s.soundCount)},
        {18, "Generators  :", count(s.generatorCount)},
        {19, "Multi-Logic :", count(s.multiLogicCount)},
        // 0xEF, the acute accent of the screen's code page, stands in for the apostrophe.
        {20, "VUE\xEFs       :", count(s.vueCount)},
        {21, "Obj/Sector  :", ratioText(s.objectCount, s.sectorCount)},
        {23, "INF Items   :", count(s.infItemCount)},
        {24, "INF/Sector  :", ratioText(s.infItemCount, s.sectorCount)},
    };
}

// "Editor : " and the header text, cut to the rest of the row.
void drawHeaderText(Screen& screen, int row, std::string_view label, std::string_view text) {
    screen.locate(row, SideColumn);
    screen.write(label);
    writeArchiveText(screen, text);
}

}  // namespace

void drawLevelInfo(Screen& screen, const ScreenSession& session) {
    const LevelStats& s = session.stats;
    const UiSettings& ui = session.ui;
    // Levels count from 1. The catalogue is asked for a name or title only when this holds, so an
    // unknown level leaves "LEVEL: " with nothing after it.
    const bool known = session.catalogue.levelCount() >= s.currentLevel && s.currentLevel >= 1;

    // The colour is set before clearing, so that the clear happens with the screen background
    // current.
    screen.setColour(HeaderFg, ui.screenBackground);
    screen.clear();
    screen.write("   ***  General Level Info  ***");
    screen.locate(1, 43);
    writeInRow(screen, "Levelsize: " + formatThousands(s.levelSize));

    chooseColour(screen, LevelLineFg, ui.textBackground);
    screen.locate(3, 1);
    screen.write("LEVEL: ");
    if (known) {
        // Padding the name to 10 characters lines up the colon and the title for names of up to
        // that length.
        writeArchiveText(screen, padded(session.catalogue.name(s.currentLevel), LevelNameWidth));
        screen.write(": ");
        writeArchiveText(screen, session.catalogue.title(s.currentLevel));
    }

    // Every row is placed, so a long value can never push the column down the screen.
    chooseColour(screen, StatsFg, ui.textBackground);
    for (const StatRow& r : statRows(s)) {
        screen.locate(r.row, 1);
        writeInRow(screen, std::string(r.label) + r.value);
    }

    // Row 9 also holds the "Layers" statistic, and rows 5 to 7 below hold others. These lines are
    // drawn after the column and start at SideColumn, so both fit on one row.
    chooseColour(screen, DifficultyFg, ui.textBackground);
    screen.locate(9, SideColumn);
    writeInRow(screen, "Difficulty Settings: " + s.difficultySettings);

    chooseColour(screen, EditorFg, ui.textBackground);
    drawHeaderText(screen, 5, "Editor : ", s.editorText);
    drawHeaderText(screen, 6, "Gentime: ", s.gentimeText);
    drawHeaderText(screen, 7, "Author : ", s.authorText);
    // Leaves the menu colour set for whatever the caller draws next.
    chooseColour(screen, MenuFg, ui.textBackground);
}

int showLevelInfo(Console& console, ScreenSession& session) {
    Screen& screen = console.screen();
    drawLevelInfo(screen, session);
    const std::vector<std::string> items(LevelMenuEntries.begin(), LevelMenuEntries.end());
    const std::int32_t level = session.stats.currentLevel;
    // The same range test as in drawLevelInfo; an unknown level gives the box an empty title
    // instead of a catalogue lookup.
    const std::string title = level >= 1 && level <= session.catalogue.levelCount()
                                  ? session.catalogue.name(level)
                                  : std::string();
    const int result =
        selectionBox(console, title, items, LevelMenuGeometry, &session.ui.fastLoadKey);
    // Set again after the box, so the caller gets the menu colour whatever the box drew with.
    chooseColour(screen, MenuFg, session.ui.textBackground);
    return result;
}

}  // namespace gob
