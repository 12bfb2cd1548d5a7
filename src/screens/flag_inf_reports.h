// The sector flags report (sectors per flag) and the elevators, triggers and INF keywords
// report of the level menu. Each draws on the screen cleared by the caller, waits for any
// key and returns.
#pragma once

#include "level/level_stats.h"
#include "ui/console.h"

namespace gob {

void drawSectorFlags(Screen& screen, const LevelStats& stats, int textBackground);
void drawInfReport(Screen& screen, const LevelStats& stats, int textBackground);

void showSectorFlags(Console& console, const LevelStats& stats, int textBackground);
void showInfReport(Console& console, const LevelStats& stats, int textBackground);

}  // namespace gob
