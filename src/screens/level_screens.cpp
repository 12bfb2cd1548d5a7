/*
 * Leads the user from a level picked in the main menu through its scan to the level menu and back.
 * runLevelScreens lets chooseLevel work on session.stats while a ScreenProgress shows the texts,
 * then loops over showLevelInfo and acts on the number it returns. The reports read those
 * statistics, so the scan has to come first. writeInRow and writeArchiveText keep a text on one
 * row for the screens that draw with them.
 */
#include "screens/level_screens.h"

#include <algorithm>

#include "ui/colour.h"
#include "screens/flag_inf_reports.h"
#include "screens/level_info_screen.h"
#include "screens/multi_logic_screen.h"
#include "screens/population_reports.h"
#include "ui/selection_box.h"

namespace gob {
namespace {

constexpr std::uint8_t Tab = 9, LineFeed = 10, CarriageReturn = 13;
constexpr int ColourSteps = 8;  // backgrounds 0 to 7

// Steps through 0 to 7 and wraps: 6 gives 7, and 7 gives 8 % 8 = 0.
int nextBackground(int colour) {
    return (colour + 1) % ColourSteps;
}

// The reports clear the screen to the screen background first; each waits for a key.
void runReport(Console& console, ScreenSession& session, int entry) {
    Screen& screen = console.screen();
    chooseColour(screen, 7, session.ui.screenBackground);
    screen.clear();
    const LevelStats& stats = session.stats;
    const int textBackground = session.ui.textBackground;
    switch (entry) {
        case levelmenu::SectorFlags:
            showSectorFlags(console, stats, textBackground);
            break;
        case levelmenu::EnemyLogics:
            showEnemyLogics(console, stats, textBackground);
            break;
        case levelmenu::Generators:
            showGenerators(console, stats, textBackground);
            break;
        case levelmenu::Weapons:
            showWeapons(console, stats, textBackground);
            break;
        case levelmenu::KeysAndGoals:
            showKeysAndGoals(console, stats, textBackground);
            break;
        case levelmenu::InfReport:
            showInfReport(console, stats, textBackground);
            break;
        // The multiple logics entry does not come here, as runLevelScreens handles it. A result
        // without a case waits for no key, so the level information is drawn again at once.
        default:
            break;
    }
}

}  // namespace

void ScreenProgress::home() {
    console_.screen().locate(1, 1);
}

void ScreenProgress::write(std::string_view text) {
    console_.screen().write(text);
    console_.present();
}

void ScreenProgress::lineEnd() {
    console_.screen().lineEnd();
    console_.present();
}

void writeInRow(Screen& screen, std::string_view text) {
    // The cursor's own column counts as free: at column 79 there is room for 80 - 79 + 1 = 2
    // characters.
    const auto room = static_cast<std::size_t>(Screen::Cols - screen.cursorCol() + 1);
    screen.write(text.substr(0, std::min(room, text.size())));
}

bool writeArchiveText(Screen& screen, std::string_view text) {
    int col = screen.cursorCol();
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Tested before the column, so a text that fills the row exactly and then holds a line end
        // byte still returns true.
        if (byte == CarriageReturn || byte == LineFeed) return true;
        if (col > Screen::Cols) break;
        if (byte == Tab) {
            // From column 5 the stop is (4 / 8 + 1) * 8 + 1 = 9, so four blanks are written. From
            // column 75 it is 81, which ends the loop at the next byte unless that is a line end.
            const int stop = std::min(((col - 1) / 8 + 1) * 8 + 1, Screen::Cols + 1);
            screen.write(std::string(static_cast<std::size_t>(stop - col), ' '));
            col = stop;
            continue;
        }
        screen.writeGlyphs(std::string_view(&c, 1));
        ++col;
    }
    return false;
}

void runLevelScreens(Console& console, ScreenSession& session, std::int32_t place) {
    Screen& screen = console.screen();
    session.ui.fastLoad = session.ui.fastLoadKey;
    // The progress texts go over the summary, in the main menu's colours.
    screen.setColour(7, 0);
    ScreenProgress progress(console);
    chooseLevel(session.stats, levelSourceOf(session), place, session.ui.fastLoadKey, progress);
    if (session.stats.readError) {
        // Under the progress texts, as the viewer shows it; then back to the summary.
        screen.writeLine(*session.stats.readError);
        console.waitKey();
        return;
    }
    const std::int32_t level = session.stats.currentLevel;
    // Without a valid current level there is nothing to report on, so control goes straight back
    // to the main menu.
    if (level < 1 || level > session.catalogue.levelCount()) return;

    for (;;) {
        const int result = showLevelInfo(console, session);
        // The two key codes are tested before the comparison with MainMenu, which takes in any
        // result of 1 or less, Esc's 0 included. A new background shows on the next pass, when
        // showLevelInfo draws the screen again.
        if (result == box::Key1) {
            session.ui.screenBackground = nextBackground(session.ui.screenBackground);
        } else if (result == box::Key2) {
            session.ui.textBackground = nextBackground(session.ui.textBackground);
        } else if (result <= levelmenu::MainMenu) {
            return;
        } else if (result == levelmenu::MultipleLogics) {
            showMultipleLogics(console, session);
        } else {
            runReport(console, session, result);
        }
    }
}

}  // namespace gob
