#include "screens/level_info_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/screen_text.h"
#include "support/temp_archive.h"
#include "screens/level_fixture.h"
#include "screens/level_screens.h"

namespace gob {
namespace {

struct CellColour {
    int row, col, fg, bg;
};

void expectColours(const Screen& screen, std::initializer_list<CellColour> cells) {
    for (const CellColour& c : cells) {
        EXPECT_EQ(screen.cell(c.row, c.col).fg, c.fg) << "fg at " << c.row << "," << c.col;
        EXPECT_EQ(screen.cell(c.row, c.col).bg, c.bg) << "bg at " << c.row << "," << c.col;
    }
}

TEST(LevelInfoScreen, ShowsTheScannedLevelWithItsMenu) {
    test::TempDir dir;
    ScreenSession session = test::outpostSession(dir);
    ScriptedConsole console = test::recordingConsole({keys::Esc});
    runLevelScreens(console, session, 1);

    ASSERT_EQ(console.screensAtWaits().size(), 1u);
    EXPECT_EQ(console.exhaustedWaits(), 0);
    EXPECT_GT(console.presents(), 0);  // the progress texts were shown while scanning
    const Screen& shot = console.screensAtWaits()[0];
    test::expectScreen(shot, "screens/expected/level_info.txt");
    // Everything on black on the first visit: light grey header, light blue level line,
    // green statistics, brown difficulty line, red editor lines.
    expectColours(shot, {{1, 4, 7, 0},
                         {3, 1, 9, 0},
                         {5, 1, 2, 0},
                         {24, 14, 2, 0},
                         {9, 25, 6, 0},
                         {5, 25, 4, 0},
                         {7, 34, 4, 0},
                         {2, 40, 7, 0}});
}

TEST(LevelInfoScreen, KeysOneAndTwoStepTheBackgrounds) {
    test::TempDir dir;
    ScreenSession session = test::outpostSession(dir);
    // 1 once, 2 twice, then the sector flags report and back to the main menu.
    ScriptedConsole console =
        test::recordingConsole({keys::plain('1'), keys::plain('2'), keys::plain('2'), keys::Down,
                                keys::Enter, keys::Space, keys::Esc});
    runLevelScreens(console, session, 1);

    EXPECT_EQ(session.ui.screenBackground, 1);
    EXPECT_EQ(session.ui.textBackground, 2);
    ASSERT_EQ(console.screensAtWaits().size(), 7u);
    // Screen cleared to blue, the first line light grey on blue; the rest on green, where
    // the wanted green shows red, while the level line stays light blue and the difficulty
    // line brown.
    expectColours(
        console.screensAtWaits()[3],
        {{1, 4, 7, 1}, {2, 40, 7, 1}, {3, 1, 9, 2}, {5, 1, 4, 2}, {9, 25, 6, 2}, {5, 25, 4, 2}});
    // The report clears to the screen background and draws on the text background.
    expectColours(console.screensAtWaits()[5], {{25, 40, 7, 1}, {1, 5, 8, 2}, {3, 1, 4, 2}});

    for (int i = 0; i < 8; ++i) console.push(keys::plain('1'));
    console.push(keys::Esc);
    runLevelScreens(console, session, 1);
    EXPECT_EQ(session.ui.screenBackground, 1);  // eight steps come round again
}

TEST(LevelInfoScreen, EveryOtherMenuResultGoesBackToTheMainMenu) {
    for (Key key : {keys::Esc, keys::Left, keys::Enter, keys::plain('v'), keys::plain('E'),
                    keys::plain('s')}) {
        test::TempDir dir;
        ScreenSession session = test::outpostSession(dir);
        ScriptedConsole console = test::recordingConsole({key});
        runLevelScreens(console, session, 1);
        EXPECT_EQ(console.screensAtWaits().size(), 1u) << int(key.code);
        EXPECT_EQ(console.exhaustedWaits(), 0) << int(key.code);
    }
}

// Values no level should have still stay on their rows: no ratio divides by zero, none is
// cut to 16 or 32 bits, and archive texts are cut at the end of their row and at a line end byte.
TEST(LevelInfoScreen, OddValuesStayOnTheirRows) {
    ScreenSession session;
    session.catalogue.levelNames = {"ODD"};
    session.catalogue.levelTitles = {"Title\rrest"};
    session.catalogue.levelOrder = {1};
    LevelStats& s = session.stats;
    s.currentLevel = 1;
    s.ensureLevelRows(1);
    s.levelGeometry[0] = LevelGeometry{1, 1600, 40000, -2, 3};
    s.sectorCount = 4;
    s.objectCount = 123456;
    s.authorText = std::string(60, 'A') + "\r";
    s.gentimeText = "12:00\r";
    s.difficultySettings = "NO";

    Screen screen;
    drawLevelInfo(screen, session);
    EXPECT_EQ(screen.rowTextTrimmed(3), "LEVEL: ODD       : Title");
    EXPECT_EQ(screen.rowTextTrimmed(4), "");
    EXPECT_EQ(screen.rowTextTrimmed(9), "Layers      : -2 -  3   Difficulty Settings: NO");
    EXPECT_EQ(screen.rowTextTrimmed(10), "Walls/Sector: 400");
    EXPECT_EQ(screen.rowTextTrimmed(11), "Max Wall/Sec:40000");
    EXPECT_EQ(screen.rowTextTrimmed(13), "Objects     :123456");
    EXPECT_EQ(screen.rowTextTrimmed(21), "Obj/Sector  : 30864");
    EXPECT_EQ(screen.rowTextTrimmed(6).substr(24), "Gentime: 12:00");
    EXPECT_EQ(screen.rowText(7).substr(24), "Author : " + std::string(47, 'A'));
    EXPECT_EQ(screen.rowTextTrimmed(8), "Walls       :1600");
    EXPECT_EQ(screen.rowTextTrimmed(1).substr(0, 31), "   ***  General Level Info  ***");

    s.sectorCount = 0;
    drawLevelInfo(screen, session);
    EXPECT_EQ(screen.rowTextTrimmed(10), "Walls/Sector: 0");
    EXPECT_EQ(screen.rowTextTrimmed(21), "Obj/Sector  : 0");
    EXPECT_EQ(screen.rowTextTrimmed(24), "INF/Sector  : 0");

    // The hundredths of these ratios pass 2^31: they are still shown in full.
    s.levelGeometry[0].walls = 30000000;
    s.objectCount = 2147483647;
    s.infItemCount = 21474837;
    s.sectorCount = 1;
    drawLevelInfo(screen, session);
    EXPECT_EQ(screen.rowTextTrimmed(10), "Walls/Sector: 30000000");
    EXPECT_EQ(screen.rowTextTrimmed(21), "Obj/Sector  : 2147483647");
    EXPECT_EQ(screen.rowTextTrimmed(24), "INF/Sector  : 21474837");
    s.sectorCount = -4;
    drawLevelInfo(screen, session);
    EXPECT_EQ(screen.rowTextTrimmed(10), "Walls/Sector:-7500000");
    EXPECT_EQ(screen.rowTextTrimmed(21), "Obj/Sector  :-536870911.75");
}

// An archive cut short under the running program: the reader's line stands under the
// progress texts, a key leads back to the main menu, and once the file is whole again the
// level is scanned afresh and shown as ever.
TEST(LevelInfoScreen, AnArchiveCutShortIsReportedInsteadOfZeros) {
    test::TempDir dir;
    ScreenSession session = test::outpostSession(dir);
    const std::string whole = test::readFile(session.archivePath);
    const MemberEntry& inf = session.archive.row(findMember(session.archive, "OUTPOST.INF"));
    std::filesystem::resize_file(session.archivePath, static_cast<std::uintmax_t>(inf.offset + 5));

    ScriptedConsole console = test::recordingConsole({keys::Space});
    runLevelScreens(console, session, 1);
    ASSERT_EQ(console.screensAtWaits().size(), 1u);
    EXPECT_EQ(console.exhaustedWaits(), 0);
    const Screen& shot = console.screensAtWaits()[0];
    EXPECT_EQ(shot.rowTextTrimmed(1), "** Checking Level Data **");
    EXPECT_EQ(shot.rowTextTrimmed(4), "Checking INF File ..Done");
    EXPECT_EQ(shot.rowTextTrimmed(5).rfind("Cannot read ", 0), 0u) << shot.rowTextTrimmed(5);
    EXPECT_NE(test::screenText(shot).find("past the end"), std::string::npos);
    EXPECT_EQ(session.stats.currentLevel, 0);

    dir.write("TEST.GOB", whole);
    console.push(keys::Esc);
    runLevelScreens(console, session, 1);
    ASSERT_EQ(console.screensAtWaits().size(), 2u);
    test::expectScreen(console.screensAtWaits()[1], "screens/expected/level_info.txt");
}

}  // namespace
}  // namespace gob
