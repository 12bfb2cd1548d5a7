#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "screens/level_fixture.h"
#include "screens/level_screens.h"
#include "screens/population_reports.h"

namespace gob {
namespace {

// Opens level menu entry `entry` and returns the report as it stood at its wait for a key.
Screen reportOf(ScreenSession& session, int entry) {
    ScriptedConsole console = test::recordingConsole();
    for (int i = 1; i < entry; ++i) console.push(keys::Down);
    console.push(keys::Enter);
    console.push(keys::Space);  // leaves the report
    console.push(keys::Esc);    // leaves the level information screen
    runLevelScreens(console, session, 1);
    EXPECT_EQ(console.exhaustedWaits(), 0);
    EXPECT_EQ(console.screensAtWaits().size(), static_cast<std::size_t>(entry + 2));
    return console.screensAtWaits().at(static_cast<std::size_t>(entry));
}

TEST(LevelReports, EveryReportOfTheFixtureLevel) {
    test::TempDir dir;
    ScreenSession session = test::outpostSession(dir);
    const struct {
        int entry;
        const char* file;
    } reports[] = {
        {2, "screens/expected/level_sector_flags.txt"}, {3, "screens/expected/level_enemy_logics.txt"},
        {4, "screens/expected/level_generators.txt"},   {6, "screens/expected/level_weapons.txt"},
        {7, "screens/expected/level_keys_goals.txt"},   {8, "screens/expected/level_inf.txt"},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.file);
        const Screen report = reportOf(session, r.entry);
        test::expectScreen(report, r.file);
        // Names cyan, counts brown (the sector flags in green, the INF totals light grey).
        const bool flags = r.entry == 2;
        EXPECT_EQ(report.cell(3, 1).fg, flags ? 2 : 3);
    }
}

// Without generators and multiple-logic objects only the placed block is shown; counts of
// any size stand in full, and the bottom row holds the totals without scrolling.
TEST(LevelReports, EnemyLogicsWithoutOptionalColumnsAndWithLargeCounts) {
    LevelStats s;
    s.logicCounts[0] = {100000, 2, 3};
    s.logicCounts[21] = {1, 2, 3};
    Screen screen;
    drawEnemyLogics(screen, s, 0);
    EXPECT_EQ(screen.rowTextTrimmed(1), "             Easy Med Hard");
    EXPECT_EQ(screen.rowTextTrimmed(2), "");
    EXPECT_EQ(screen.rowTextTrimmed(3), "I_OFFICER  : 100000   2   3  |");
    EXPECT_EQ(screen.rowTextTrimmed(24), "LAND_MINE  :    1   2   3  |");
    EXPECT_EQ(screen.rowTextTrimmed(25), "TOTAL      : 100001   4   6  |");

    s.multiLogicCount = 1;
    s.multiLogicCounts[1][21] = 7;
    screen.clear();
    drawEnemyLogics(screen, s, 0);
    EXPECT_EQ(screen.rowText(1).substr(30, 12), "Multi-Logics");
    EXPECT_EQ(screen.rowTextTrimmed(24).substr(29), "   0   7   0  |");
}

}  // namespace
}  // namespace gob
