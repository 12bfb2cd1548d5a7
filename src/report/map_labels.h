// Where the sectors' names go on a map: each at the point of its sector farthest from the
// outline (found to a pixel), never over an object marker or another name, and left out where
// it does not fit its sector. The tests against markers and names go through a grid of the
// map area, so placing costs what the level's size does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/map_layout.h"
#include "report/map_scene.h"

namespace gob::report {

struct PlacedLabel {
    std::string text;  // UTF-8
    double x = 0;      // the centre of the text, on the page
    double y = 0;
};

struct MapLabels {
    std::vector<PlacedLabel> placed;
    std::int32_t leftOut = 0;  // named sectors of the chosen layer whose name found no room
    std::int32_t tooSmall = 0;  // the same, all of them, on a page where no name can be read
};

// The font size of a label at the layout's unit.
inline constexpr double LabelFontSize = 10;

MapLabels placeLabels(const MapScene& scene, const MapLayout& layout);

// The point of a sector's closed loops farthest from its walls, on the page, and that
// distance; a distance of 0 or less when the sector encloses nothing. Found to `precision`.
struct Pole {
    double x = 0;
    double y = 0;
    double distance = 0;
};
Pole poleOf(const MapScene& scene, const MapSector& sector, const MapLayout& layout,
            double precision = 1);

}  // namespace gob::report
