/*
 * Shows the archive's members as a paged table. The cursor row alone decides when a page is full,
 * so each member must take exactly one row.
 */
#include "screens/file_list_screen.h"

#include "base/format.h"

namespace gob {
namespace {

constexpr int SizeFieldWidth = 10;
constexpr int PauseRow = 23;  // a page is the header and 21 members on rows 2 to 22

void writeHeader(Screen& screen) {
    screen.write("Filename");
    screen.nextZone();
    screen.write("   Size");
    screen.nextZone();
    screen.writeLine("   Offset");
}

void writeMemberRow(Screen& screen, const MemberEntry& member) {
    screen.writeGlyphs(member.name);
    screen.nextZone();
    const std::string size = formatThousands(member.size);
    // The test also guards the subtraction, which is unsigned and would wrap for a text longer
    // than the field.
    if (size.size() < SizeFieldWidth) screen.write(std::string(SizeFieldWidth - size.size(), ' '));
    screen.write(size);
    screen.nextZone();
    screen.writeLine("   $" + formatHex(static_cast<std::uint32_t>(member.offset)));
}

}  // namespace

void showFileList(Console& console, const Archive& archive) {
    Screen& screen = console.screen();
    screen.clear();
    writeHeader(screen);
    for (const MemberEntry& member : archive.members) {
        writeMemberRow(screen, member);
        // The cursor reaches row 23 after the 21st member. A list of exactly 21 therefore waits
        // here, and its end line comes under a fresh header.
        if (screen.cursorRow() != PauseRow) continue;
        if (console.waitKey() == keys::Esc) return;
        screen.clear();
        writeHeader(screen);
    }
    screen.write(" ** End of List **");
    console.waitKey();
}

}  // namespace gob
