#include "report/map_labels.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "report/map_clip.h"
#include "report/map_drawing.h"
#include "report/map_page.h"
#include "report/map_style.h"

namespace gob::report {
namespace {

// Cells of the grid that marks what the page already holds, in page units at unit 1.
constexpr double GridCell = 4;
// Room left round a name, in page units at unit 1.
constexpr double LabelPad = 2;
// Cells examined when looking for a sector's pole: fewer for sectors of many walls, so that
// the search costs about the same for every sector.
constexpr std::size_t MaxPoleCells = 2048;
constexpr std::size_t MinPoleCells = 32;
constexpr double PoleWork = 4.0e5;

struct Segment {
    PagePoint a;
    PagePoint b;
};

// A wall of the pole search with what every distance to it takes worked out once.
struct Edge {
    PagePoint a;
    PagePoint b;
    double dx, dy;   // b - a
    double length2;  // dx * dx + dy * dy
    explicit Edge(const Segment& s)
        : a(s.a), b(s.b), dx(b.x - a.x), dy(b.y - a.y), length2(dx * dx + dy * dy) {}
};

// The square of the distance: the nearest of several is found before one square root.
double segmentDistanceSquared(double px, double py, const Edge& s) {
    double x = s.a.x, y = s.a.y;
    double dx = s.dx, dy = s.dy;
    if (dx != 0 || dy != 0) {
        const double t = ((px - x) * dx + (py - y) * dy) / s.length2;
        if (t > 1) {
            x = s.b.x;
            y = s.b.y;
        } else if (t > 0) {
            x += dx * t;
            y += dy * t;
        }
    }
    dx = px - x;
    dy = py - y;
    return dx * dx + dy * dy;
}

// Distance from the point to the loops' walls, negative outside them (even-odd rule).
double signedDistance(double px, double py, const std::vector<Edge>& loops) {
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Edge& s : loops) {
        if ((s.a.y > py) != (s.b.y > py) && px < s.dx * (py - s.a.y) / s.dy + s.a.x)
            inside = !inside;
        nearest = std::min(nearest, segmentDistanceSquared(px, py, s));
    }
    nearest = std::sqrt(nearest);
    return inside ? nearest : -nearest;
}

struct Cell {
    double x, y, half, distance, most;
    Cell(double cx, double cy, double h, const std::vector<Edge>& loops)
        : x(cx),
          y(cy),
          half(h),
          distance(signedDistance(cx, cy, loops)),
          most(distance + h * std::numbers::sqrt2) {}
};

// The cells still to look at, best bound first. The heap holds each cell's bound and its
// place in `cells`, not the cell: it orders them exactly as a std::priority_queue of the
// cells would (the same comparisons, made in the same order), with fewer bytes moved.
class CellQueue {
  public:
    CellQueue() {
        cells_.reserve(256);
        heap_.reserve(256);
    }
    bool empty() const { return heap_.empty(); }
    void emplace(double x, double y, double half, const std::vector<Edge>& loops) {
        cells_.emplace_back(x, y, half, loops);
        heap_.push_back({cells_.back().most, static_cast<std::uint32_t>(cells_.size() - 1)});
        std::push_heap(heap_.begin(), heap_.end());
    }
    // The steps of std::pop_heap (the hole at the top goes down to the larger child until
    // the bottom, and the last bound rises from there into place), the larger child taken
    // without a branch: the heap's order is hard to foretell, and this is most of the work.
    Cell pop() {
        const std::uint32_t top = heap_.front().cell;
        const auto n = static_cast<std::ptrdiff_t>(heap_.size());
        if (n > 1) {
            Bound* h = heap_.data();
            const std::ptrdiff_t len = n - 1;
            const Bound last = h[len];
            std::ptrdiff_t hole = 0;
            std::ptrdiff_t child = 0;
            while (child < (len - 1) / 2) {
                child = 2 * (child + 1);
                child -= static_cast<std::ptrdiff_t>(h[child] < h[child - 1]);
                h[hole] = h[child];
                hole = child;
            }
            if ((len & 1) == 0 && child == (len - 2) / 2) {
                child = 2 * (child + 1);
                h[hole] = h[child - 1];
                hole = child - 1;
            }
            for (std::ptrdiff_t parent = (hole - 1) / 2; hole > 0 && h[parent] < last;
                 parent = (hole - 1) / 2) {
                h[hole] = h[parent];
                hole = parent;
            }
            h[hole] = last;
        }
        heap_.pop_back();
        return cells_[top];
    }

