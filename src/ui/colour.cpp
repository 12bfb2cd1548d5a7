/*
 * Sets a foreground chosen for the background, which falls back to 0 when out of range.
 */
#include "ui/colour.h"

namespace gob {

void chooseColour(Screen& screen, int fg, int bg) {
    if (bg < 0 || bg > 7) bg = 0;
    screen.setColour(chosenForeground(fg, bg), bg);
}

}  // namespace gob
