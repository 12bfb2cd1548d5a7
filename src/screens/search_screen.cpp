/*
 * Scans one archive member line by line for a typed text and prints the matches as they are found.
 * The command picks the member, turns binary ones away, reads the text and hands over to the scan,
 * which asks after each match whether to go on. A line that arrives in one piece is printed from
 * the search object; a longer one is read again from its start offset, so it is never held whole.
 */
#include "screens/search_screen.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "base/format.h"
#include "base/text.h"
#include "archive/binary_test.h"
#include "archive/line_search.h"
#include "archive/member_reader.h"
#include "ui/line_input.h"
#include "archive/text_search.h"
#include "screens/viewer_screen.h"

namespace gob {
namespace {

// After a match: Esc stops, "G" flips between waiting for a key and going on at once.
// While going on, only a key that is already waiting is taken.
bool keepSearching(Console& console, bool& goOn) {
    // Going on never waits, so the lines are shown as they come.
    if (goOn) console.present();
    const std::optional<Key> key = goOn ? console.pollKey() : std::optional<Key>(console.waitKey());
    // Only polling can come back empty, and then the search simply goes on.
    if (!key) return true;
    if (*key == keys::Esc) return false;
    // Home carries 'G' as its scan code, but extended keys are ruled out here, so it does not flip
    // the mode. Other keys just continue.
    if (!key->extended() && asciiUpper(static_cast<char>(key->code)) == 'G') goOn = !goOn;
    return true;
}

// Shows the matching line at member offset `start` as the search does, read again piece by
// piece: upper-cased, without its leading blanks.
void writeUpperCased(Screen& screen, MemberReader& reader, std::int64_t start,
                     std::uint64_t leadingBlanks) {
    std::uint64_t at = 0;
    takeLineAgain(reader, start, [&](std::string_view bytes) {
        // The blanks may span several pieces. With 5 blanks and pieces of 3 and 4 bytes, the first
        // is skipped whole and the second loses 2. Comparing with `at` first keeps the unsigned
        // subtraction from wrapping.
        const std::uint64_t skip =
            leadingBlanks > at ? std::min<std::uint64_t>(leadingBlanks - at, bytes.size()) : 0;
        at += bytes.size();
        screen.write(upperAscii(bytes.substr(skip)));
    });
    screen.lineEnd();
}

}  // namespace

SearchOutcome searchMemberText(Console& console, std::string_view archivePath,
                               const Archive& archive, std::int32_t row,
                               std::string_view typedText) {
    Screen& screen = console.screen();
    SearchOutcome outcome;
    TextSearch search(typedText);
    MemberReader reader;
    reader.openRow(archivePath, archive, row);
    bool goOn = false;
    LinePiece piece;
    for (;;) {
        // Taken before the piece is read, since a long match is read again from here.
        const std::int64_t start = reader.offset();
        if (!reader.nextPiece(piece)) break;
        const bool whole = piece.endsLine;
        const std::optional<LineVerdict> verdict = examineLine(search, reader, piece);
        if (!verdict || *verdict == LineVerdict::End) break;
        if (*verdict == LineVerdict::Binary) {
            screen.write("Binary File!");
            break;
        }
        if (*verdict == LineVerdict::NoMatch) continue;
        if (whole) {
            screen.writeLine(search.shown());
        } else {
            writeUpperCased(screen, reader, start, search.leadingBlanks());
        }
        // Counted before the key is asked for, so a match at which Esc is pressed is included. The
        // count stays at its maximum instead of overflowing.
        if (outcome.matchCount < std::numeric_limits<std::int32_t>::max()) ++outcome.matchCount;
        if (!keepSearching(console, goOn)) {
            outcome.stopped = true;
            break;
        }
    }
    // A read error also ends the loop, so it is reported here, while the reader is still open.
    if (!outcome.stopped && reader.ioError()) screen.writeLine(*reader.ioError());
    reader.closeMember();
    return outcome;
}

void runSearch(Console& console, const Session& session) {
    const std::int32_t row = chooseMember(console, "Search File", session.archive);
    if (row == 0) return;
    Screen& screen = console.screen();
    if (isBinaryMember(session.archivePath, session.archive, row)) {
        screen.writeLine("Can\xEFt Search Binary Files!");
        console.waitKey();
        return;
    }
    screen.clear();
    const std::string typed = lineInput(console, "Search for ");
    const SearchOutcome outcome =
        searchMemberText(console, session.archivePath, session.archive, row, typed);
    // Esc has already been pressed at a match, so neither the closing line nor another key wait
    // follows.
    if (outcome.stopped) return;
    screen.write(" *** End of File (" + formatPlain(outcome.matchCount) +
                 " Matches!) *** Press any Key .....");
    console.waitKey();
}

}  // namespace gob
