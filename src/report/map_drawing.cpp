// The level part of a map. A wall segment met twice in one look (both sides of an adjoined
// wall) is stroked once, and markers that would cover the same pixel are drawn once.
#include "report/map_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "report/map_canvas.h"
#include "report/map_clip.h"
#include "report/map_outlines.h"
#include "report/map_page.h"
#include "report/map_stamps.h"
#include "report/map_wall_passes.h"

namespace gob::report {
namespace {

// Whether the box lies in or across the guard (a box of no size on its edge too).
bool meets(const PageRect& box, const PageRect& guard) {
    return box.x <= guard.x + guard.width && guard.x <= box.x + box.width &&
           box.y <= guard.y + guard.height && guard.y <= box.y + box.height;
}

// What every pass over one band shares: the plan of the whole picture (the sectors' boxes on
// the page, the passes of the walls) and the walls that reach the band and some pass draws,
// in scene order (found in one walk instead of one for each pass).
struct BandView {
    const MapScene& scene;
    const MapLayout& l;
    PageRect guard;
    const LevelPlan& plan;
    std::vector<std::uint32_t> walls;
};

// How far an elevator's and a trigger's band reach into the sector.
double elevatorReach(const MapLayout& l) {
    return map_style::BandWidth * l.unit;
}
double triggerReach(const MapSector& s, const MapLayout& l) {
    return map_style::BandWidth * l.unit * (s.elevator ? 0.5 : 1);
}

// Whether the sector's bands cover all of it: no point of a shape lies farther from its edge
// than half its box's smaller side.
bool bandsCoverAll(const MapSector& s, const PageRect& box, const MapLayout& l) {
    if (!s.focus || (!s.elevator && !s.trigger)) return false;
    const double thickness = std::min(box.width, box.height);
    return (!s.elevator || thickness <= 2 * elevatorReach(l)) &&
           (!s.trigger || thickness <= 2 * triggerReach(s, l));
}

// A sector that its bands cover whole is drawn by them alone (see bandSectors).
void fillSectors(MapCanvas& c, const BandView& v, const FloorPainter* floors) {
    const MapScene& scene = v.scene;
    const MapLayout& l = v.l;
    const PageRect& guard = v.guard;
    FillBatch batch(c);
    for (std::size_t i = 0; i < scene.sectors.size(); ++i) {
        const MapSector& s = scene.sectors[i];
        const PageRect& box = v.plan.sectorBoxes[i];
        if (!meets(box, guard) || bandsCoverAll(s, box, l)) continue;
        const Rgb colour = s.focus
                               ? floorShade(s.floorAltitude, scene.lowestFloor, scene.highestFloor)
                               : map_style::OtherLayer;
        if (!floors) {
            batch.fill(scene, s, l, guard, colour);
            continue;
        }
        outlinePath(c, scene, s, l, guard);
        if (floors && s.focus && c.cairo() && floors->fill(c.cairo(), s, l)) continue;
        c.fill(colour);
    }
}

// Elevator and trigger sectors get a band along the inside of their outline: the outline
// stroked twice as wide as the band and clipped to the sector. A band at least half as wide
// as the sector is thick covers all of it (no point of a shape lies farther from its edge
// than half its box's smaller side), and is drawn as the fill it amounts to: a clip per
// sector is what a large level's thousands of small sectors would cost most.
void bandSectors(MapCanvas& c, const BandView& v) {
    const MapScene& scene = v.scene;
    const MapLayout& l = v.l;
    const PageRect& guard = v.guard;
    FillBatch batch(c);
    for (std::size_t i = 0; i < scene.sectors.size(); ++i) {
        const MapSector* s = &scene.sectors[i];
        if (!s->focus || (!s->elevator && !s->trigger)) continue;
        const PageRect& box = v.plan.sectorBoxes[i];
        if (!meets(box, guard)) continue;
        const double thickness = std::min(box.width, box.height);
        const auto covers = [thickness](double reach) { return thickness <= 2 * reach; };
        if (bandsCoverAll(*s, box, l)) {
            batch.fill(scene, *s, l, guard, s->trigger ? map_style::Trigger : map_style::Elevator);
            continue;
        }
        batch.flush();
        outlinePath(c, scene, *s, l, guard);
        if (s->elevator && covers(elevatorReach(l))) c.fill(map_style::Elevator, true);
        c.clip();
        if (s->elevator && !covers(elevatorReach(l)))
            c.stroke(map_style::Elevator, 2 * elevatorReach(l), true);
        if (s->trigger) c.stroke(map_style::Trigger, 2 * triggerReach(*s, l), true);
        c.unclip();
    }
}

// Segments stroked at once. cairo's stroker works on the whole path: one path of every wall of
// a large level costs far more than the same walls in paths of this many segments, and an
// opaque colour stroked in parts gives the same picture.
constexpr std::size_t StrokeBatch = 512;
// A chain's corner closer than this to the one before it is passed over: the line still
// runs within half a pixel of it.
constexpr double ShortSegment = 0.5;

PageRect pageBox(const MapWall& w, const MapLayout& l) {
    const PagePoint a = toPage(l, w.a), b = toPage(l, w.b);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

struct PageSegment {
    PagePoint a;
    PagePoint b;
};

// Whether the wall's segment runs from a to b in the order that names it: either direction
// is the same segment.
bool forward(const MapWall& w) {
    return w.a.x < w.b.x || (w.a.x == w.b.x && w.a.z <= w.b.z);
}

// The pass's walls of the band on the page, each segment once and clipped to the guard.
std::vector<PageSegment> passSegments(const BandView& v, WallPass pass) {
    const MapScene& scene = v.scene;
    const MapLayout& l = v.l;
    const std::uint8_t bit = passBit(pass);
    std::vector<PageSegment> segments;
    for (const std::uint32_t i : v.walls) {
        if ((v.plan.wallPasses[i] & bit) == 0) continue;
        const MapWall& w = scene.walls[i];
        const bool ahead = forward(w);
        PagePoint a = toPage(l, ahead ? w.a : w.b);
        PagePoint b = toPage(l, ahead ? w.b : w.a);
        if (!clipSegment(a, b, v.guard)) continue;
        segments.push_back({a, b});
    }
    return segments;
}

// The segments' ends by place, in one flat table: a list of the ends that meet at each point.
// A segment taken into a chain is passed over from then on (and unlinked once met), so no
// point of many segments is searched more than once for each.
class EndTable {
  public:
    explicit EndTable(const std::vector<PageSegment>& segments)
        : segments_(segments), next_(2 * segments.size(), -1), used_(segments.size(), false) {
        std::size_t size = 16;
        while (size < 4 * segments.size()) size *= 2;
        heads_.assign(size, -1);
        for (std::size_t e = 0; e < next_.size(); ++e) {
            std::int64_t& head = slotOf(point(static_cast<std::int64_t>(e)));
            next_[e] = head;
            head = static_cast<std::int64_t>(e);
        }
    }
    const PagePoint& point(std::int64_t end) const {
        const PageSegment& s = segments_[static_cast<std::size_t>(end / 2)];
        return end % 2 == 0 ? s.a : s.b;
    }
    bool used(std::size_t segment) const { return used_[segment]; }
    void use(std::size_t segment) { used_[segment] = true; }
    // The end at `p` of a segment not used yet, or -1.
    std::int64_t unusedAt(const PagePoint& p) {
        std::int64_t& head = slotOf(p);
        std::int64_t previous = -1;
        for (std::int64_t e = head; e >= 0;) {
            const std::int64_t after = next_[static_cast<std::size_t>(e)];
            if (!used_[static_cast<std::size_t>(e / 2)]) return e;
            // The last end of a list stays, used, so that its slot keeps naming the place.
            if (previous < 0 && after < 0) return -1;
            if (previous < 0) head = after;
            else next_[static_cast<std::size_t>(previous)] = after;
            e = after;
        }
        return -1;
    }

  private:
    // The slot of the point's list; an empty one (-1) when no end lies there.
    std::int64_t& slotOf(const PagePoint& p) {
        const std::size_t mask = heads_.size() - 1;
        for (std::size_t at = spreadHash(hashMix(hashMix(0, p.x), p.y)) & mask;;
             at = (at + 1) & mask) {
            const std::int64_t e = heads_[at];
            if (e < 0) return heads_[at];
            const PagePoint& q = point(e);
            if (q.x == p.x && q.y == p.y) return heads_[at];
        }
    }
    const std::vector<PageSegment>& segments_;
    std::vector<std::int64_t> heads_;
    std::vector<std::int64_t> next_;
    std::vector<bool> used_;
};

// The segments joined end to end into chains, each stroked as one line: a wall drawn as a
// string of joins costs cairo far less than as segments of two round caps each, and looks the
// same in an opaque colour.
void strokeWalls(MapCanvas& c, const BandView& v, WallPass pass, Rgb colour, double width) {
    const MapLayout& l = v.l;
    const std::vector<PageSegment> segments = passSegments(v, pass);
    if (segments.empty()) return;

    EndTable ends(segments);
    std::vector<PagePoint> forward, backward;
    const auto extend = [&](std::vector<PagePoint>& chain) {
        for (std::int64_t e = ends.unusedAt(chain.back()); e >= 0; e = ends.unusedAt(chain.back())) {
            ends.use(static_cast<std::size_t>(e / 2));
            chain.push_back(ends.point(e ^ 1));
        }
    };
    std::size_t pending = 0;
    const auto stroke = [&] {
        c.stroke(colour, width * l.unit);
        pending = 0;
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (ends.used(i)) continue;
        ends.use(i);
        forward.assign({segments[i].a, segments[i].b});
        backward.assign({segments[i].a});
        extend(forward);
        extend(backward);
        PagePoint last = backward.back();
        c.moveTo(last.x, last.y);
        const auto lineTo = [&](const PagePoint& p, bool end) {
            const double dx = p.x - last.x, dy = p.y - last.y;
            if (!end && dx * dx + dy * dy < ShortSegment * ShortSegment) return;
            c.lineTo(p.x, p.y);
            last = p;
        };
        for (std::size_t k = backward.size() - 1; k-- > 0;) lineTo(backward[k], false);
        for (std::size_t k = 1; k < forward.size(); ++k) lineTo(forward[k], k + 1 == forward.size());
        pending += forward.size() + backward.size() - 2;
        if (pending >= StrokeBatch) stroke();
    }
    if (pending > 0) stroke();
}

void drawLabels(MapCanvas& c, const MapLabels& labels, const MapLayout& l,
                const PageRect& guard) {
    for (const PlacedLabel& label : labels.placed)
        if (label.y >= guard.y && label.y <= guard.y + guard.height)
            c.label(label.text, label.x, label.y, LabelFontSize * l.unit, 3 * l.unit);
}

void drawMarkers(MapCanvas& c, const MapScene& scene, const MapLayout& l, const PageRect& guard) {
    // A thinned scene hides all but one of the markers of one look at one pixel already.
    const bool thinned = !scene.markerHidden.empty();
    IndexSet drawn(thinned ? 0 : scene.markers.size(), MarkerPixel{&scene, &l});
    const double radius = map_style::MarkerRadius * l.unit;
    // On pixels, each look is drawn once and painted where it goes.
    std::optional<MarkerStamps> stamps;
    if (c.cairo() && drawsPixels(c.cairo())) stamps.emplace(radius);
    for (std::size_t i = 0; i < scene.markers.size(); ++i) {
        if (!scene.markerHidden.empty() && scene.markerHidden[i]) continue;
        const MapMarker& m = scene.markers[i];
        const double x = l.pageX(m.at.x);
        const double y = l.pageY(m.at.z);
        if (y < guard.y || y > guard.y + guard.height) continue;
        if (!thinned && !drawn.insert(static_cast<std::uint32_t>(i))) continue;
        if (stamps) {
            stamps->paint(c.cairo(), m, x, y);
        } else if (m.focus) {
            drawMarker(c, m.kind, m.keyColour, x, y, radius);
        } else {
            // Greyed with the other layers' sectors.
            c.newPath();
            c.circle(x, y, radius * 0.7);
            c.fill(map_style::OtherLayerWall);
        }
    }
}

void polygonPath(MapCanvas& c, double x, double y, double radius, int corners, double turn,
                 double inner) {
    const int points = inner > 0 ? 2 * corners : corners;
    for (int i = 0; i < points; ++i) {
        const double r = (inner > 0 && i % 2 == 1) ? inner : radius;
        const double angle = turn + i * 2 * std::numbers::pi / points;
        const double px = x + r * std::sin(angle);
        const double py = y - r * std::cos(angle);
        if (i == 0) c.moveTo(px, py);
        else c.lineTo(px, py);
    }
    c.closePath();
}

void fillAndEdge(MapCanvas& c, Rgb fill, Rgb edge, double width) {
    c.fill(fill, true);
    c.stroke(edge, width);
}

}  // namespace

void setColour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void drawMarker(cairo_t* cr, MarkerKind kind, int keyColour, double x, double y, double radius) {
    CairoCanvas c(cr);
    drawMarker(c, kind, keyColour, x, y, radius);
}

void drawMarker(MapCanvas& c, MarkerKind kind, int keyColour, double x, double y, double radius) {
    const Rgb colour = map_style::Markers[static_cast<std::size_t>(kind)];
    const Rgb dark{0.1, 0.1, 0.1};
    const Rgb white{1, 1, 1};
    const double edge = radius * 0.22;
    c.newPath();
    switch (kind) {
        case MarkerKind::Player:
            polygonPath(c, x, y, radius * 1.7, 5, 0, radius * 0.75);
            return fillAndEdge(c, colour, white, edge);
        case MarkerKind::Enemy:
            c.circle(x, y, radius);
            fillAndEdge(c, colour, dark, edge * 0.7);
            if (keyColour < 0 || keyColour >= 3) return;
            // The key it carries, at its shoulder.
            polygonPath(c, x + radius * 0.9, y - radius * 0.9, radius * 0.8, 4, 0, 0);
            return fillAndEdge(c, map_style::KeyColours[static_cast<std::size_t>(keyColour)], dark,
                               edge * 0.7);
        case MarkerKind::Generator:
            c.circle(x, y, radius * 1.25);
            fillAndEdge(c, white, colour, radius * 0.5);
            c.circle(x, y, radius * 0.35);
            return c.fill(colour);
        case MarkerKind::Item:
            c.rectangle( x - radius * 0.8, y - radius * 0.8, radius * 1.6, radius * 1.6);
            return fillAndEdge(c, colour, dark, edge * 0.7);
        case MarkerKind::Key: {
            const Rgb key = keyColour >= 0 && keyColour < 3
                                ? map_style::KeyColours[static_cast<std::size_t>(keyColour)]
                                : colour;
            polygonPath(c, x, y, radius * 1.45, 4, 0, 0);
            return fillAndEdge(c, key, dark, edge);
        }
        case MarkerKind::Goal:
            polygonPath(c, x, y, radius * 1.5, 3, 0, 0);
            return fillAndEdge(c, colour, dark, edge);
        case MarkerKind::Other:
            c.circle(x, y, radius * 0.45);
            return c.fill(colour);
    }
}

LevelPlan planLevel(const MapScene& scene, const MapLayout& layout) {
    LevelPlan plan;
    plan.sectorBoxes.reserve(scene.sectors.size());
    for (const MapSector& s : scene.sectors) plan.sectorBoxes.push_back(pageBox(scene, s, layout));
    plan.wallPasses = wallPasses(scene);
    return plan;
}

void drawLevel(MapCanvas& c, const MapScene& scene, const MapLayout& l, const MapLabels* labels,
               const FloorPainter* floors, const PageRect* rows, const LevelPlan* plan) {
    PageRect guard = guardOf(l);
    if (rows) {
        // What could reach into the rows: the widest band's stroke, a marker, a name.
        const double reach = 20 * l.unit + 2;
        const double top = std::max(guard.y, rows->y - reach);
        const double bottom = std::min(guard.y + guard.height, rows->y + rows->height + reach);
        guard.y = top;
        guard.height = std::max(0.0, bottom - top);
    }
    c.rectangle(l.map.x, l.map.y, l.map.width, l.map.height);
    c.fill(map_style::MapGround, true);
    c.clip();
    c.newPath();
    LevelPlan ownPlan;
    if (!plan) {
        ownPlan = planLevel(scene, l);
        plan = &ownPlan;
    }
    BandView view{scene, l, guard, *plan, {}};
    for (std::size_t i = 0; i < scene.walls.size(); ++i) {
        if (plan->wallPasses[i] != 0 && meets(pageBox(scene.walls[i], l), guard))
            view.walls.push_back(static_cast<std::uint32_t>(i));
    }
    fillSectors(c, view, floors);
    strokeWalls(c, view, WallPass::OtherLayer, map_style::OtherLayerWall,
                map_style::OtherLayerWallWidth);
    bandSectors(c, view);
    strokeWalls(c, view, WallPass::Adjoined, map_style::AdjoinedWall,
                map_style::AdjoinedWallWidth);
    strokeWalls(c, view, WallPass::Solid, map_style::SolidWall,
                map_style::SolidWallWidth);
    // The triggers' wide strokes with cairo's quicker coverage of edges, which cannot be told
    // from the finest on lines this wide (on thin ones it can: they would look lighter), and
    // costs half as much on a large level's thousands of them.
    if (c.cairo()) {
        cairo_save(c.cairo());
        cairo_set_antialias(c.cairo(), CAIRO_ANTIALIAS_FAST);
    }
    strokeWalls(c, view, WallPass::Trigger, map_style::Trigger,
                map_style::TriggerWallWidth);
    if (c.cairo()) cairo_restore(c.cairo());
    drawMarkers(c, scene, l, guard);
    if (labels) drawLabels(c, *labels, l, guard);
    c.unclip();
}

void drawLevel(cairo_t* cr, const MapScene& scene, const MapLayout& l, const MapLabels* labels,
               const FloorPainter* floors, const PageRect* rows, const LevelPlan* plan) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    CairoCanvas c(cr);
    drawLevel(c, scene, l, labels, floors, rows, plan);
    cairo_restore(cr);
}

void drawMap(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts,
             const MapLabels* labels,
               const FloorPainter* floors) {
    setColour(cr, map_style::Page);
    cairo_paint(cr);
    drawLevel(cr, scene, layout, labels, floors);
    drawDecor(cr, scene, layout, texts);
}

}  // namespace gob::report
