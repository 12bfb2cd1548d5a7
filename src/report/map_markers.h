// The marker an object gets on a level map, by the logics of its SEQ block.
#pragma once

#include <optional>
#include <vector>

#include "model/level_model.h"
#include "report/map_scene.h"

namespace gob::report {

// The kind of marker for an object: the player's start, a generator, an enemy, a key (with
// its colour), a goal, a weapon or item, or any other object; in that order of precedence.
// An officer carrying a key is an enemy with that key's colour.
MapMarker markerOf(const LevelModel& model, const LevelObject& object);

// markerOf for many objects of one model: each logic name is classified once.
class MarkerClassifier {
  public:
    explicit MarkerClassifier(const LevelModel& model)
        : model_(model), looks_(model.names.size()) {}
    MapMarker markerOf(const LevelObject& object);

  private:
    struct Look {
        MarkerKind kind = MarkerKind::Other;
        int keyColour = -1;
        bool known = false;
    };
    const LevelModel& model_;
    std::vector<Look> looks_;  // by logic name
};

// Whether an object of that DIFF code is placed at the difficulty (none: every object).
bool placedAt(std::optional<int> difficulty, std::int32_t diffCode);

}  // namespace gob::report
