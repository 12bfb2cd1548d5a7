#include "screens/multi_logic_screen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/format.h"
#include "base/text.h"
#include "archive/member_reader.h"
#include "screens/level_screens.h"

namespace gob {
namespace {

constexpr int HeaderFg = 3, LineFg = 7, Black = 0;
constexpr int LastQuietRow = 22;  // below it, every line waits for a key
constexpr std::string_view EndMessage = " *** End of Logics *** Press any Key .....";

class Listing {
  public:
    Listing(Console& console, const LevelStats& stats)
        : console_(console), screen_(console.screen()), stats_(stats) {}

    // Handles one line of the member; false once the listing is over.
    bool line(std::string_view raw) {
        const std::string_view shown = trimBlanks(raw);
        const std::string upper = toUpper(shown);
        if (lineNumber_ < std::numeric_limits<std::int32_t>::max()) ++lineNumber_;
        if (upper.find("DIFF:") != std::string::npos) {
            label_ = std::string(difficultyLabel(diffCodeOf(upper), label_));
        }
        if (page_ < pageCount() && startLine(page_) == lineNumber_) startPage();
        if (!showing_) return true;
        if (upper.find("SEQEND") != std::string::npos) return endPage();
        showLine(shown);
        return true;
    }

    bool stopped() const { return stopped_; }

  private:
    std::int32_t pageCount() const {
        const auto collected = static_cast<std::int32_t>(stats_.multiLogicStartLines.size());
        return std::min(stats_.multiLogicCount, collected);
    }
    std::int32_t startLine(std::int32_t page) const {
        return stats_.multiLogicStartLines[static_cast<std::size_t>(page)];
    }

    // The first page clears in the colours the level information screen left, later pages
    // in the listing's light grey on black.
    void startPage() {
        screen_.clear();
        screen_.setColour(HeaderFg, Black);
        screen_.writeLine("Multiple Logic nr:" + formatPlain(page_ + 1) + " of" +
                          formatPlain(stats_.multiLogicCount) + "  Diff: " + label_);
        screen_.lineEnd();
        showing_ = true;
        screen_.setColour(LineFg, Black);
    }

    // The SEQEND line ends the page and is not shown.
    bool endPage() {
        showing_ = false;
        lineHadCr_ = false;
        ++page_;
        if (page_ > stats_.multiLogicCount - 1) return false;
        if (console_.waitKey() == keys::Esc) {
            stopped_ = true;
            return false;
        }
        return true;
    }

    // A line that held a carriage return left an empty row after it (the CR ends the row);
    // the next line is written one row higher, so the lines stand on consecutive rows.
    void showLine(std::string_view text) {
        if (lineHadCr_) screen_.locate(screen_.cursorRow() - 1, 1);
        const bool heldCr = writeArchiveText(screen_, text);
        if (heldCr) screen_.lineEnd();
        screen_.lineEnd();
        if (screen_.cursorRow() > LastQuietRow) console_.waitKey();
        lineHadCr_ = text.find('\r') != std::string_view::npos;
    }

    Console& console_;
    Screen& screen_;
    const LevelStats& stats_;
    std::int32_t lineNumber_ = 0;
    std::int32_t page_ = 0;
    bool showing_ = false;
    bool lineHadCr_ = false;
    bool stopped_ = false;
    std::string label_;
};

}  // namespace

void showMultipleLogics(Console& console, Session& session) {
    LevelStats& stats = session.stats;
    if (stats.multiLogicCount <= 0) return;
    if (stats.currentLevel < 1 || stats.currentLevel > session.catalogue.levelCount()) return;
    const LevelSource source = levelSourceOf(session);
    collectMultiLogicStartLines(stats, source);

    MemberReader reader;
    reader.openMember(session.archivePath, session.archive,
                      session.catalogue.name(stats.currentLevel) + ".O");
    Listing listing(console, stats);
    std::string_view line;
    while (reader.nextLine(line) && listing.line(line)) {
    }
    reader.closeMember();
    if (listing.stopped()) return;
    Screen& screen = console.screen();
    writeInRow(screen, EndMessage);
    console.waitKey();
}

}  // namespace gob
