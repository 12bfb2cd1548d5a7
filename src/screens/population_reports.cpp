/*
 * Lays out the four population reports as tables of Easy, Medium and Hard counts, one row per
 * logic number. The draw functions take their counts from LevelStats and write them to the Screen;
 * the show functions add the wait for a key. Enemy logics and generators place each block by row
 * and column and sum the totals on the way. Weapons and keys run down from the cursor instead, so
 * they need it at the top left when they start.
 */
#include "screens/population_reports.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/format.h"
#include "base/vocabulary.h"
#include "base/saturating_sum.h"
#include "ui/colour.h"
#include "screens/level_screens.h"

namespace gob {
namespace {

constexpr int NameFg = 3, CountFg = 6, RowEndFg = 7;
// Three counts of this width make a block of 12 columns. With the bar that is 15, which fits the
// 16 columns from one block column to the next.
constexpr int CountWidth = 4;
constexpr int NameCellWidth = 11;  // then the colon
constexpr int TotalRow = 25;
constexpr int FirstLogicRow = 3;
constexpr std::string_view Bar = "  |";
constexpr std::string_view TotalLabel = "TOTAL      :";

// Block columns of the enemy logics and generators reports.
constexpr int PlacedCol = 14, MaxAliveCol = 30, NumTerminateCol = 46, LastCol = 62;

using Triple = DifficultyCounts;

// Adds in 64 bits, where two 32-bit values cannot overflow, and only then brings the sum back into
// the 32-bit range.
std::int32_t saturatedSum(std::int32_t a, std::int32_t b) {
    return saturate32(static_cast<std::int64_t>(a) + b);
}

// Easy, Medium and Hard side by side, each right-aligned in four columns.
std::string block(const Triple& v) {
    std::string text;
    for (std::int32_t n : v) text += formatRight(n, CountWidth);
    return text;
}

// The cell is 12 characters with its colon, so it fills columns 1 to 12 and leaves column 13 blank
// before PlacedCol. A name longer than 11 is not cut and would push the colon to the right.
std::string nameCell(int logic) {
    std::string cell(LogicNames[static_cast<std::size_t>(logic)]);
    if (cell.size() < NameCellWidth) cell.append(NameCellWidth - cell.size(), ' ');
    return cell + ":";
}

// The totals of the four blocks of three columns, summed as the rows are drawn.
using ColumnTotals = std::array<ColumnTotal<DifficultyCount>, 4>;

// A block at column 14 covers 14 to 25 and its bar 26 to 28, just short of the next block at 30.
// The text goes through writeInRow, so it cannot pass column 80.
void writeBlockAt(Screen& screen, int row, int col, const Triple& v, bool withBar) {
    screen.locate(row, col);
    writeInRow(screen, block(v) + std::string(withBar ? Bar : ""));
}

Triple placed(const LevelStats& s, int logic) {
    return s.logicCounts[static_cast<std::size_t>(logic)];
}

// Placed objects plus a generator statistic, per difficulty.
Triple placedPlus(const LevelStats& s, int logic, int stat) {
    // Works on a copy of the placed counts, so the statistics stay as they are. The generator
    // figures are indexed by statistic, then difficulty, then logic.
    Triple v = placed(s, logic);
    for (std::size_t d = 0; d < v.size(); ++d) {
        v[d] = saturatedSum(
            v[d],
            s.generatorStats[static_cast<std::size_t>(stat)][d][static_cast<std::size_t>(logic)]);
    }
    return v;
}

// Name cell and block on one row, then a line end (the weapons and keys reports).
void writeListRow(Screen& screen, const LevelStats& s, int logic) {
    writeInRow(screen, nameCell(logic) + block(placed(s, logic)));
    screen.lineEnd();
}

}  // namespace

// Draws between one and four blocks per logic: the placed objects, the two sums with the generator
// figures if the level has generators, and the multiple logics if it has such objects. The
// heading, the rows and the TOTAL row test the same two flags, so they must change together.
void drawEnemyLogics(Screen& screen, const LevelStats& s, int tb) {
    const bool generators = s.generatorCount != 0;
    const bool multi = s.multiLogicCount != 0;
    screen.writeLine(std::string(12, ' ') + " Easy Med Hard");
    // The multiple logics block takes the first free place: column 30 without generators, column
    // 62 when the two generator blocks stand in between.
    int multiCol = MaxAliveCol;
    if (generators) {
        screen.locate(1, 31);
        screen.writeLine("+Max_Alive");
        screen.locate(1, 45);
        screen.writeLine("+Num_Terminate");
        multiCol = LastCol;
    }
    if (multi) {
        screen.locate(1, multiCol + 1);
        screen.write("Multi-Logics");
    }

    // Entry 0 sums the placed objects, 1 and 2 the generator sums and 3 the multiple logics. The
    // add call that feeds a total also yields the block for the row, so a block that is not drawn
    // is not summed either.
    ColumnTotals totals;
    for (int i = 0; i < EnemyLogicCount; ++i) {
        // Logic 0 stands on row 3. With the totals on row 25, rows 3 to 24 have space for 22
        // logics.
        const int row = FirstLogicRow + i;
        chooseColour(screen, NameFg, tb);
        screen.locate(row, 1);
        screen.write(nameCell(i));
        chooseColour(screen, CountFg, tb);
        writeBlockAt(screen, row, PlacedCol, totals[0].add(placed(s, i)), true);
        if (generators) {
            writeBlockAt(screen, row, MaxAliveCol, totals[1].add(placedPlus(s, i, MaxAliveStat)),
                         true);
            writeBlockAt(screen, row, NumTerminateCol,
                         totals[2].add(placedPlus(s, i, NumTerminateStat)), true);
        }
        if (multi)
            writeBlockAt(screen, row, multiCol, totals[3].add(s.multiLogicCountsOf(i)), true);
        // After the last logic this colour stays set, and the TOTAL row is written in it.
        chooseColour(screen, RowEndFg, tb);
    }

    // The bottom row is written without a line end, which could scroll the table up.
    screen.locate(TotalRow, 1);
    screen.write(TotalLabel);
    writeBlockAt(screen, TotalRow, PlacedCol, totals[0].value(), true);
    if (generators) {
        writeBlockAt(screen, TotalRow, MaxAliveCol, totals[1].value(), true);
        writeBlockAt(screen, TotalRow, NumTerminateCol, totals[2].value(), true);
    }
    if (multi) writeBlockAt(screen, TotalRow, multiCol, totals[3].value(), true);
}

// Shows what the generators alone contribute, with no placed objects added in. All four blocks are
// drawn even when the counts are zero, unlike in drawEnemyLogics.
void drawGenerators(Screen& screen, const LevelStats& s, int tb) {
    screen.locate(1, 16);
    screen.writeLine("Generators");
    screen.locate(1, 33);
    screen.writeLine("Max_Alive");
    screen.locate(1, 47);
    screen.writeLine("Num_Terminate");
    screen.locate(1, 65);
    screen.writeLine("Eternals");

    // Indexed by the statistic's number, so the order here must match that of the statistics and
    // of the headings above.
    constexpr std::array<int, 4> Columns = {PlacedCol, MaxAliveCol, NumTerminateCol, LastCol};
    ColumnTotals totals;
    for (int i = 0; i < EnemyLogicCount; ++i) {
        const int row = FirstLogicRow + i;
        chooseColour(screen, NameFg, tb);
        screen.locate(row, 1);
        // The bar is overwritten by the first count; only the blank in column 13 stays.
        screen.write(nameCell(i) + std::string(Bar));
        chooseColour(screen, CountFg, tb);
        for (int stat = 0; stat < GeneratorStatCount; ++stat) {
            // The bar separates a block from its neighbour; the eternals block goes without one.
            writeBlockAt(screen, row, Columns[static_cast<std::size_t>(stat)],
                         totals[static_cast<std::size_t>(stat)].add(s.generatorCountsOf(stat, i)),
                         stat != EternalStat);
        }
        chooseColour(screen, RowEndFg, tb);
    }

    screen.locate(TotalRow, 1);
    screen.write(TotalLabel);
    for (int stat = 0; stat < GeneratorStatCount; ++stat) {
        writeBlockAt(screen, TotalRow, Columns[static_cast<std::size_t>(stat)],
                     totals[static_cast<std::size_t>(stat)].value(), stat != EternalStat);
    }
}

void drawWeapons(Screen& screen, const LevelStats& s, int tb) {
    // These are logic numbers, the index into both the names and the counts: 22 to 27 weapons, 28
    // to 38 ammunition, 39 to 48 powerups. A change in the order of LogicNames has to be followed
    // here.
    constexpr int FirstWeapon = 22, FirstAmmo = 28, LastAmmo = 38;
    constexpr int FirstPowerup = 39, SecondPowerups = 45, LastPowerup = 48, PowerupCol = 40;
    screen.writeLine(std::string(12, ' ') + "Easy  Med  Hard");
    screen.lineEnd();
    chooseColour(screen, NameFg, tb);
    for (int i = FirstWeapon; i <= LastAmmo; ++i) {
        // The six weapons fill rows 3 to 8, this leaves row 9 empty, and the ammunition follows on
        // rows 10 to 20.
        if (i == FirstAmmo) screen.lineEnd();
        writeListRow(screen, s, i);
    }
    chooseColour(screen, CountFg, tb);
    for (int i = FirstPowerup; i <= LastPowerup; ++i) {
        const int gap = i >= SecondPowerups ? 1 : 0;
        // Logic 39 lands on row 39 - 36 = 3 and 44 on row 8. From 45 on the gap adds one, so 45
        // stands on row 10 and the break lines up with the empty row 9 on the left.
        screen.locate(i - 36 + gap, PowerupCol);
        writeListRow(screen, s, i);
    }
}

void drawKeysAndGoals(Screen& screen, const LevelStats& s, int tb) {
    constexpr int FirstKey = 49, FirstGoal = 53, OfficerCol = 33;
    screen.writeLine(std::string(12, ' ') + "Easy Med Hard" + std::string(10, ' ') + "By Officer");
    screen.lineEnd();
    chooseColour(screen, NameFg, tb);
    for (int i = FirstKey; i <= LogicCount - 1; ++i) {
        // Keys 49 to 52 take rows 3 to 6, so the goals begin on row 8 after an empty row.
        if (i == FirstGoal) screen.lineEnd();
        writeListRow(screen, s, i);
    }
    for (int k = 0; k < KeyColourCount; ++k) {
        // Row k + 3 already holds logic 49 + k from the list, which ends at column 24. The officer
        // counts are put beside it, so keyCounts has to follow the order of the key logics.
        screen.locate(k + 3, OfficerCol);
        writeInRow(screen, block(s.keyCounts[static_cast<std::size_t>(k)]));
        screen.lineEnd();
    }
}

void showEnemyLogics(Console& console, const LevelStats& stats, int textBackground) {
    drawEnemyLogics(console.screen(), stats, textBackground);
    // Keeps the report on the screen; on return the level information is drawn over it.
    console.waitKey();
}

void showGenerators(Console& console, const LevelStats& stats, int textBackground) {
    drawGenerators(console.screen(), stats, textBackground);
    console.waitKey();
}

void showWeapons(Console& console, const LevelStats& stats, int textBackground) {
    drawWeapons(console.screen(), stats, textBackground);
    console.waitKey();
}

void showKeysAndGoals(Console& console, const LevelStats& stats, int textBackground) {
    drawKeysAndGoals(console.screen(), stats, textBackground);
    console.waitKey();
}

}  // namespace gob
