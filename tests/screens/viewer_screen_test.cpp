#include "screens/viewer_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/member_reader.h"
#include "support/console_fixture.h"
#include "support/screen_text.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

std::string label(int i) {
    return (i < 10 ? "L0" : "L") + std::to_string(i);
}

// Lines "L01" to "Lnn", indented and with trailing blanks, which the viewer drops.
std::string numberedLines(int count, std::string_view lineEnd) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "   " + label(i) + "  " + std::string(lineEnd);
    return text;
}

TEST(Viewer, PagesHold22BareLineFeedLinesOr21CrLfLines) {
    // After the last CR LF line the cursor stays below its empty row: the end line has no
    // line to take it back up.
    const struct {
        const char* lineEnd;
        int perPage;
        int endRowAfterLast;
    } cases[] = {{"\n", 22, 1}, {"\r\n", 21, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perPage);
        test::TempDir dir;
        const Session session =
            test::sessionWith(dir, {{"PAGES.TXT", numberedLines(30, c.lineEnd)}});
        ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Space, keys::Enter});
        runViewer(console, session);

        ASSERT_EQ(console.screensAtWaits().size(), 3u);  // the box, the full page, the end
        const Screen& page = console.screensAtWaits()[1];
        for (int row = 1; row <= c.perPage; ++row) {
            EXPECT_EQ(page.rowTextTrimmed(row), label(row)) << "row " << row;
        }
        EXPECT_EQ(page.rowTextTrimmed(c.perPage + 1), "");
        EXPECT_EQ(page.cursorRow(), 23);

        const Screen& last = console.screensAtWaits()[2];
        const int rest = 30 - c.perPage;
        EXPECT_EQ(last.rowTextTrimmed(1), label(c.perPage + 1));
        EXPECT_EQ(last.rowTextTrimmed(rest), "L30");
        EXPECT_EQ(last.rowTextTrimmed(rest + c.endRowAfterLast), "End of file:");
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
    // The text is drawn in light grey on black over a summary that may have other colours.
    test::TempDir dir;
    const Session session = test::sessionWith(dir, {{"PAGES.TXT", numberedLines(30, "\r\n")}});
    ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Space, keys::Enter});
    console.screen().setColour(3, 1);
    runViewer(console, session);
    test::expectScreen(console.screensAtWaits()[1], "screens/expected/viewer_crlf_page.txt");
    EXPECT_EQ(console.screensAtWaits()[1].cell(1, 1).fg, 7);
    EXPECT_EQ(console.screensAtWaits()[1].cell(1, 1).bg, 0);
    EXPECT_EQ(console.screensAtWaits()[1].cell(25, 80).bg, 0);
}

TEST(Viewer, LongLineOnRow22PrintsAtOnceOrStartsAFreshPage) {
    const std::string shortLines = numberedLines(21, "\n");
    // 200 characters (w = 2) fit rows 22 to 24: printed at once, the page scrolls by one.
    {
        test::TempDir dir;
        const Session session =
            test::sessionWith(dir, {{"LONG.TXT", shortLines + std::string(200, 'a') + "\nEND\n"}});
        ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Space, keys::Enter});
        runViewer(console, session);
        ASSERT_EQ(console.screensAtWaits().size(), 3u);
        const Screen& page = console.screensAtWaits()[1];
        EXPECT_EQ(page.rowTextTrimmed(1), "L02");
        EXPECT_EQ(page.rowTextTrimmed(20), "L21");
        EXPECT_EQ(page.rowTextTrimmed(21), std::string(80, 'a'));
        EXPECT_EQ(page.rowTextTrimmed(23), std::string(40, 'a'));
        EXPECT_EQ(page.rowTextTrimmed(24), "");
        EXPECT_EQ(console.screensAtWaits()[2].rowTextTrimmed(1), "END");
    }
    // 240 characters (w = 3) do not: a pause first, then the line from row 1.
    {
        test::TempDir dir;
        const Session session =
            test::sessionWith(dir, {{"LONG.TXT", shortLines + std::string(240, 'b') + "\nEND\n"}});
        ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Space, keys::Enter});
        runViewer(console, session);
        ASSERT_EQ(console.screensAtWaits().size(), 3u);
        EXPECT_EQ(console.screensAtWaits()[1].rowTextTrimmed(1), "L01");
        EXPECT_EQ(console.screensAtWaits()[1].rowTextTrimmed(22), "");
        const Screen& next = console.screensAtWaits()[2];
        EXPECT_EQ(next.rowTextTrimmed(3), std::string(80, 'b'));
        EXPECT_EQ(next.rowTextTrimmed(4), "END");
        EXPECT_EQ(next.rowTextTrimmed(5), "End of file:");
    }
    // Esc at the pause before a long line discards it and ends the viewer at once.
    {
        test::TempDir dir;
        const Session session =
            test::sessionWith(dir, {{"LONG.TXT", shortLines + std::string(240, 'b') + "\nEND\n"}});
        ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Esc, keys::Enter});
        runViewer(console, session);
        EXPECT_EQ(console.screensAtWaits().size(), 2u);
        EXPECT_EQ(console.pending(), 1u);
        EXPECT_EQ(console.screen().rowTextTrimmed(1), "L01");
    }
}

