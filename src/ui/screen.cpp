/*
 * Keeps the cell grid, cursor and current colours, and turns byte strings into cells. write()
 * sends control bytes to control() and the rest to put(), while writeGlyphs() sends everything to
 * put(). They share the cursor, the pending wrap and the colours, so colours must be set before
 * the text or blanking they should affect. A change raises version_, which a backend can compare
 * with the value it last saw.
 */
#include "ui/screen.h"

#include <algorithm>
#include <limits>

#include "base/cp850.h"

namespace gob {
namespace {

constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t HomeCursor = 11;
constexpr std::uint8_t ClearScroll = 12;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t CursorRight = 28;
constexpr std::uint8_t CursorLeft = 29;
constexpr std::uint8_t CursorUp = 30;
constexpr std::uint8_t CursorDown = 31;

// Has to list the same codes as the switch in control(): write() would draw a code missing here as
// a glyph.
bool isControl(std::uint8_t ch) {
    switch (ch) {
        case Bell:
        case Tab:
        case LineFeed:
        case HomeCursor:
        case ClearScroll:
        case CarriageReturn:
        case CursorRight:
        case CursorLeft:
        case CursorUp:
        case CursorDown:
            return true;
        default:
            return false;
    }
}

std::string trimBlanks(std::string text) {
    // For an all-blank text find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

Screen::Screen() {
    clear();
}

void Screen::setColour(int fg, int bg) {
    fg_ = std::clamp(fg, 0, 15);
    bg_ = std::clamp(bg, 0, 7);
    changed();
}

void Screen::setCursorVisible(bool visible) {
    if (cursorVisible_ == visible) return;
    cursorVisible_ = visible;
    changed();
}

void Screen::clear() {
    for (int row = 1; row <= Rows; ++row) blankRow(row);
    row_ = 1;
    col_ = 1;
    wrapPending_ = false;
    changed();
}

void Screen::locate(int row, int col) {
    row_ = std::clamp(row, 1, Rows);
    col_ = std::clamp(col, 1, Cols);
    wrapPending_ = false;
    changed();
}

void Screen::write(std::string_view bytes) {
    for (char c : bytes) {
        auto ch = static_cast<std::uint8_t>(c);
        if (isControl(ch)) {
            control(ch);
        } else {
            put(ch);
        }
    }
    changed();
}

void Screen::writeGlyphs(std::string_view bytes) {
    for (char c : bytes) put(static_cast<std::uint8_t>(c));
    changed();
}

void Screen::writeLine(std::string_view bytes) {
    write(bytes);
    lineEnd();
}

void Screen::writeAt(int row, int col, std::string_view bytes) {
    locate(row, col);
    write(bytes);
}

void Screen::lineEnd() {
    // From row 25 the cursor goes back to row 24, and row 25 keeps its text.
    if (row_ >= ScrollRows) {
        scrollUp();
        row_ = ScrollRows;
    } else {
        ++row_;
    }
    col_ = 1;
    wrapPending_ = false;
    changed();
}

// Like a comma in a print list: blanks up to the next zone start right of the cursor, or a
// line end when the row has no zone left.
void Screen::nextZone() {
    if (wrapPending_) {
        lineEnd();
        return;
    }
    // Column 16 gives (15 / 14 + 1) * 14 + 1 = 29; column 71 gives 85, past the edge, and ends the
    // line. The last zone starts at 71, so the blanks below never set wrapPending_.
    int next = ((col_ - 1) / ZoneWidth + 1) * ZoneWidth + 1;
    if (next > Cols) {
        lineEnd();
        return;
    }
    while (col_ < next) put(' ');
    changed();
}

std::string Screen::rowText(int row) const {
    std::string text(Cols, ' ');
    for (int col = 1; col <= Cols; ++col) text[col - 1] = static_cast<char>(cell(row, col).ch);
    return text;
}

std::string Screen::rowTextTrimmed(int row) const {
    return trimBlanks(rowText(row));
}

std::string Screen::rowUtf8(int row) const {
    std::string out;
    for (char c : rowTextTrimmed(row)) {
        cp850::appendUtf8(out, cp850::toUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string Screen::textUtf8() const {
    std::string out;
    for (int row = 1; row <= Rows; ++row) out += rowUtf8(row) + '\n';
    return out;
}

void Screen::put(std::uint8_t ch) {
    // The delayed wrap happens here, before the cell is stored, so filling column 80 of row 24
    // does not scroll by itself.
    if (wrapPending_) lineEnd();
    cells_[index(row_, col_)] =
        Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    if (col_ < Cols) {
        ++col_;
    } else {
        wrapPending_ = true;
    }
}

void Screen::control(std::uint8_t ch) {
    switch (ch) {
        case Bell:
            if (bells_ < std::numeric_limits<int>::max()) ++bells_;
            return;
        case Tab:
            // At least one blank, then on to the next column 8k + 1 (column 81 included,
            // which leaves the wrap for the next character).
            do {
                put(' ');
            } while (!wrapPending_ && (col_ - 1) % 8 != 0);
            return;
        // CR and LF each end the line, so a CR LF pair moves down two rows.
        case LineFeed:
        case CarriageReturn:
            lineEnd();
            return;
        case HomeCursor:
            locate(1, 1);
            return;
        case ClearScroll:
            for (int row = 1; row <= ScrollRows; ++row) blankRow(row);
            locate(1, 1);
            return;
        case CursorRight:
            if (!wrapPending_) col_ = std::min(col_ + 1, Cols);
            return;
        case CursorLeft:
            // With a wrap pending the cursor already stands on column 80, so the first step left
            // only cancels the wrap.
            if (!wrapPending_) col_ = std::max(col_ - 1, 1);
            wrapPending_ = false;
            return;
        case CursorUp:
            row_ = std::max(row_ - 1, 1);
            wrapPending_ = false;
            return;
        case CursorDown:
            // Within the scrolling rows; the bottom row is reached only by placement.
            if (row_ < ScrollRows) ++row_;
            wrapPending_ = false;
            return;
        default:
            return;
    }
}

void Screen::scrollUp() {
    // The ranges overlap, which std::copy allows because the destination begins before the source.
    // The source ends with row 24, so row 25 stays put.
    std::copy(cells_.begin() + Cols, cells_.begin() + ScrollRows * Cols, cells_.begin());
    blankRow(ScrollRows);
}

void Screen::blankRow(int row) {
    Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1)), Cols, blank);
}

}  // namespace gob
