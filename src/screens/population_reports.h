// The population reports of the level menu: per difficulty (Easy, Medium, Hard), the enemy
// logics placed (with what the generators add and the multiple-logic objects), the
// generators, the weapons, ammunition and powerups, and the keys and goals. Each draws on
// the screen cleared by the caller, waits for any key and returns.
#pragma once

#include "level/level_stats.h"
#include "ui/console.h"

namespace gob {

void drawEnemyLogics(Screen& screen, const LevelStats& stats, int textBackground);
void drawGenerators(Screen& screen, const LevelStats& stats, int textBackground);
void drawWeapons(Screen& screen, const LevelStats& stats, int textBackground);
void drawKeysAndGoals(Screen& screen, const LevelStats& stats, int textBackground);

void showEnemyLogics(Console& console, const LevelStats& stats, int textBackground);
void showGenerators(Console& console, const LevelStats& stats, int textBackground);
void showWeapons(Console& console, const LevelStats& stats, int textBackground);
void showKeysAndGoals(Console& console, const LevelStats& stats, int textBackground);

}  // namespace gob
