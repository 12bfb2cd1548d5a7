// The archive summary with its main menu: the hub's screen.
#pragma once

#include "screens/screen_session.h"
#include "ui/console.h"

namespace gob {

// Draws the summary, opens the main menu and returns its result: 1 "List Files", a level
// place + 1, a command code of the selection box, or 0 for Esc. Widens the size column
// and sets session.ui.fastLoadKey from the F key.
int showArchiveSummary(Console& console, ScreenSession& session);

// The level rows shown: as many as fit rows 12 to 25.
inline constexpr int SummaryLevelRows = 14;

}  // namespace gob
