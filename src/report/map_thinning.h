// Thinning a map to what can be seen on its page.
#pragma once

#include "report/map_layout.h"
#include "report/map_scene.h"

namespace gob::report {

// Decides which sector labels (when `labels`) and markers are left out of the picture of
// `layout`, because they would cover one drawn before them, and which walls, because their
// sector is smaller than a pixel, and counts them in the scene's leftOut; a large level's
// thousands of labels and markers then cost no more than what can be seen. The layout's map
// area does not depend on these counts (only its footer does).
void thinMap(MapScene& scene, const MapLayout& layout, bool labels);

}  // namespace gob::report
