// The rules of an object's "DIFF:" code: which difficulties it counts for, how a line's code
// is read, and its label on the multiple logics pages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "level/level_stats.h"

namespace gob {

// Which difficulties (0 Easy, 1 Medium, 2 Hard) an object with a "DIFF:" code counts for.
using DifficultySet = std::array<bool, DifficultyCount>;

// Easy when code < 2; Medium when code < 3 and code != -1; Hard when code > -1 or code = -3.
inline DifficultySet difficultiesOf(std::int32_t code) {
    return {code < 2, code < 3 && code != -1, code > -1 || code == -3};
}

// The code of a "DIFF:" line: the number that follows "DIFF:" less one dropped character and
// leading blanks, up to its first blank ("DIFF: -1 " gives -1, "DIFF: 12 X" gives 12); 0 when
// nothing follows or the line holds no "DIFF:". The key is matched as written, so callers
// pass the upper-cased line, as the object pass does.
std::int32_t diffCodeOf(std::string_view line);
// The same from the text right after the key. Letter case does not matter here: the number
// rule reads "&h", "e" and "d" as "&H", "E" and "D".
std::int32_t diffCodeAfterKey(std::string_view rest);

// The label of a "DIFF:" code on the multiple logics pages: -1 "Easy", -2 "Easy-Medium",
// -3, 0, 1 "Easy-Medium-Hard", 2 "Medium-Hard", 3 "Hard"; any other code keeps `previous`.
std::string_view difficultyLabel(std::int32_t code, std::string_view previous);

}  // namespace gob
