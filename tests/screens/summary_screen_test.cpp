/*
 * Runs the archive summary and the file list against small archives written to a temporary
 * directory, with scripted keys standing in for the keyboard. Each test builds its members, opens
 * them through openSession, runs one screen to its return and then inspects the console's final
 * screen. The summary also reports through its return value and session.ui, while the file list
 * gets just the archive. Where exhaustedWaits() is checked, 0 means the screen never waited for
 * more keys than were scripted.
 */
#include "screens/summary_screen.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "support/screen_text.h"
#include "support/temp_archive.h"
#include "screens/file_list_screen.h"
#include "ui/selection_box.h"

namespace gob {
namespace {

// ASSERT_TRUE needs a function returning void, so a failed open is recorded with EXPECT_TRUE and
// the test goes on with an empty session; value() is not touched then.
ScreenSession openSession(const test::TempDir& dir, const std::vector<GobMemberSource>& members) {
    const std::string path = test::writeArchive(dir, members);
    Result<Session> session = openArchive(ArchiveName{path, "TEST.GOB"});
    EXPECT_TRUE(session) << (session ? "" : session.error().message);
    return session ? ScreenSession(std::move(session.value())) : ScreenSession{};
}

std::vector<GobMemberSource> sampleMembers() {
    std::vector<GobMemberSource> members;
    for (int i = 0; i < 6; ++i) members.push_back({"PIC" + std::to_string(i) + ".BM", std::string(256, 'b')});
    members.push_back({"ALPHA.LEV", "LEV\n"});
    members.push_back({"alpha.o", "O\n"});
    members.push_back({"BETA.LEV", "LEV\n"});
    members.push_back({"GAMMA.LEV", "LEV\n"});
    members.push_back({"SHIP.3DO", std::string(1234567, 'x')});
    // The list names GAMMA before alpha, the reverse of the archive's order, and leaves out BETA,
    // so list order and archive order can be told apart.
    members.push_back({"JEDI.LVL", "LEVELS 3\r\n# the campaign\r\nThird Mission, GAMMA\r\nFirst Steps, alpha, x\r\n"});
    members.push_back({"TEXT.MSG", "MSG\r\n"});
    return members;
}

TEST(ArchiveSummary, ShowsTalliesSpecialMembersLevelsAndMenu) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, sampleMembers());
    ScriptedConsole console{keys::Esc};
    EXPECT_EQ(showArchiveSummary(console, session), box::Cancel);
    test::expectScreen(console.screen(), "screens/expected/summary.txt");
    // The total is 6 * 256 + 1234567 = 1236103: the LEV, O, LVL and MSG members are not part of
    // it.
    EXPECT_EQ(session.ui.sizeColumnWidth, 9);  // "1.234.567" and the total "1.236.103"

    const Screen& s = console.screen();
    EXPECT_EQ(s.cell(1, 1).fg, 7);   // header
    EXPECT_EQ(s.cell(3, 1).fg, 6);   // type rows
    EXPECT_EQ(s.cell(10, 1).fg, 7);  // total row
    EXPECT_EQ(s.cell(3, 25).fg, 6);  // special rows
    EXPECT_EQ(s.cell(12, 1).fg, 3);  // level rows
    EXPECT_EQ(s.cell(3, 50).fg, 3);  // key hints
    EXPECT_EQ(s.cell(3, 1).bg, 0);
}

TEST(ArchiveSummary, ArchiveWithoutLevelsOrLevelList) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, {{"ONE.TXT", "1"}, {"TWO.BIN", "2"}});
    ScriptedConsole console{keys::Esc};
    showArchiveSummary(console, session);
    const Screen& s = console.screen();
    EXPECT_EQ(s.rowText(1).substr(38, 10), "Levels: 0 ");
    // substr counts from 0 but cell() from 1, so offset 24 is the column 25 where the special rows
    // start.
    EXPECT_EQ(s.rowTextTrimmed(6).substr(24), "JEDI.LVL    : NO");
    EXPECT_EQ(s.rowText(4).substr(0, 17), "BM  :   0 |     0");
    EXPECT_EQ(s.rowText(12).substr(0, 40), std::string(40, ' '));
    EXPECT_EQ(session.ui.sizeColumnWidth, 5);
}

