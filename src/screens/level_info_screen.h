// The level information screen: the general statistics of the current level and the level
// menu that leads to the reports.
#pragma once

#include <array>
#include <string_view>

#include "screens/screen_session.h"
#include "ui/console.h"

namespace gob {

// The entries of the level menu; an accepted entry k returns k.
inline constexpr std::array<std::string_view, 8> LevelMenuEntries = {
    "< Main Menu",
    "Sector Flags",
    "Enemy Logics",
    "Generators",
    "Multiple Logics List      ",  // padded to the width of the longest entry
    "Weapons, Ammo and Powerups",
    "Keys and Goals",
    "Elevators, Triggers etc...",
};

namespace levelmenu {
inline constexpr int MainMenu = 1;
inline constexpr int SectorFlags = 2;
inline constexpr int EnemyLogics = 3;
inline constexpr int Generators = 4;
inline constexpr int MultipleLogics = 5;
inline constexpr int Weapons = 6;
inline constexpr int KeysAndGoals = 7;
inline constexpr int InfReport = 8;
}  // namespace levelmenu

// Clears the screen to the screen background and draws the statistics of the current level.
void drawLevelInfo(Screen& screen, const ScreenSession& session);

// Draws the screen, runs the level menu over it and returns the selection box result. On
// return the colour is light grey as chosen on the text background.
int showLevelInfo(Console& console, ScreenSession& session);

}  // namespace gob