TEST(Viewer, ControlCharactersActAsTheConsoleDefinesThem) {
    // A form feed blanks the page and homes the cursor; a tab goes to column 9; a carriage
    // return inside a line splits it, and the next line is written over the second part.
    test::TempDir dir;
    const Session session = test::sessionWith(dir, {{"CTRL.TXT", "AAA\nBB\fCC\tD\nE\rtail\nX\n"}});
    ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Enter});
    runViewer(console, session);
    const Screen& s = console.screen();
    EXPECT_EQ(s.rowTextTrimmed(1), "CC      D");
    EXPECT_EQ(s.rowTextTrimmed(2), "E");
    EXPECT_EQ(s.rowTextTrimmed(3), "Xail");
    EXPECT_EQ(s.rowTextTrimmed(4), "End of file:");
}

TEST(Viewer, ShowsTheChosenRowAndRefusesBinaryMembers) {
    // Two members share a name: the binary test and the text both follow the chosen row.
    test::TempDir dir;
    const Session session = test::sessionWith(
        dir, {{"SAME.TXT", std::string("bin\0ary\n", 8)}, {"same.txt", "the text one\n"}});
    {
        ScriptedConsole console = test::recordingConsole({keys::Down, keys::Enter, keys::Enter});
        runViewer(console, session);
        EXPECT_EQ(console.screen().rowTextTrimmed(1), "the text one");
        EXPECT_EQ(console.screen().rowTextTrimmed(2), "End of file:");
    }
    {
        ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Enter});
        runViewer(console, session);
        // Written below the highlighted entry, over the box, without clearing.
        const Screen& s = console.screen();
        EXPECT_EQ(s.rowText(10).substr(0, 25), "Can\xEFt View Binary Files! ");
        EXPECT_EQ(s.cell(7, 50).ch, 0xC9);
        EXPECT_EQ(console.screensAtWaits().size(), 2u);
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
    {
        ScriptedConsole console =
            test::recordingConsole({keys::plain('v')});  // a command key in the list: nothing
        runViewer(console, session);
        EXPECT_EQ(console.screensAtWaits().size(), 1u);
    }
}

TEST(Viewer, AnArchiveThatCannotBeReadIsReportedInOneLine) {
    test::TempDir dir;
    const Session session = test::sessionWith(dir, {{"GONE.TXT", "text\n"}});
    std::filesystem::remove(session.archivePath);
    ScriptedConsole console = test::recordingConsole({keys::Enter, keys::Enter});
    runViewer(console, session);
    const Screen& s = console.screen();
    EXPECT_NE(s.rowTextTrimmed(1), "");
    EXPECT_EQ(s.rowTextTrimmed(2), "End of file:");
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

// Lines longer than the reader's chunk are read in pieces and shown as if held whole.
TEST(Viewer, LinesLongerThanAChunkShowAsWholeLines) {
    std::string body(40000, 'a');
    for (std::size_t i = 0; i < body.size(); i += 81) body[i] = static_cast<char>('A' + i % 26);
    body[30000] = '\t';
    body.back() = 'Z';
    const std::string blanks(20000, ' ');
    test::TempDir dir;
    const Session session = test::sessionWith(
        dir, {{"LONG.TXT", "first\n   " + body + "  \n" + blanks + "abc\r" + blanks +
                               "\nnext\n" + blanks + std::string(EndOfMemberLine) + "\nnever\n"}});
    ScriptedConsole console = test::recordingConsole({keys::Space, keys::Space, keys::Space});
    showMemberText(console, session.archivePath, session.archive, 1);

    ASSERT_EQ(console.screensAtWaits().size(), 3u);  // before the long line, after it, the end
    EXPECT_EQ(console.screensAtWaits()[0].rowTextTrimmed(1), "first");
    Screen whole;
    whole.writeLine(body);
    EXPECT_EQ(console.screensAtWaits()[1].textUtf8(), whole.textUtf8());
    // Blanks around a short text are dropped however many; its carriage return takes the
    // next line back up; the end-of-member line behind blanks ends the text.
    const Screen& last = console.screensAtWaits()[2];
    EXPECT_EQ(last.rowTextTrimmed(1), "abc");
    EXPECT_EQ(last.rowTextTrimmed(2), "next");
    EXPECT_EQ(last.rowTextTrimmed(3), "End of file:");
}

TEST(Viewer, AZeroByteAtTheEndOfALongLineShowsNoneOfIt) {
    test::TempDir dir;
    const Session session =
        test::sessionWith(dir, {{"ZERO.TXT", "ok\n" + std::string(40000, 'x') + '\0' + "\n"}});
    ScriptedConsole console = test::recordingConsole({keys::Space});
    showMemberText(console, session.archivePath, session.archive, 1);
    const Screen& s = console.screen();
    EXPECT_EQ(s.rowTextTrimmed(1), "ok");
    EXPECT_EQ(s.rowTextTrimmed(2), "Binary File:");
    EXPECT_EQ(s.rowTextTrimmed(3), "End of file:");
}

}  // namespace
}  // namespace gob
