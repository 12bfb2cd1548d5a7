// The 80x25 text screen: the single source of truth for everything shown. Cells hold a
// code page 850 byte and its colours; the terminal backend only mirrors this model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gob {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0 to 15
    std::uint8_t bg = 0;  // 0 to 7
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    static constexpr int Rows = 25;
    static constexpr int Cols = 80;
    static constexpr int ScrollRows = 24;  // rows 1 to 24 scroll; row 25 only by placement
    static constexpr int ZoneWidth = 14;

    Screen();

    void setColour(int fg, int bg);
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // Blanks all 25 rows in the current colours and homes the cursor.
    void clear();
    // Places the cursor (1-based). Out-of-range values are clamped to the screen.
    void locate(int row, int col);
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }

    // Writes bytes at the cursor with the control-character rules: CR and LF end the line,
    // tab to the next column 8k+1, 7 bell, 11 home, 12 blanks rows 1-24 and homes,
    // 28-31 cursor right/left/up/down; every other byte is drawn as its glyph.
    void write(std::string_view bytes);
    // Writes every byte as its glyph, control bytes included: for texts from an archive
    // (member names, titles), which must never move the cursor or clear the screen.
    void writeGlyphs(std::string_view bytes);
    // Writes bytes and then a line end.
    void writeLine(std::string_view bytes);
    // Moves the cursor to column 1 of the next row (scrolling rows 1-24 from row 24 or 25).
    void lineEnd();
    // Moves on to the start of the next 14-column print zone (columns 1, 15, 29, ...).
    void nextZone();
    // Writes bytes at (row, col) without moving beyond: convenience for locate + write.
    void writeAt(int row, int col, std::string_view bytes);

    const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
    // The 80 bytes of a row.
    std::string rowText(int row) const;
    // Row text with trailing blanks removed (for readable expected screens).
    std::string rowTextTrimmed(int row) const;
    // The trimmed row as UTF-8, each byte as its code page 850 glyph (for expected screens
    // kept as readable text files).
    std::string rowUtf8(int row) const;
    // All 25 trimmed rows as UTF-8, each followed by a line feed.
    std::string textUtf8() const;

    int bellCount() const { return bells_; }
    // Counts every change, so a backend can tell whether it must redraw.
    std::uint64_t version() const { return version_; }

    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible);

private:
    static std::size_t index(int row, int col) {
        return static_cast<std::size_t>((row - 1) * Cols + (col - 1));
    }
    void put(std::uint8_t ch);
    void control(std::uint8_t ch);
    void scrollUp();
    void blankRow(int row);
    void changed() { ++version_; }

    std::array<Cell, Rows * Cols> cells_{};
    int row_ = 1;
    int col_ = 1;
    // Set after a character went into column 80: the next character goes to column 1 of
    // the next row, but a line end or a placement comes first without an empty row.
    bool wrapPending_ = false;
    int fg_ = 7;
    int bg_ = 0;
    int bells_ = 0;
    std::uint64_t version_ = 0;
    bool cursorVisible_ = false;
};

}  // namespace gob
