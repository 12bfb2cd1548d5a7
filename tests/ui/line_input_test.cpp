/*
 * Checks line entry at two levels: parseLineInputField, which takes a finished line apart, and
 * lineInput, which prompts, echoes and edits on a console and returns the field. The console tests
 * queue their keys before the call, because lineInput returns only once a line is accepted. They
 * then compare both the result and the screen left behind.
 */
#include "ui/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gob {
namespace {

TEST(LineInput, FirstFieldOfTheTypedLine) {
    struct Case {
        std::string typed;
        std::optional<std::string> field;
    };
    // An empty field is a valid answer, while nullopt marks a line that is not exactly one field.
    // Trailing spaces go but a trailing tab stays. A quote counts only as the first non-blank
    // character; it then protects blanks and commas, and without a closing quote the field runs to
    // the end of the line.
    const std::vector<Case> cases = {
        {"", ""},
        {"   \t ", ""},
        {"NAME.TXT", "NAME.TXT"},
        {" \t  NAME.TXT   ", "NAME.TXT"},
        {"two words  ", "two words"},
        {"tab\t", "tab\t"},
        {"a\"b", "a\"b"},
        {"\"  keep, blanks  \"", "  keep, blanks  "},
        {"  \"open to the end ", "open to the end "},
        {"\"quoted\"   ", "quoted"},
        {"\"\"", ""},
        {"\"quoted\" more", std::nullopt},
        {"\"quoted\",", std::nullopt},
        {"first,second", std::nullopt},
        {"first,", std::nullopt},
        {"first ,   ", std::nullopt},
        {",", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseLineInputField(c.typed), c.field) << "typed: [" << c.typed << "]";
    }
}

// Records whether the cursor was shown at every wait for a key.
class WatchingConsole : public ScriptedConsole {
  public:
    Key waitKey() override {
        // Sampled before the base class hands out the key, so it shows the state during the wait.
        visibleAtWaits.push_back(screen().cursorVisible());
        return ScriptedConsole::waitKey();
    }
    std::vector<bool> visibleAtWaits;
};

TEST(LineInput, EditsEchoesAndEndsOnTheNextRow) {
    WatchingConsole console;
    console.screen().locate(5, 2);
    console.type("  HELLO");
    console.push(keys::Backspace);
    console.push(keys::Backspace);
    console.push(keys::Left);  // ignored
    console.type("P\x01");     // the control byte is ignored
    console.push(keys::Enter);

    // The two leading blanks are echoed, so they stay on the row, but they are dropped from the
    // result.
    EXPECT_EQ(lineInput(console, "New Filename:"), "HELP");
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.rowTextTrimmed(5), " New Filename:?   HELP");
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorCol(), 1);
    EXPECT_FALSE(screen.cursorVisible());
    for (bool visible : console.visibleAtWaits) EXPECT_TRUE(visible);
}

TEST(LineInput, MoreThanOneFieldAsksAgain) {
    ScriptedConsole console;
    // The bare comma makes two fields, so the first line is refused; the quoted comma belongs to
    // the text.
    console.type("a,b\r\"x, y\"\r");
    EXPECT_EQ(lineInput(console, "Search for "), "x, y");
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.rowTextTrimmed(1), "Search for ? a,b");
    EXPECT_EQ(screen.rowTextTrimmed(2), "Redo from start");
    EXPECT_EQ(screen.rowTextTrimmed(3), "Search for ? \"x, y\"");
    EXPECT_EQ(screen.cursorRow(), 4);
}

TEST(LineInput, TakesAtMost255CharactersAndRingsForMore) {
    ScriptedConsole console;
    console.type(std::string(260, 'x') + "\r");
    EXPECT_EQ(lineInput(console, "P"), std::string(255, 'x'));
    // 260 typed less 255 kept leaves 5 refused characters, one bell for each.
    EXPECT_EQ(console.screen().bellCount(), 5);
}

// Typing from the bottom of the scrolling area wraps and scrolls; Backspace and Esc must
// still erase exactly the cells that were typed, across the row boundary.
TEST(LineInput, ErasingFollowsWrapAndScroll) {
    ScriptedConsole console;
    Screen& screen = console.screen();
    screen.locate(24, 70);
    console.type("ABCDEFGHIJKL");  // "P? " ends at column 73: columns 73-80, then row 24
    for (int i = 0; i < 5; ++i) console.push(keys::Backspace);
    console.type("xy\t");
    console.push(keys::Enter);
    EXPECT_EQ(lineInput(console, "P"), "ABCDEFGxy\t");
    EXPECT_EQ(screen.rowTextTrimmed(22), std::string(69, ' ') + "P? ABCDEFGx");
    // The tab is echoed as one cell holding its own byte, not as a run of blanks.
    EXPECT_EQ(screen.rowText(23).substr(0, 2), "y\t");
    EXPECT_EQ(screen.rowTextTrimmed(23).size(), 2u);

    ScriptedConsole esc;
    esc.screen().locate(24, 70);
    esc.type("ABCDEFGHIJKL");
    // Esc empties the line without ending the input, so Z lands right after the prompt, which had
    // scrolled up to row 23.
    esc.push(keys::Esc);
    esc.type("Z\r");
    EXPECT_EQ(lineInput(esc, "P"), "Z");
    EXPECT_EQ(esc.screen().rowTextTrimmed(23), std::string(69, ' ') + "P? Z");
    EXPECT_EQ(esc.screen().rowTextTrimmed(24), "");
}

}  // namespace
}  // namespace gob
