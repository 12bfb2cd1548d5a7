/*
 * Draws the archive's summary on one screen and runs the main menu over it. showArchiveSummary
 * clears the screen, has the header, type, special file and level parts drawn at fixed positions,
 * then hands the menu items to selectionBox and returns its result. The parts read the opened
 * session; what they change is the size column width in session.ui, which lasts from one summary
 * to the next. The level rows and the menu items both go through catalogue.levelAt, so they list
 * the levels in the same order.
 */
#include "screens/summary_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/saturating_sum.h"
#include "base/vocabulary.h"
#include "ui/selection_box.h"

namespace gob {
namespace {

constexpr int PlainFg = 7, TypeFg = 6, LevelFg = 3, Bg = 0;
constexpr int TypeRowsTop = 3, TotalRow = 10, LevelRowsTop = 12, SpecialCol = 25, HintCol = 50;
constexpr int LevelNameWidth = 10, SpecialNameWidth = 12, ExtensionWidth = 4, CountWidth = 4;

std::string padded(std::string_view text, std::size_t width) {
    std::string result(text);
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

// A text wider than the column comes back whole, so the column stays straight only if its width
// covers the longest entry.
std::string alignedRight(std::string_view text, int width) {
    std::string result;
    if (static_cast<int>(text.size()) < width) result.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    return result.append(text);
}

// Text that starts at `col` and must not pass column 80 (so nothing wraps or scrolls).
std::string_view fitFrom(int col, std::string_view text) {
    // From column 52 there is room for 80 - 52 + 1 = 29 characters. The lower limit of 0 keeps a
    // column beyond the edge from turning into a huge unsigned size.
    const auto room = static_cast<std::size_t>(std::max(Screen::Cols - col + 1, 0));
    return text.substr(0, std::min(room, text.size()));
}

void drawHeaderRow(Screen& screen, const Session& s) {
    screen.writeAt(1, 1, "Gobfile: ");
    screen.writeGlyphs(fitFrom(10, s.archiveFileName));
    screen.lineEnd();
    // Written after the file name, so a name that runs past column 24 is overwritten here instead
    // of pushing the fields along. Each field sets its own position, so the line ends in between
    // do not matter.
    screen.writeAt(1, 25, "Files:" + formatPlain(s.archive.memberCount));
    screen.lineEnd();
    screen.writeAt(1, 39, "Levels:" + formatPlain(s.catalogue.levelCount()));
    screen.lineEnd();
    screen.writeAt(1, 52, fitFrom(52, "Gobsize: " + formatThousands(s.archive.archiveSize) + " Bytes"));
    screen.lineEnd();
    screen.lineEnd();
}

void drawTypeRows(Screen& screen, ScreenSession& s) {
    screen.setColour(TypeFg, Bg);
    std::int64_t memberTotal = 0, byteTotal = 0;
    // A reference into the session, so the widened column is kept for the next summary.
    int& width = s.ui.sizeColumnWidth;
    // The width is settled over all sizes before the first row is drawn; otherwise earlier rows
    // would be narrower than later ones. The sums run in 64 bits and are limited to 32 only for
    // display.
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
        width = std::max(width, static_cast<int>(formatThousands(s.tallies.typeSizes[t]).size()));
        memberTotal += s.tallies.typeCounts[t];
        byteTotal += s.tallies.typeSizes[t];
    }
    const std::string byteTotalText = formatThousands(saturate32(byteTotal));
    // The total is often longer than any single size, so it takes part in the width too.
    width = std::max(width, static_cast<int>(byteTotalText.size()));

    screen.locate(TypeRowsTop, 1);
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
        screen.writeLine(padded(TypeExtensions[t], ExtensionWidth) + ":" +
                         formatRight(s.tallies.typeCounts[t], CountWidth) + " | " +
                         alignedRight(formatThousands(s.tallies.typeSizes[t]), width));
    }
    screen.setColour(PlainFg, Bg);
    screen.locate(TotalRow, 1);
    screen.writeLine("TOT :" + formatRight(saturate32(memberTotal), CountWidth) + " | " +
                     alignedRight(byteTotalText, width));
}

void drawSpecialRows(Screen& screen, const Session& s) {
    screen.setColour(TypeFg, Bg);
    for (std::size_t i = 0; i < SpecialFiles.size(); ++i) {
        screen.writeAt(TypeRowsTop + static_cast<int>(i), SpecialCol,
                       padded(SpecialFiles[i], SpecialNameWidth) + ": " +
                           std::string(YesNoTexts[s.tallies.specialPresent[i] ? 1 : 0]));
        screen.lineEnd();
    }
}

void drawLevelRows(Screen& screen, const Session& s) {
    screen.setColour(LevelFg, Bg);
    // With 14 rows the last level stands on row 12 - 1 + 14 = 25, the bottom of the screen. Levels
    // beyond that have no row here but are still in the menu.
    const int shown = std::min(s.catalogue.levelCount(), SummaryLevelRows);
    for (int k = 1; k <= shown; ++k) {
        const std::int32_t level = s.catalogue.levelAt(k);
        const std::string row = padded(s.catalogue.name(level), LevelNameWidth) + ": " + s.catalogue.title(level);
        screen.locate(LevelRowsTop - 1 + k, 1);
        // No line end follows, since on row 25 it could scroll the summary.
        screen.writeGlyphs(fitFrom(1, row));
    }
    screen.writeAt(3, HintCol, "(E) - Extract File");
    screen.lineEnd();
    screen.writeAt(4, HintCol, "(F) - Fast Load");
    screen.lineEnd();
    screen.writeAt(5, HintCol, "(V) - View File");
    screen.lineEnd();
}

std::vector<std::string> mainMenuItems(const LevelCatalogue& catalogue) {
    // This first item moves the levels down by one: place 1 in the catalogue is result 2.
    std::vector<std::string> items{"List Files"};
    for (std::int32_t k = 1; k <= catalogue.levelCount(); ++k) {
        items.push_back("> " + catalogue.name(catalogue.levelAt(k)));
    }
    return items;
}

}  // namespace

int showArchiveSummary(Console& console, ScreenSession& session) {
    Screen& screen = console.screen();
    screen.setColour(PlainFg, Bg);
    screen.clear();
    drawHeaderRow(screen, session);
    drawTypeRows(screen, session);
    drawSpecialRows(screen, session);
    drawLevelRows(screen, session);

    // Cleared before the box opens, because the box gets a pointer to fastLoadKey and a choice
    // from an earlier visit would otherwise still hold. runLevelScreens later copies the key's
    // state into fastLoad.
    session.ui.fastLoadKey = false;
    session.ui.fastLoad = false;
    const int result = selectionBox(console, session.archiveFileName, mainMenuItems(session.catalogue),
                                    MainMenuGeometry, &session.ui.fastLoadKey);
    // Gives the caller the plain colours whatever the box has left set.
    screen.setColour(PlainFg, Bg);
    return result;
}

}  // namespace gob
