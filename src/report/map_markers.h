// The marker an object gets on a level map, by the logics of its SEQ block.
#pragma once

#include <optional>

#include "model/level_model.h"
#include "report/map_scene.h"

namespace gob::report {

// The kind of marker for an object: the player's start, a generator, an enemy, a key (with
// its colour), a goal, a weapon or item, or any other object; in that order of precedence.
// An officer carrying a key is an enemy with that key's colour.
MapMarker markerOf(const LevelModel& model, const LevelObject& object);

// Whether an object of that DIFF code is placed at the difficulty (none: every object).
bool placedAt(std::optional<int> difficulty, std::int32_t diffCode);

}  // namespace gob::report
