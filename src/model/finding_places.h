// The place of a level a finding concerns, told by the line it names: a line of a sector's
// block in the ".LEV" member is that sector's (a WALL line that wall's), a line of an
// object's block in the ".O" member that object's, and a line of an INF item the sector (and
// wall) the item names.
#pragma once

#include <span>

#include "model/finding.h"
#include "model/level_model.h"

namespace gob {

// Sets sector, wall and object of each finding about one of the level's three members.
void placeFindings(const LevelModel& model, std::span<Finding> findings);

}  // namespace gob
