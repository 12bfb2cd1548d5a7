#include "screens/multi_logic_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "screens/level_fixture.h"
#include "screens/level_screens.h"

namespace gob {
namespace {

// Three multiple-logic objects: a short page for Easy, a page of 24 lines (the "DIFF: 5"
// keeps the label "Easy"; it ends at a lower-case seqend) and a page with CR LF line ends.
std::string patrolObjects() {
    std::string o = "O 1.1\nOBJECTS 3\n";
    o += "CLASS: SPRITE DIFF: -1\n SEQ\n  LOGIC: STORM1\n  LOGIC: COMMANDO\n SEQEND\n";
    o += "CLASS: SPRITE DIFF: 5\n SEQ\n  LOGIC: TROOP\n  LOGIC: COMMANDO\n";
    for (int i = 1; i <= 22; ++i) o += "  WAIT: " + std::to_string(i) + "\n";
    o += " seqend\n";
    o += "CLASS: SPRITE DIFF: 3\r\n SEQ\r\n  LOGIC: REMOTE\r\n  LOGIC: PROBE_DROID\r\n SEQEND\r\n";
    return o;
}

ScreenSession patrolSession(const test::TempDir& dir, const std::string& objects) {
    return test::sessionFor(dir,
                            {{"PATROL.LEV", "LEV 2.1\nNUMSECTORS 1\n"}, {"PATROL.O", objects}});
}

constexpr int OpenListKeys = 5;  // Down four times and Enter in the level menu

ScriptedConsole consoleOpeningTheList() {
    ScriptedConsole console = test::recordingConsole();
    for (int i = 1; i < OpenListKeys; ++i) console.push(keys::Down);
    console.push(keys::Enter);
    return console;
}

bool showsEndMessage(const Screen& screen) {
    for (int row = 1; row <= Screen::Rows; ++row) {
        if (screen.rowText(row).find("*** End of Logics ***") != std::string::npos) return true;
    }
    return false;
}

TEST(MultipleLogicsList, PagesThroughEveryObject) {
    test::TempDir dir;
    ScreenSession session = patrolSession(dir, patrolObjects());
    ScriptedConsole console = consoleOpeningTheList();
    for (int i = 0; i < 8; ++i) console.push(keys::Space);
    console.push(keys::Esc);
    runLevelScreens(console, session, 1);

    ASSERT_EQ(session.stats.multiLogicCount, 3);
    EXPECT_EQ(console.exhaustedWaits(), 0);
    // Page 1 waits at its SEQEND; page 2 after each of its lines from row 23 on (five) and
    // at its end; the last page shows the end message at once and waits once.
    ASSERT_EQ(console.screensAtWaits().size(),
              static_cast<std::size_t>(OpenListKeys + 1 + 6 + 1 + 1));
    test::expectScreen(console.screensAtWaits()[OpenListKeys],
                       "screens/expected/level_multi_logic_page.txt");
    EXPECT_EQ(console.screensAtWaits()[OpenListKeys].cell(1, 1).fg, 3);
    EXPECT_EQ(console.screensAtWaits()[OpenListKeys].cell(3, 3).fg, 7);

    const Screen& firstLineWait = console.screensAtWaits()[OpenListKeys + 1];
    EXPECT_EQ(firstLineWait.rowTextTrimmed(1), "Multiple Logic nr: 2  of 3   Diff: Easy");
    EXPECT_EQ(firstLineWait.rowTextTrimmed(22), "WAIT: 18");
    const Screen& pageEnd = console.screensAtWaits()[OpenListKeys + 6];
    EXPECT_EQ(pageEnd.rowTextTrimmed(23), "WAIT: 22");  // scrolled; seqend not shown
    EXPECT_EQ(pageEnd.rowTextTrimmed(24), "");

    test::expectScreen(console.screensAtWaits()[OpenListKeys + 7],
                       "screens/expected/level_multi_logic_end.txt");
    // Back on the level information screen afterwards.
    EXPECT_EQ(console.screensAtWaits().back().rowTextTrimmed(3).substr(0, 13), "LEVEL: PATROL");
}

TEST(MultipleLogicsList, EscBetweenPagesEndsWithoutTheEndMessage) {
    test::TempDir dir;
    ScreenSession session = patrolSession(dir, patrolObjects());
    ScriptedConsole console = consoleOpeningTheList();
    console.push(keys::Esc);  // at the end of page 1
    console.push(keys::Esc);  // in the level menu
    runLevelScreens(console, session, 1);

    EXPECT_EQ(console.exhaustedWaits(), 0);
    ASSERT_EQ(console.screensAtWaits().size(), static_cast<std::size_t>(OpenListKeys + 2));
    for (const Screen& shot : console.screensAtWaits()) EXPECT_FALSE(showsEndMessage(shot));
}

TEST(MultipleLogicsList, ALevelWithoutThemReturnsAtOnce) {
    test::TempDir dir;
    ScreenSession session =
        patrolSession(dir, "O 1.1\nCLASS: SPRITE DIFF: 1\n SEQ\n  LOGIC: STORM1\n SEQEND\n");
    ScriptedConsole console = consoleOpeningTheList();
    console.push(keys::Esc);
    runLevelScreens(console, session, 1);

    EXPECT_EQ(console.exhaustedWaits(), 0);
    ASSERT_EQ(console.screensAtWaits().size(), static_cast<std::size_t>(OpenListKeys + 1));
    EXPECT_EQ(console.screensAtWaits().back().rowTextTrimmed(1).substr(0, 31),
              "   ***  General Level Info  ***");
}

}  // namespace
}  // namespace gob
