#include "screens/viewer_screen.h"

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

void showMemberText(Console& console, std::string_view archivePath, const Archive& archive,
                    std::int32_t row) {
    Screen& screen = console.screen();
    MemberReader reader;
    reader.openRow(archivePath, archive, row);
    // Set after a line holding a carriage return: the console has already moved down for
    // it, so the next line goes back up one row and a CR LF line takes a single row.
    bool crPending = false;
    std::string_view line;
    while (reader.nextLine(line)) {
        // Indentation is not shown; a carriage return at the end stays.
        const std::string_view text = trimBlanks(line);
        if (text == EndOfMemberLine) break;
        if (crPending) screen.locate(screen.cursorRow() - 1, 1);
        if (text.find('\0') != std::string_view::npos) {
            screen.writeLine("Binary File:");
            break;
        }
        // A line that would run past row 24 starts a fresh page first.
        const auto wrappedRows = static_cast<std::int64_t>(text.size() / Screen::Cols);
        const bool fits = wrappedRows <= Screen::ScrollRows - screen.cursorRow();
        if (!fits && !nextPage(console, crPending)) {
            reader.closeMember();
            return;
        }
        screen.writeLine(text);
        crPending = text.find('\r') != std::string_view::npos;
        if (screen.cursorRow() >= PageEndRow && !nextPage(console, crPending)) {
            reader.closeMember();
            return;
        }
    }
    if (reader.ioError()) screen.writeLine(*reader.ioError());
    screen.write("End of file:");
    console.waitKey();
    reader.closeMember();
}

}  // namespace gob
