// What the drawing of a level and its thinning share: where a level point lies on the page,
// a sector's box there, and a marker's look.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "report/map_clip.h"
#include "report/map_layout.h"
#include "report/map_keys.h"
#include "report/map_scene.h"

namespace gob::report {

inline PagePoint toPage(const MapLayout& l, const MapPoint& p) {
    return {l.pageX(p.x), l.pageY(p.z)};
}

// The box of the sector's walls on the page; empty (all 0) for a sector of no wall.
inline PageRect pageBox(const MapScene& scene, const MapSector& s, const MapLayout& l) {
    const double inf = std::numeric_limits<double>::infinity();
    double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
    for (std::uint32_t w = 0; w < s.wallCount; ++w) {
        const MapWall& wall = scene.walls[s.firstWall + w];
        for (const PagePoint at : {toPage(l, wall.a), toPage(l, wall.b)}) {
            minX = std::min(minX, at.x);
            maxX = std::max(maxX, at.x);
            minY = std::min(minY, at.y);
            maxY = std::max(maxY, at.y);
        }
    }
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

// What tells a marker's look from another's at one place: its kind, the key it shows, and
// whether it is greyed with another layer.
inline std::uint32_t markerTag(const MapMarker& m) {
    const std::uint32_t look =
        static_cast<std::uint32_t>(m.kind) * 8 + static_cast<std::uint32_t>(m.keyColour + 1);
    return look * 2 + (m.focus ? 1u : 0u);
}

// The key of a marker's look at its pixel, to a quarter of one: markers of one key would
// be drawn over each other, and are drawn once.
struct MarkerPixel {
    const MapScene* scene;
    const MapLayout* layout;
    Key4 operator()(std::uint32_t i) const {
        const MapMarker& m = scene->markers[i];
        return {std::round(layout->pageX(m.at.x) * 4), std::round(layout->pageY(m.at.z) * 4), 0, 0,
                markerTag(m)};
    }
};

}  // namespace gob::report
