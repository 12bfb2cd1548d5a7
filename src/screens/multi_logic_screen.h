// The multiple logics list: one page per multiple-logic object of the current level, showing
// the object's lines of the ".O" member from the line before its second enemy logic to its
// SEQEND. Any key goes on; Esc between two pages ends the list.
#pragma once

#include "ui/console.h"
#include "level/session.h"

namespace gob {

// Collects the objects' start lines on the first opening for the current level, then lists
// the pages. Returns at once when the level has no multiple-logic object.
void showMultipleLogics(Console& console, Session& session);

}  // namespace gob