  private:
    struct Bound {
        double most;
        std::uint32_t cell;
        bool operator<(const Bound& o) const { return most < o.most; }
    };
    std::vector<Cell> cells_;
    std::vector<Bound> heap_;
};

// Marks of what the map area holds, by cells.
class Occupancy {
  public:
    Occupancy(const PageRect& area, double cell)
        : area_(area),
          cell_(cell),
          columns_(static_cast<std::size_t>(std::ceil(area.width / cell)) + 1),
          rows_(static_cast<std::size_t>(std::ceil(area.height / cell)) + 1),
          taken_(columns_ * rows_, 0) {}

    bool free(const PageRect& r) const {
        bool ok = true;
        visit(r, [&](std::uint8_t& t) { ok = ok && t == 0; });
        return ok;
    }
    void take(const PageRect& r) {
        visit(r, [](std::uint8_t& t) { t = 1; });
    }

  private:
    template <class Visit>
    void visit(const PageRect& r, Visit&& f) const {
        const auto index = [&](double v, double from, std::size_t n) {
            const double at = std::floor((v - from) / cell_);
            if (!(at > 0)) return std::size_t{0};
            return std::min(n - 1, static_cast<std::size_t>(at));
        };
        const std::size_t x0 = index(r.x, area_.x, columns_),
                          x1 = index(r.x + r.width, area_.x, columns_);
        const std::size_t y0 = index(r.y, area_.y, rows_),
                          y1 = index(r.y + r.height, area_.y, rows_);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x)
                f(const_cast<std::uint8_t&>(taken_[y * columns_ + x]));
    }

    PageRect area_;
    double cell_;
    std::size_t columns_;
    std::size_t rows_;
    std::vector<std::uint8_t> taken_;
};

std::vector<Segment> loopSegments(const MapScene& scene, const MapSector& s, const MapLayout& l,
                                  bool loopsOnly) {
    std::vector<Segment> segments;
    const std::uint32_t n = loopsOnly ? s.loopWalls : s.wallCount;
    segments.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const MapWall& w = scene.walls[s.firstWall + i];
        segments.push_back({{l.pageX(w.a.x), l.pageY(w.a.z)}, {l.pageX(w.b.x), l.pageY(w.b.z)}});
    }
    return segments;
}

// The ink of each letter alone, measured once: a name's ink covers that of every letter in
// it, so a box smaller than the largest of them (and the room round it) cannot hold the name,
// which is then left out without being measured.
class LetterInk {
  public:
    explicit LetterInk(cairo_t* cr) : cr_(cr) {}
    // The least width and height of the name's ink, a hair under, so that rounding never
    // makes the bound larger than the measure.
    std::pair<double, double> least(std::string_view name) {
        double width = 0, height = 0;
        for (const char c : name) {
            const Ink& ink = of(static_cast<unsigned char>(c));
            width = std::max(width, ink.width);
            height = std::max(height, ink.height);
        }
        constexpr double Hair = 1e-6;
        return {width - Hair, height - Hair};
    }

  private:
    struct Ink {
        double width = -1;
        double height = -1;
    };
    const Ink& of(unsigned char byte) {
        Ink& ink = inks_[byte];
        if (ink.width < 0) {
            const char text[1] = {static_cast<char>(byte)};
            cairo_text_extents_t e;
            cairo_text_extents(cr_, displayText(std::string_view(text, 1)).c_str(), &e);
            ink = {e.width, e.height};
        }
        return ink;
    }
    cairo_t* cr_;
    std::array<Ink, 256> inks_{};
};

struct Candidate {
    const MapSector* sector;
    Pole pole;
    std::string text;
    double width;  // of the name's box, its room round it included
    double height;
};

}  // namespace

