#include "screens/viewer_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "archive/binary_test.h"
#include "archive/member_reader.h"
#include "ui/selection_box.h"

namespace gob {
namespace {

constexpr int TextFg = 7, TextBg = 0;
// A page ends once the cursor reaches this row, so no line starts below row 22.
constexpr int PageEndRow = 23;

// Waits at a full page. Esc ends the viewer; any other key starts a fresh page.
bool nextPage(Console& console, bool& crPending) {
    if (console.waitKey() == keys::Esc) return false;
    crPending = false;
    console.screen().clear();
    return true;
}

}  // namespace

std::int32_t chooseMember(Console& console, std::string_view title, const Archive& archive) {
    std::vector<std::string> names;
    names.reserve(archive.members.size());
    for (const MemberEntry& member : archive.members) names.push_back(member.name);
    const int result = selectionBox(console, title, names, MainMenuGeometry);
    console.screen().setColour(TextFg, TextBg);
    return result > 0 ? result : 0;
}

void runViewer(Console& console, const Session& session) {
    const std::int32_t row = chooseMember(console, "View File", session.archive);
    if (row == 0) return;
    Screen& screen = console.screen();
    if (isBinaryMember(session.archivePath, session.archive, row)) {
        // Written where the box left the cursor, over the summary.
        screen.writeLine("Can\xEFt View Binary Files!");
        console.waitKey();
        return;
    }
    screen.clear();
    showMemberText(console, session.archivePath, session.archive, row);
}

namespace {

// What the viewer needs to know of a line before it shows it: where the text without its
// blanks at both ends lies, and what it holds. Gathered from the pieces of a line that is
// longer than a chunk, so that such a line is never held whole.
struct ShownText {
    std::uint64_t lead = 0;    // leading blanks
    std::uint64_t length = 0;  // the text without the blanks at both ends
    bool holdsZero = false;
    bool holdsReturn = false;
    std::array<char, 2> head{};  // its first bytes, to tell the end-of-member line

    bool isEndLine() const { return length == 2 && std::string_view(head.data(), 2) == EndOfMemberLine; }
};

// Reads the rest of a line whose first piece is `piece`. False when the reading failed in it.
bool gatherText(MemberReader& reader, const LinePiece& piece, ShownText& text) {
    std::uint64_t at = 0;   // line offset of the piece
    std::uint64_t end = 0;  // line offset after the last byte that is not a blank
    bool inText = false;
    const bool read = takeLine(reader, piece, [&](std::string_view bytes) {
        if (!inText) {
            const std::size_t first = bytes.find_first_not_of(' ');
            if (first != std::string_view::npos) {
                inText = true;
                text.lead = at + first;
            }
        }
        if (inText) {
            const std::size_t last = bytes.find_last_not_of(' ');
            if (last != std::string_view::npos) end = at + last + 1;
            text.holdsZero = text.holdsZero || bytes.find('\0') != std::string_view::npos;
            text.holdsReturn = text.holdsReturn || bytes.find('\r') != std::string_view::npos;
            for (std::uint64_t i = std::max(at, text.lead);
                 i < std::min(at + bytes.size(), text.lead + text.head.size()); ++i)
                text.head[i - text.lead] = bytes[i - at];
        }
        at += bytes.size();
    });
    text.length = inText ? end - text.lead : 0;
    return read;
}

// Writes the shown text of the line that starts at member offset `start` again from the
// archive, piece by piece, and the line end.
void writeText(Screen& screen, MemberReader& reader, std::int64_t start, const ShownText& text) {
    std::uint64_t at = 0;
    takeLineAgain(reader, start, [&](std::string_view bytes) {
        const std::uint64_t from = std::max(at, text.lead);
        const std::uint64_t to = std::min(at + bytes.size(), text.lead + text.length);
        if (from < to) screen.write(bytes.substr(from - at, to - from));
        at += bytes.size();
    });
    screen.lineEnd();
}

}  // namespace

void showMemberText(Console& console, std::string_view archivePath, const Archive& archive,
                    std::int32_t row) {
    Screen& screen = console.screen();
    MemberReader reader;
    reader.openRow(archivePath, archive, row);
    // Set after a line holding a carriage return: the console has already moved down for
    // it, so the next line goes back up one row and a CR LF line takes a single row.
    bool crPending = false;
    LinePiece piece;
    for (;;) {
        const std::int64_t start = reader.offset();
        if (!reader.nextPiece(piece)) break;
        // Indentation is not shown; a carriage return at the end stays.
        const bool whole = piece.endsLine;
        const std::string_view line = whole ? trimBlanks(piece.bytes) : std::string_view();
        ShownText text{0, line.size(), line.find('\0') != std::string_view::npos,
                       line.find('\r') != std::string_view::npos, {}};
        if (!whole && !gatherText(reader, piece, text)) break;
        if (whole ? line == EndOfMemberLine : text.isEndLine()) break;
        if (crPending) screen.locate(screen.cursorRow() - 1, 1);
        if (text.holdsZero) {
            screen.writeLine("Binary File:");
            break;
        }
        // A line that would run past row 24 starts a fresh page first.
        const auto wrappedRows = static_cast<std::int64_t>(text.length / Screen::Cols);
        const bool fits = wrappedRows <= Screen::ScrollRows - screen.cursorRow();
        if (!fits && !nextPage(console, crPending)) {
            reader.closeMember();
            return;
        }
        if (whole) {
            screen.writeLine(line);
        } else {
            writeText(screen, reader, start, text);
        }
        crPending = text.holdsReturn;
        if (screen.cursorRow() >= PageEndRow && !nextPage(console, crPending)) {
            reader.closeMember();
            return;
        }
    }
    if (reader.ioError()) screen.writeLine(*reader.ioError());
    reader.closeMember();  // no file stays open while a key is awaited
    screen.write("End of file:");
    console.waitKey();
}

}  // namespace gob
