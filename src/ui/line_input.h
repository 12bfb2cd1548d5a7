// The console's line input, used for the two typed answers (a new file name, a search text).
// The prompt is followed by "? "; the user types a line at the cursor and ends it with Enter,
// after which the cursor stands at column 1 of the next row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui/console.h"

namespace gob {

inline constexpr std::size_t LineInputMaxLength = 255;

// The first field of a typed line. Leading blanks and tabs are dropped. An entry that
// begins with a double quote runs to the next double quote (or the end of the line) and
// keeps its blanks; any other entry ends at its first comma and loses its trailing spaces.
// Nothing when anything but blanks follows the first field: the line must be typed again.
std::optional<std::string> parseLineInputField(std::string_view typed);

// Shows `prompt` and "? " at the cursor and reads a line: typed characters (Tab included)
// are echoed as their glyphs, one cell each; Backspace removes the last character, Esc
// clears the whole line; other control keys and extended keys are ignored. At most
// LineInputMaxLength characters are taken (the bell sounds for more). The cursor is
// visible while typing. A line with more than one field is answered with "Redo from
// start" on a row of its own and the same prompt again.
std::string lineInput(Console& console, std::string_view prompt);

}  // namespace gob
