// The colour chooser of the level screens. Their text never uses a fixed colour pair: it
// asks for a wanted foreground on the current background and gets the nearest foreground
// at or above it that is readable there.
#pragma once

#include <array>
#include <cstdint>

#include "ui/screen.h"

namespace gob {

// Foregrounds refused per background (0 to 7), five slots each. A slot holding 0 refuses
// black, so black is refused on every background.
inline constexpr std::array<std::array<std::int16_t, 5>, 8> ColourPairs = {{
    {1, 0, 0, 0, 0},    // black
    {0, 0, 0, 0, 0},    // blue
    {3, 7, 12, 13, 0},  // green
    {2, 7, 12, 13, 0},  // cyan
    {5, 8, 9, 6, 0},    // red
    {4, 8, 9, 6, 0},    // magenta
    {9, 5, 0, 0, 0},    // brown
    {3, 2, 0, 0, 0},    // light grey
}};

// The foreground chosen for a wanted foreground (0 to 15) on a background (0 to 7).
// Out-of-range arguments are brought into range first.
constexpr int chosenForeground(int fg, int bg) {
    if (bg < 0 || bg > 7) bg = 0;
    if (fg < 0) fg = 0;
    if (fg > 15) fg = 15;
    auto refused = [bg](int c) {
        if (c == bg) return true;
        for (std::int16_t slot : ColourPairs[static_cast<std::size_t>(bg)])
            if (slot == c) return true;
        return false;
    };
    int c = fg;
    while (c < 15 && refused(c)) ++c;
    return c;
}

// Makes the chosen foreground on `bg` the current colour of the screen.
void chooseColour(Screen& screen, int fg, int bg);

}  // namespace gob