Pole poleOf(const MapScene& scene, const MapSector& sector, const MapLayout& layout,
            double precision) {
    const std::vector<Segment> loops = loopSegments(scene, sector, layout, true);
    Pole best{0, 0, -std::numeric_limits<double>::infinity()};
    if (loops.empty()) return best;
    double minX = loops[0].a.x, maxX = minX, minY = loops[0].a.y, maxY = minY;
    for (const Segment& s : loops) {
        minX = std::min(minX, s.a.x);
        maxX = std::max(maxX, s.a.x);
        minY = std::min(minY, s.a.y);
        maxY = std::max(maxY, s.a.y);
    }
    const double width = maxX - minX, height = maxY - minY;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return best;
    const std::size_t budget = std::clamp<std::size_t>(
        static_cast<std::size_t>(PoleWork / static_cast<double>(loops.size())), MinPoleCells,
        MaxPoleCells);
    const std::vector<Edge> edges(loops.begin(), loops.end());
    // A first cover of cells at most a few dozen across the longer side.
    const double size = std::max(std::min(width, height), std::max(width, height) / 16);
    CellQueue cells;
    std::size_t made = 0;
    for (double x = minX; x < maxX; x += size)
        for (double y = minY; y < maxY; y += size, ++made)
            cells.emplace(x + size / 2, y + size / 2, size / 2, edges);
    const Cell centre(minX + width / 2, minY + height / 2, 0, edges);
    best = {centre.x, centre.y, centre.distance};
    while (!cells.empty()) {
        const Cell cell = cells.pop();
        if (cell.distance > best.distance) best = {cell.x, cell.y, cell.distance};
        if (cell.most - best.distance <= precision || made >= budget) continue;
        const double h = cell.half / 2;
        for (const auto& [dx, dy] :
             {std::pair{-h, -h}, std::pair{h, -h}, std::pair{-h, h}, std::pair{h, h}}) {
            cells.emplace(cell.x + dx, cell.y + dy, h, edges);
            ++made;
        }
    }
    return best;
}

MapLabels placeLabels(const MapScene& scene, const MapLayout& l) {
    MapLabels labels;
    const double u = l.unit;
    if (LabelFontSize * u < map_style::LegibleTextPixels) {
        for (const MapSector& s : scene.sectors)
            if (s.focus && !s.name.empty() && labels.tooSmall < std::numeric_limits<std::int32_t>::max()) ++labels.tooSmall;
        return labels;
    }
    Occupancy grid(l.map, GridCell * u);
    // The markers first: a name never covers one. Those thinned out (thinMap) lie within a
    // radius of one kept, whose room covers theirs.
    const double r = 2 * map_style::MarkerRadius * u;
    for (std::size_t i = 0; i < scene.markers.size(); ++i) {
        if (!scene.markerHidden.empty() && scene.markerHidden[i]) continue;
        const MapMarker& m = scene.markers[i];
        const double x = l.pageX(m.at.x), y = l.pageY(m.at.z);
        if (l.map.contains(x, y)) grid.take({x - r, y - r, 2 * r, 2 * r});
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, LabelFontSize * u);

    // The roomiest sectors first, so that a crowded corner keeps the names of its large rooms.
    // A name wider or taller than its sector's box cannot fit whatever its place: it is left
    // out before its pole is looked for.
    const double pad = LabelPad * u;
    std::vector<Candidate> candidates;
    LetterInk letters(cr);
    for (const MapSector& s : scene.sectors) {
        if (!s.focus || s.name.empty()) continue;
        const PageRect room = pageBox(scene, s, l);
        if (const auto [width, height] = letters.least(s.name);
            room.width < width + 2 * pad || room.height < height + 2 * pad) {
            ++labels.leftOut;
            continue;
        }
        Candidate c{&s, {}, displayText(s.name), 0, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, c.text.c_str(), &e);
        c.width = e.width + 2 * pad;
        c.height = e.height + 2 * pad;
        if (room.width < c.width || room.height < c.height) {
            ++labels.leftOut;
            continue;
        }
        c.pole = poleOf(scene, s, l);
        candidates.push_back(std::move(c));
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.pole.distance > b.pole.distance; });
    for (const Candidate& c : candidates) {
        const Pole& p = c.pole;
        const PageRect box{p.x - c.width / 2, p.y - c.height / 2, c.width, c.height};
        const bool inMap =
            l.map.contains(box.x, box.y) && l.map.contains(box.x + box.width, box.y + box.height);
        bool fits = inMap && p.distance > 0 && std::isfinite(p.distance);
        if (fits && p.distance * p.distance * 4 < box.width * box.width + box.height * box.height) {
            // Not within the clear circle round the pole: no wall of the sector may cross it.
            for (const Segment& s : loopSegments(scene, *c.sector, l, false)) {
                PagePoint a = s.a, b = s.b;
                if (clipSegment(a, b, box)) {
                    fits = false;
                    break;
                }
            }
        }
        if (!fits || !grid.free(box)) {
            ++labels.leftOut;
            continue;
        }
        grid.take(box);
        labels.placed.push_back({c.text, p.x, p.y});
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return labels;
}

}  // namespace gob::report
