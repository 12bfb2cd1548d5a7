// Adjoining outlines of one fill merged: a level's rooms side by side, each a closed loop
// turned the same way round, share their inner sides, each run once in either direction.
#pragma once

#include <cstdint>
#include <vector>

#include "report/map_clip.h"

namespace gob::report {

struct PageSide {
    PagePoint from;
    PagePoint to;
};

// The sides of closed loops with every pair that runs along one segment in opposite
// directions taken out, joined again into closed loops: `points`, loop by loop, each loop
// starting at `starts[k]` (its last corner is not its first again). A pair adds +1 and -1
// to the winding number across its segment, so the winding number at every point off the
// sides is as it was, and a fill by the winding rule covers the same pixels to the same
// degree, at the cost of the outer sides alone.
void mergeLoops(const std::vector<PageSide>& sides, std::vector<PagePoint>& points,
                std::vector<std::uint32_t>& starts);

}  // namespace gob::report