TEST(ArchiveSummary, FastLoadKeyAndLevelChoice) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, sampleMembers());
    ScriptedConsole console{keys::Down, keys::plain('f')};
    EXPECT_EQ(showArchiveSummary(console, session), 2);  // place 1: GAMMA, listed first
    EXPECT_TRUE(session.ui.fastLoadKey);
    // The same session is used again with fastLoadKey still true, so this run shows that Enter
    // clears it. Getting 2 again also shows that the highlight starts afresh on the first entry.
    ScriptedConsole again{keys::Down, keys::Enter};
    EXPECT_EQ(showArchiveSummary(again, session), 2);
    EXPECT_FALSE(session.ui.fastLoadKey);
}

TEST(ArchiveSummary, ManyLevelsFitTheirRowsWithoutScrolling) {
    test::TempDir dir;
    std::vector<GobMemberSource> members;
    std::string list = "LEVELS 16\n";
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "LEVEL" + std::to_string(i);
        members.push_back({name + ".LEV", "x\n"});
        list += std::string(90, 'T') + ", " + name + "\n";
    }
    members.push_back({"JEDI.LVL", list});
    ScreenSession session = openSession(dir, members);
    ScriptedConsole console{keys::Esc};
    showArchiveSummary(console, session);
    const Screen& s = console.screen();
    EXPECT_EQ(s.rowText(1).substr(0, 17), "Gobfile: TEST.GOB");
    // Rows 12 to 25 hold 14 levels, so LEVEL15 and LEVEL16 get no row. The label takes 12 columns
    // and the 90-character title is cut after 68; filling column 80 of the bottom row must not
    // push the header off row 1.
    EXPECT_EQ(s.rowText(25).substr(0, 14), "LEVEL14   : TT");
    EXPECT_EQ(s.cell(25, 80).ch, 'T');
    EXPECT_EQ(s.rowText(12).substr(0, 14), "LEVEL1    : TT");
}

std::vector<GobMemberSource> membersNamed(int count) {
    std::vector<GobMemberSource> members;
    // M1 is empty to cover a size of 0; the others grow by 1000 bytes, from 2000 for M2.
    for (int i = 1; i <= count; ++i) members.push_back({"M" + std::to_string(i) + ".TXT", std::string(i == 1 ? 0 : 1000 * i, 'z')});
    return members;
}

TEST(FileList, ShowsNameSizeAndOffsetInPrintZones) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, membersNamed(5));
    ScriptedConsole console{keys::plain('x')};
    showFileList(console, session.archive);
    test::expectScreen(console.screen(), "screens/expected/file_list_short.txt");
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST(FileList, PausesAfterEachPageOfTwentyOne) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, membersNamed(21));
    // Exactly 21 members fill rows 2 to 22 below the header, so Down answers the page break and
    // the second page has no members left, just the header and the end line.
    ScriptedConsole console{keys::Down, keys::plain('x')};
    showFileList(console, session.archive);
    EXPECT_EQ(console.screen().rowTextTrimmed(1), "Filename         Size          Offset");
    EXPECT_EQ(console.screen().rowTextTrimmed(2), " ** End of List **");
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST(FileList, EscAtAPageBreakReturnsAtOnce) {
    test::TempDir dir;
    ScreenSession session = openSession(dir, membersNamed(30));
    // A single key is scripted, so a further wait at the end of the list would show up in
    // exhaustedWaits().
    ScriptedConsole console{keys::Esc};
    showFileList(console, session.archive);
    EXPECT_EQ(console.screen().rowTextTrimmed(22).substr(0, 6), "M21.TX");
    EXPECT_EQ(console.screen().rowTextTrimmed(23), "");
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

}  // namespace
}  // namespace gob
