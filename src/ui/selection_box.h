// The one menu widget: a double-framed box with a title bar, a window of entries and a
// highlight bar moved with the arrow keys. Stateless between calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/console.h"

namespace gob {

struct BoxGeometry {
    int left;   // column of the left frame character
    int width;  // inner width
    int top;    // row of the title bar
    int depth;  // the box shows depth + 2 entry rows
};

inline constexpr BoxGeometry MainMenuGeometry{50, 26, 7, 13};
inline constexpr BoxGeometry LevelMenuGeometry{50, 28, 14, 6};

// Results: 1..items.size() an accepted entry, or one of the commands: Esc or Left, and the
// command keys. The commands keep the values the screens have always compared with (0 and
// below), so an entry number and a command share one result.
namespace box {
enum Command : int {
    Cancel = 0,
    View = -1,     // V
    Extract = -2,  // E
    Search = -3,   // S
    Key1 = -4,     // 1
    Key2 = -5,     // 2
};
}  // namespace box

// Draws the box, runs its key loop and returns the result. F accepts like Enter and sets
// *fastLoadKey (when given) to true. On return the box stays drawn, the colour is blue on
// light grey and the cursor is at column 1 of the row below the highlighted entry.
// Entries longer than width - 1 are cut to fit; so is a title longer than the box.
int selectionBox(Console& console, std::string_view title, const std::vector<std::string>& items,
                 BoxGeometry geometry, bool* fastLoadKey = nullptr);

}  // namespace gob
