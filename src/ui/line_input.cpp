#include "ui/line_input.h"

#include <vector>

#include "base/text.h"

namespace gob {

namespace {

struct CellPosition {
    int row = 1;
    int col = 1;
};

// Echoes one typed character and returns the cell it went to. The screen defers the wrap
// after column 80 to the next character, so a cursor that did not move means the character
// stands at the old cursor position; otherwise it stands just left of the new one.
CellPosition echo(Screen& screen, char c, std::vector<CellPosition>& typedCells) {
    const CellPosition before{screen.cursorRow(), screen.cursorCol()};
    screen.writeGlyphs(std::string_view(&c, 1));
    const CellPosition after{screen.cursorRow(), screen.cursorCol()};
    if (after.row == before.row && after.col == before.col) return before;
    // A character that began a new row from the bottom of the scrolling area scrolled
    // rows 1 to 24 up: the characters typed there moved with them.
    if (after.col == 2 && before.col == Screen::Cols && after.row <= before.row) {
        for (CellPosition& cell : typedCells) {
            if (cell.row <= Screen::ScrollRows) --cell.row;
        }
    }
    return CellPosition{after.row, after.col - 1};
}

void erase(Screen& screen, CellPosition cell) {
    screen.locate(cell.row, cell.col);
    screen.writeGlyphs(" ");
    screen.locate(cell.row, cell.col);
}

bool isTypedCharacter(const Key& key) {
    if (key.extended()) return false;
    return key.code >= 32 || key.code == keys::Tab.code;
}

// Reads keys up to Enter and returns the line as typed.
std::string readTypedLine(Console& console) {
    Screen& screen = console.screen();
    std::string typed;
    std::vector<CellPosition> typedCells;  // where each typed character stands
    const auto eraseLast = [&] {
        typed.pop_back();
        erase(screen, typedCells.back());
        typedCells.pop_back();
    };
    for (;;) {
        const Key key = console.waitKey();
        if (key == keys::Enter) return typed;
        if (key == keys::Backspace) {
            if (!typed.empty()) eraseLast();
        } else if (key == keys::Esc) {
            while (!typed.empty()) eraseLast();
        } else if (isTypedCharacter(key)) {
            if (typed.size() >= LineInputMaxLength) {
                screen.write("\a");
                continue;
            }
            const char c = static_cast<char>(key.code);
            typed.push_back(c);
            typedCells.push_back(echo(screen, c, typedCells));
        }
    }
}

}  // namespace

std::optional<std::string> parseLineInputField(std::string_view typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    std::string_view entry = typed.substr(first);

    std::string_view field;
    std::string_view rest;
    if (entry.front() == '"') {
        entry.remove_prefix(1);
        const std::size_t close = entry.find('"');
        field = entry.substr(0, close);
        rest = close == std::string_view::npos ? std::string_view{} : entry.substr(close + 1);
    } else {
        const std::size_t comma = entry.find(',');
        field = trimTrailingBlanks(entry.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma);
    }
    if (!trimLeadingBlanks(rest).empty()) return std::nullopt;
    return std::string(field);
}

std::string lineInput(Console& console, std::string_view prompt) {
    Screen& screen = console.screen();
    const bool cursorWasVisible = screen.cursorVisible();
    screen.setCursorVisible(true);
    for (;;) {
        screen.write(prompt);
        screen.write("? ");
        const std::string typed = readTypedLine(console);
        screen.lineEnd();
        if (auto field = parseLineInputField(typed)) {
            screen.setCursorVisible(cursorWasVisible);
            return *field;
        }
        screen.writeLine("Redo from start");
    }
}

}  // namespace gob
