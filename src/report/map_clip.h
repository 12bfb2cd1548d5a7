// Clipping of page coordinates to a guard rectangle around the page, so that a far part of a
// level (another layer, a sector far off) never hands the drawing library coordinates beyond
// what its fixed-point rasteriser holds, and never changes what is seen on the page.
#pragma once

#include <vector>

#include "report/map_layout.h"

namespace gob::report {

struct PagePoint {
    double x = 0;
    double y = 0;
};

// The guard rectangle: the page grown by its own size on every side.
PageRect guardOf(const MapLayout& layout);

// Cuts the segment a-b to the rectangle; false when nothing of it lies inside.
bool clipSegment(PagePoint& a, PagePoint& b, const PageRect& guard);

// Cuts a closed polygon to the rectangle (Sutherland-Hodgman), in place. The polygon may end
// up empty.
void clipPolygon(std::vector<PagePoint>& polygon, const PageRect& guard);

}  // namespace gob::report
