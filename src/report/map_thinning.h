// Thinning a map to what can be seen on its page.
#pragma once

#include "report/map_layout.h"
#include "report/map_scene.h"

namespace gob::report {

// Decides which markers are left out of the picture of `layout`, because they would cover
// one of their kind drawn before them, and which walls, because their sector is smaller than
// a pixel, and counts them in the scene's leftOut; a large level's thousands of markers then
// cost no more than what can be seen. The layout's map area does not depend on these counts
// (only its footer does). The sectors' names are placed apart (placeLabels).
void thinMap(MapScene& scene, const MapLayout& layout);

// Its two halves, which touch different parts of the scene: the walls (wallHidden), then
// the markers (markerHidden). What a drawing plans from the walls (planLevel) can be worked
// out beside the second.
void thinWalls(MapScene& scene, const MapLayout& layout);
void thinMarkers(MapScene& scene, const MapLayout& layout);

}  // namespace gob::report
