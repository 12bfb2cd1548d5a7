#include "screens/search_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "archive/text_search.h"
#include "support/console_fixture.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

// Keys that wait come from the script; what a check for a waiting key finds comes from
// `polls` (nothing once it runs out), so the two modes of the search can be told apart.
class SearchConsole : public ScriptedConsole {
  public:
    std::optional<Key> pollKey() override {
        if (polls.empty()) return std::nullopt;
        const std::optional<Key> key = polls.front();
        polls.pop_front();
        return key;
    }
    std::deque<std::optional<Key>> polls;
};

std::vector<std::string> rows(const Screen& screen, int first, int last) {
    std::vector<std::string> texts;
    for (int row = first; row <= last; ++row) texts.push_back(screen.rowTextTrimmed(row));
    return texts;
}

TEST(Search, FindsTextWithoutRegardToCaseAndPrintsMatchesUpperCased) {
    test::TempDir dir;
    const Session session = test::sessionWith(
        dir, {{"NOTES.TXT", "   Hello world\nnothing here\nWORLD peace, world\r\n\xE9world\n"}});
    SearchConsole console;
    console.push(keys::Enter);
    console.type("World\r");
    for (int i = 0; i < 4; ++i) console.push(keys::Space);
    runSearch(console, session);

    // Indentation dropped, a line counted once, the CR LF line followed by an empty row,
    // and only a to z upper-cased.
    EXPECT_EQ(rows(console.screen(), 1, 7),
              (std::vector<std::string>{
                  "Search for ? World", "HELLO WORLD", "WORLD PEACE, WORLD", "", "\xE9WORLD",
                  " *** End of File ( 3  Matches!) *** Press any Key .....", ""}));
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST(Search, EmptySearchTextMatchesEveryLineThatIsNotEmpty) {
    const struct {
        const char* text;
        const char* closing;
    } cases[] = {
        {"a\n\n    \nb\n", " *** End of File ( 2  Matches!) *** Press any Key ....."},
        // Every line of a CR LF member still holds its carriage return.
        {"a\r\n\r\n    \r\nb\r\n", " *** End of File ( 4  Matches!) *** Press any Key ....."},
        {"", " *** End of File ( 0  Matches!) *** Press any Key ....."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        const Session session = test::sessionWith(dir, {{"EMPTY.TXT", c.text}});
        SearchConsole console;
        console.push(keys::Enter);
        console.type("\r");
        console.push(keys::plain('g'));  // go on without stopping from the first match
        console.push(keys::Enter);
        runSearch(console, session);
        const Screen& s = console.screen();
        EXPECT_EQ(s.rowTextTrimmed(s.cursorRow()), c.closing);
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
}

TEST(Search, GSwitchesBetweenWaitingAndGoingOnAndEscStops) {
    test::TempDir dir;
    const Session session = test::sessionWith(dir, {{"M.TXT", "m1\nx\nm2\nm3\nm4\nm5\nm6\n"}});
    SearchConsole console;
    console.push(keys::Enter);
    console.type("M\r");
    console.push(keys::plain('G'));                    // at m1: go on
    console.polls = {std::nullopt, keys::plain('g')};  // nothing at m2, "g" waiting at m3
    console.push(keys::Space);                         // m4 waits again
    console.push(keys::Esc);                           // m5: stop, no closing line
    runSearch(console, session);

    EXPECT_EQ(rows(console.screen(), 2, 7),
              (std::vector<std::string>{"M1", "M2", "M3", "M4", "M5", ""}));
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_TRUE(console.polls.empty());
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST(Search, TypedTextFollowsTheLineInputRules) {
    test::TempDir dir;
    const Session session = test::sessionWith(dir, {{"Q.TXT", "plain b\nsay  , x now\n"}});
    // A comma outside quotes asks again; a quoted text keeps its blanks and its comma.
    SearchConsole console;
    console.push(keys::Enter);
    console.type("a, b\r");
    console.type("\"  , x\"\r");
    console.push(keys::Space);
    console.push(keys::Space);
    runSearch(console, session);
    EXPECT_EQ(rows(console.screen(), 1, 5),
              (std::vector<std::string>{
                  "Search for ? a, b", "Redo from start", "Search for ? \"  , x\"", "SAY  , X NOW",
                  " *** End of File ( 1  Matches!) *** Press any Key ....."}));
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST(Search, SearchesTheChosenRowAndRefusesBinaryMembers) {
    test::TempDir dir;
    const Session session = test::sessionWith(
        dir, {{"SAME.TXT", std::string("key\0\n", 5)}, {"same.txt", "the key\n"}});
    {
        SearchConsole console;
        console.push(keys::Down);
        console.push(keys::Enter);
        console.type("key\r");
        console.push(keys::Space);
        console.push(keys::Space);
        runSearch(console, session);
        EXPECT_EQ(console.screen().rowTextTrimmed(2), "THE KEY");
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
    {
        SearchConsole console;
        console.push(keys::Enter);
        console.push(keys::Space);
        runSearch(console, session);
        EXPECT_EQ(console.screen().rowText(10).substr(0, 27), "Can\xEFt Search Binary Files! ");
        EXPECT_EQ(console.pending(), 0u);
        EXPECT_EQ(console.exhaustedWaits(), 0);
    }
    // A zero byte met during the scan ends it with the matches counted so far.
    SearchConsole console;
    const SearchOutcome outcome =
        searchMemberText(console, session.archivePath, session.archive, 1, "");
    EXPECT_EQ(outcome.matchCount, 0);
    EXPECT_EQ(console.screen().rowTextTrimmed(1), "Binary File!");
}

// A line longer than the reader's chunk is searched and shown as if held whole: found
// across the cuts between pieces, printed upper-cased without its indentation.
TEST(Search, LinesLongerThanAChunkAreSearchedAsWholeLines) {
    std::string body(40000, 'q');
    for (std::size_t i = 0; i < body.size(); i += 77) body[i] = 'r';
    body.replace(16380, 6, "needle");  // across the first cut
    const std::string blanks(20000, ' ');
    test::TempDir dir;
    const Session session = test::sessionWith(
        dir, {{"LONG.TXT", blanks + body + "\n" + blanks + "no match\n" + body + "\n"}});
    SearchConsole console;
    console.recordScreens();
    console.push(keys::Space);
    console.push(keys::Space);
    const SearchOutcome outcome =
        searchMemberText(console, session.archivePath, session.archive, 1, "NEEDLE");
    EXPECT_EQ(outcome.matchCount, 2);
    ASSERT_EQ(console.screensAtWaits().size(), 2u);
    Screen whole;
    whole.writeLine(upperAscii(body));
    EXPECT_EQ(console.screensAtWaits()[0].textUtf8(), whole.textUtf8());
}

}  // namespace
}  // namespace gob
