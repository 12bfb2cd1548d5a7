// What a map leaves out because it could not be seen: labels and markers that would cover
// their like, and the walls of sectors smaller than a pixel.
#include "report/map_thinning.h"

#include <cairo.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "report/map_drawing.h"
#include "report/map_page.h"
#include "report/map_style.h"

namespace gob::report {
namespace {

// Boxes on the page, found by the cells of a grid they touch.
class BoxGrid {
  public:
    explicit BoxGrid(double cell) : cell_(cell > 0 ? cell : 1) {}
    bool overlaps(const PageRect& r) const {
        bool hit = false;
        forCells(r, [&](std::int64_t key) {
            const auto found = cells_.find(key);
            if (found == cells_.end()) return;
            for (const PageRect& o : found->second)
                hit = hit || (r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height &&
                              o.y < r.y + r.height);
        });
        return hit;
    }
    void add(const PageRect& r) {
        forCells(r, [&](std::int64_t key) { cells_[key].push_back(r); });
    }

  private:
    template <class Visit>
    void forCells(const PageRect& r, Visit&& visit) const {
        const auto x0 = static_cast<std::int64_t>(std::floor(r.x / cell_));
        const auto x1 = static_cast<std::int64_t>(std::floor((r.x + r.width) / cell_));
        const auto y0 = static_cast<std::int64_t>(std::floor(r.y / cell_));
        const auto y1 = static_cast<std::int64_t>(std::floor((r.y + r.height) / cell_));
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) visit(y * (std::int64_t{1} << 24) + x);
    }
    double cell_;
    std::unordered_map<std::int64_t, std::vector<PageRect>> cells_;
};

// The labels drawLabels would draw, left out where one would cover a label kept before it.
void thinLabels(MapScene& scene, const MapLayout& l) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10 * l.unit);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    BoxGrid kept(font.height * 4);
    std::unordered_set<std::string> seen;
    scene.labelHidden.assign(scene.sectors.size(), false);
    for (std::size_t i = 0; i < scene.sectors.size(); ++i) {
        const MapSector& s = scene.sectors[i];
        if (!s.focus || s.name.empty()) continue;
        const double x = l.pageX(s.labelAt.x);
        const double y = l.pageY(s.labelAt.z);
        if (!l.map.contains(x, y)) continue;
        const std::string text = displayText(s.name);
        // The same label at the same pixel is drawn once already, and is no overlap.
        const std::string key = text + "@" + std::to_string(std::lround(x)) + "," +
                                std::to_string(std::lround(y));
        if (!seen.insert(key).second) continue;
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // With the light halo drawn around the letters.
        const double pad = 1.5 * l.unit;
        const PageRect box{x - e.width / 2 - pad, y - e.height / 2 - pad, e.width + 2 * pad,
                           e.height + 2 * pad};
        if (kept.overlaps(box)) {
            scene.labelHidden[i] = true;
            ++scene.leftOut[static_cast<std::size_t>(LeftOut::LabelOverlap)];
            continue;
        }
        kept.add(box);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
}

// Markers left out where one would lie closer than its radius to a marker of its kind kept
// before it: it would hide most of that one, and say nothing the first does not.
void thinMarkers(MapScene& scene, const MapLayout& l) {
    const double radius = map_style::MarkerRadius * l.unit;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells;
    const auto cellOf = [radius](double v) { return static_cast<std::int64_t>(std::floor(v / radius)); };
    scene.markerHidden.assign(scene.markers.size(), false);
    KeySet samePixel(scene.markers.size());
    for (std::size_t i = 0; i < scene.markers.size(); ++i) {
        const MapMarker& m = scene.markers[i];
        const double x = l.pageX(m.at.x);
        const double y = l.pageY(m.at.z);
        const auto tag = static_cast<std::uint32_t>(m.kind) * 8 + static_cast<std::uint32_t>(m.keyColour + 1);
        // Markers at the same pixel are drawn once already, and are no overlap.
        if (!samePixel.insert({std::round(x * 4), std::round(y * 4), 0, 0, tag})) continue;
        const std::int64_t cx = cellOf(x), cy = cellOf(y);
        bool covers = false;
        for (std::int64_t dy = -1; dy <= 1 && !covers; ++dy) {
            for (std::int64_t dx = -1; dx <= 1 && !covers; ++dx) {
                const auto found = cells.find((cy + dy) * (std::int64_t{1} << 24) + cx + dx);
                if (found == cells.end()) continue;
                for (const std::size_t k : found->second) {
                    const MapMarker& o = scene.markers[k];
                    if (o.kind != m.kind || o.keyColour != m.keyColour) continue;
                    const double ox = l.pageX(o.at.x) - x, oy = l.pageY(o.at.z) - y;
                    if (ox * ox + oy * oy < radius * radius) covers = true;
                }
            }
        }
        if (covers) {
            scene.markerHidden[i] = true;
            ++scene.leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)];
            continue;
        }
        cells[cy * (std::int64_t{1} << 24) + cx].push_back(i);
    }
}


// The walls of a sector smaller than a pixel each way: strokes far wider than the sector
// itself, none telling anything its fill does not. The walls of every larger sector stay,
// however short, and so do the walls of the sector beside it that it shares.
void thinWalls(MapScene& scene, const MapLayout& l) {
    scene.wallHidden.assign(scene.walls.size(), false);
    for (const MapSector& s : scene.sectors) {
        if (s.wallCount == 0) continue;
        const PageRect box = pageBox(scene, s, l);
        if (box.width >= 1 || box.height >= 1) continue;
        for (std::uint32_t w = 0; w < s.wallCount; ++w) scene.wallHidden[s.firstWall + w] = true;
        scene.leftOut[static_cast<std::size_t>(LeftOut::TinySectorWall)] += static_cast<std::int32_t>(
            std::min<std::uint32_t>(s.wallCount, std::numeric_limits<std::int32_t>::max()));
    }
}

}  // namespace

void thinMap(MapScene& scene, const MapLayout& layout, bool labels) {
    thinWalls(scene, layout);
    if (labels) thinLabels(scene, layout);
    thinMarkers(scene, layout);
}

}  // namespace gob::report
