// The view command: pick a member, refuse it when it holds a zero byte, otherwise show it as
// text one screen page at a time. Also the member list that the view, search and extract
// commands share.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/gob_directory.h"
#include "ui/console.h"
#include "level/session.h"

namespace gob {

// Shows every member name in directory order in the main menu's box under `title` and
// returns the chosen row (1-based), or 0 for Esc and the command keys. Leaves the colours at
// 7 on 0 and the cursor where the box left it.
std::int32_t chooseMember(Console& console, std::string_view title, const Archive& archive);

// The view command, run from the main menu; returns to the summary, which redraws itself.
void runViewer(Console& console, const Session& session);

// Shows member `row` as paged text on a screen the caller has just cleared, in the current
// colours. Pauses when the page is full or a long line would not fit; Esc at a pause ends at
// once, any other key clears the screen and goes on. Ends with "End of file:" and a key wait.
void showMemberText(Console& console, std::string_view archivePath, const Archive& archive,
                    std::int32_t row);

}  // namespace gob
