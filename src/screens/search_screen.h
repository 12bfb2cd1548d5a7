// The search command: pick a text member, type a search text, and see every line that holds
// it, upper-cased and without indentation. It waits at each match until "G" switches it to
// going on without stopping (and back); Esc stops it.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/gob_directory.h"
#include "ui/console.h"
#include "level/session.h"

namespace gob {

// The search command, run from the main menu; returns to the summary, which redraws itself.
void runSearch(Console& console, const Session& session);

struct SearchOutcome {
    std::int32_t matchCount = 0;
    bool stopped = false;  // Esc at a match: no closing line
};

// Scans member `row` for `typedText` and prints the matching lines at the cursor.
// A line holding a zero byte prints "Binary File!" and ends the scan.
SearchOutcome searchMemberText(Console& console, std::string_view archivePath,
                               const Archive& archive, std::int32_t row,
                               std::string_view typedText);

}  // namespace gob
