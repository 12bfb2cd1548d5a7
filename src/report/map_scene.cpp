#include "report/map_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/saturating_sum.h"
#include "level/pass_job.h"
#include "model/sector_locator.h"
#include "model/sector_names.h"
#include "report/map_markers.h"
#include "report/map_repeats.h"

namespace gob::report {
namespace {

// Margin around the fitted part of the level, as a share of its larger extent.
constexpr double ViewMargin = 0.04;
// Keeps the view from having no width or depth, as layoutMap divides by both.
constexpr double MinViewExtent = 1.0;

// The sum is made in 64 bits and then saturated, so a huge count stops at the limit instead of
// wrapping round.
void count(MapScene& scene, LeftOut why, std::int64_t n = 1) {
    auto& slot = scene.leftOut[static_cast<std::size_t>(why)];
    slot = saturate32(std::int64_t{slot} + n);
}

// Besides infinities and NaN this refuses places beyond MaxMapCoordinate, in either direction on
// either axis.
bool placeable(double x, double z) {
    return std::isfinite(x) && std::isfinite(z) && std::fabs(x) <= MaxMapCoordinate &&
           std::fabs(z) <= MaxMapCoordinate;
}

// What the INF items mark: per sector, elevator and trigger; per wall, trigger.
struct InfMarks {
    std::vector<std::uint8_t> sectorElevator;
    std::vector<std::uint8_t> sectorTrigger;
    std::vector<std::uint32_t> wallBase;  // per sector, its first wall in wallTrigger
    std::vector<std::uint8_t> wallTrigger;
};

// Each item marks every sector of its name alike, so the marks are gathered per name first
// and given to the sectors after: the work grows with the items plus the sectors and walls.
InfMarks markInf(const LevelModel& model, MapScene& scene) {
    const std::size_t sectorCount = model.sectors.size();
    InfMarks marks;
    marks.sectorElevator.assign(sectorCount, 0);
    marks.sectorTrigger.assign(sectorCount, 0);
    marks.wallBase.resize(sectorCount);
    std::size_t walls = 0;
    for (std::size_t s = 0; s < sectorCount; ++s) {
        marks.wallBase[s] = static_cast<std::uint32_t>(walls);
        walls += model.sectors[s].walls.size();
    }
    marks.wallTrigger.assign(walls, 0);

    const SectorNameIndex byName(model);
    const std::size_t groups = byName.groupCount();
    std::vector<std::uint8_t> groupElevator(groups, 0), groupTrigger(groups, 0);
    std::vector<std::size_t> mostWalls(groups, 0);
    for (std::size_t s = 0; s < sectorCount; ++s) {
        const std::int32_t g = byName.groupOfSector(s);
        if (g >= 0)
            mostWalls[static_cast<std::size_t>(g)] =
                std::max(mostWalls[static_cast<std::size_t>(g)], model.sectors[s].walls.size());
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> triggerWalls;  // group, wall
    for (const InfItem& item : model.infItems) {
        bool elevator = false;
        bool trigger = false;
        for (const InfClass& c : model.classesOf(item)) {
            elevator = elevator || c.kind == InfClassKind::Elevator;
            trigger = trigger || c.kind == InfClassKind::Trigger;
        }
        const bool onLine = item.kind == InfItemKind::Line;
        if (!(trigger || (elevator && !onLine)) ||
            (item.kind != InfItemKind::Sector && !onLine)) {
            continue;
        }
        const std::int32_t group = byName.groupOf(item.name);
        if (group < 0) {
            count(scene, LeftOut::InfPlace);
            continue;
        }
        const auto g = static_cast<std::size_t>(group);
        if (!onLine) {
            groupElevator[g] |= elevator ? 1 : 0;
            groupTrigger[g] |= trigger ? 1 : 0;
        } else if (trigger && item.wall >= 0 &&
                   static_cast<std::size_t>(item.wall) < mostWalls[g]) {
            triggerWalls.emplace_back(group, item.wall);
        } else {
            count(scene, LeftOut::InfPlace);
        }
    }
    // The trigger walls by group (a counting sort), each group's in rising order once.
    std::vector<std::uint32_t> groupStart(groups + 1, 0);
    for (const auto& [group, wall] : triggerWalls) ++groupStart[static_cast<std::size_t>(group) + 1];
    for (std::size_t g = 0; g < groups; ++g) groupStart[g + 1] += groupStart[g];
    std::vector<std::int32_t> groupWalls(triggerWalls.size());
    {
        std::vector<std::uint32_t> fill(groupStart.begin(), groupStart.end() - 1);
        for (const auto& [group, wall] : triggerWalls)
            groupWalls[fill[static_cast<std::size_t>(group)]++] = wall;
    }
    std::vector<std::uint32_t> groupEnd(groups, 0);
    for (std::size_t g = 0; g < groups; ++g) {
        const auto from = groupWalls.begin() + groupStart[g];
        const auto to = groupWalls.begin() + groupStart[g + 1];
        std::sort(from, to);
        groupEnd[g] = static_cast<std::uint32_t>(std::unique(from, to) - groupWalls.begin());
    }
    for (std::size_t s = 0; s < sectorCount; ++s) {
        const std::int32_t group = byName.groupOfSector(s);
        if (group < 0) continue;
        marks.sectorElevator[s] = groupElevator[static_cast<std::size_t>(group)];
        marks.sectorTrigger[s] = groupTrigger[static_cast<std::size_t>(group)];
        // The group's walls in rising order, up to this sector's wall count: each step
        // marks one of its walls.
        const auto wallCount = static_cast<std::int32_t>(model.sectors[s].walls.size());
        const auto g = static_cast<std::size_t>(group);
        for (std::uint32_t at = groupStart[g]; at < groupEnd[g] && groupWalls[at] < wallCount; ++at)
            marks.wallTrigger[marks.wallBase[s] + static_cast<std::uint32_t>(groupWalls[at])] = 1;
    }
    return marks;
}

// The placeable walls of a sector (indices into its walls) ordered loop by loop: each wall
// is followed by one whose LEFT is its RIGHT. Closed loops come first; `closed` is how many
// walls they hold, and `starts` marks each loop's first wall.
// The buffers are kept from sector to sector, so that placing a level's sectors allocates
// next to nothing.
struct WallLoops {
    std::vector<std::uint32_t> order;
    std::vector<bool> starts;
    std::size_t closed = 0;
    // Scratch of loopsOf and placeSector.
    std::vector<std::uint32_t> placeable;
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> next;
    std::vector<bool> used;
    std::vector<std::uint32_t> open;
    std::vector<std::uint32_t> chain;
};

void loopsOf(const LevelSector& source, const std::vector<std::uint32_t>& walls,
             WallLoops& loops) {
    loops.order.clear();
    loops.starts.clear();
    const std::size_t n = source.vertices.size();
    // The walls leaving each vertex (as their LEFT), as a list per vertex.
    std::vector<std::int32_t>& first = loops.first;
    std::vector<std::int32_t>& next = loops.next;
    first.assign(n, -1);
    next.assign(walls.size(), -1);
    for (std::size_t i = walls.size(); i-- > 0;) {
        const auto left = static_cast<std::size_t>(source.walls[walls[i]].left);
        next[i] = first[left];
        first[left] = static_cast<std::int32_t>(i);
    }
    std::vector<bool>& used = loops.used;
    used.assign(walls.size(), false);
    std::vector<std::uint32_t>& open = loops.open;
    std::vector<std::uint32_t>& chain = loops.chain;
    open.clear();
    for (std::size_t start = 0; start < walls.size(); ++start) {
        if (used[start]) continue;
        chain.clear();
        std::size_t at = start;
        const std::int32_t home = source.walls[walls[start]].left;
        bool closed = false;
        while (true) {
            used[at] = true;
            chain.push_back(walls[at]);
            const std::int32_t right = source.walls[walls[at]].right;
            if (right == home) {
                closed = true;
                break;
            }
            // The next unused wall leaving this wall's RIGHT.
            std::int32_t& head = first[static_cast<std::size_t>(right)];
            while (head >= 0 && used[static_cast<std::size_t>(head)])
                head = next[static_cast<std::size_t>(head)];
            if (head < 0) break;
            at = static_cast<std::size_t>(head);
        }
        if (!closed) {
            open.insert(open.end(), chain.begin(), chain.end());
            continue;
        }
        loops.starts.resize(loops.order.size(), false);
        loops.starts.push_back(true);
        loops.order.insert(loops.order.end(), chain.begin(), chain.end());
    }
    loops.closed = loops.order.size();
    loops.order.insert(loops.order.end(), open.begin(), open.end());
    loops.starts.resize(loops.order.size(), false);
}

void placeSector(const LevelModel& model, std::size_t s, const InfMarks& marks,
                 const MapOptions& options, RepeatFilter& repeats, WallLoops& loops,
                 MapScene& scene) {
    const LevelSector& source = model.sectors[s];
    MapSector sector;
    sector.firstWall = static_cast<std::uint32_t>(scene.walls.size());
    sector.floorAltitude = std::isfinite(source.floorAltitude) ? source.floorAltitude : 0;
    sector.layer = source.layer;
    sector.focus = !options.layer || *options.layer == source.layer;
    sector.elevator = marks.sectorElevator[s] != 0;
    sector.trigger = marks.sectorTrigger[s] != 0;
    sector.name = model.text(source.name.name);
    sector.floorTexture = source.floorTexture;
    sector.floorOffsetX = source.floorOffsetX;
    sector.floorOffsetZ = source.floorOffsetZ;
    sector.light = source.ambient;
    sector.pit = (source.flags[0] & 128) != 0;
    sector.index = static_cast<std::int32_t>(s);
    const auto vertexCount = static_cast<std::int64_t>(source.vertices.size());
    std::vector<std::uint32_t>& placeableWalls = loops.placeable;
    placeableWalls.clear();
    for (std::size_t w = 0; w < source.walls.size(); ++w) {
        const LevelWall& wall = source.walls[w];
        if (wall.left < 0 || wall.left >= vertexCount || wall.right < 0 ||
            wall.right >= vertexCount) {
            count(scene, LeftOut::WallVertex);
            continue;
        }
        const LevelVertex& a = source.vertices[static_cast<std::size_t>(wall.left)];
        const LevelVertex& b = source.vertices[static_cast<std::size_t>(wall.right)];
        if (!placeable(a.x, a.z) || !placeable(b.x, b.z)) {
            count(scene, LeftOut::WallPlace);
            continue;
        }
        placeableWalls.push_back(static_cast<std::uint32_t>(w));
    }
    loopsOf(source, placeableWalls, loops);
    sector.loopWalls = static_cast<std::uint32_t>(loops.closed);
    // A sector open only where a wall was left out is counted once, for that wall.
    if (loops.closed < loops.order.size() && placeableWalls.size() == source.walls.size())
        count(scene, LeftOut::OpenOutline);
    for (std::size_t i = 0; i < loops.order.size(); ++i) {
        const std::size_t w = loops.order[i];
        const LevelWall& wall = source.walls[w];
        const LevelVertex& a = source.vertices[static_cast<std::size_t>(wall.left)];
        const LevelVertex& b = source.vertices[static_cast<std::size_t>(wall.right)];
        MapWall placed;
        placed.startsLoop = loops.starts[i];
        placed.a = {a.x, a.z};
        placed.b = {b.x, b.z};
        placed.adjoined = wall.adjoin >= 0 && static_cast<std::size_t>(wall.adjoin) < model.sectors.size();
        placed.focus = sector.focus;
        placed.trigger = marks.wallTrigger[marks.wallBase[s] + w] != 0;
        placed.sector = static_cast<std::int32_t>(s);
        placed.wall = static_cast<std::int32_t>(w);
        scene.walls.push_back(placed);
    }
    sector.wallCount = static_cast<std::uint32_t>(scene.walls.size()) - sector.firstWall;
    if (sector.wallCount == 0) {
        count(scene, LeftOut::EmptySector);
        return;
    }
    if (sector.focus) {
        scene.focusSectors = saturate32(std::int64_t{scene.focusSectors} + 1);
        scene.focusWalls = saturate32(std::int64_t{scene.focusWalls} + sector.wallCount);
    }
    repeats.placeSector(scene, sector);
    scene.sectors.push_back(sector);
}

// The bounds of the focus walls grown by the margin; false when there are none.
bool fitView(MapScene& scene) {
    bool any = false;
    MapPoint low{}, high{};
    for (const MapWall& wall : scene.walls) {
        if (!wall.focus) continue;
        for (const MapPoint& p : {wall.a, wall.b}) {
            // The first point sets both corners; starting from (0, 0) would stretch the view to
            // the origin for a level that lies far from it.
            if (!any) low = high = p;
            any = true;
            low = {std::min(low.x, p.x), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.z, p.z)};
        }
    }
    if (!any) return false;
    const double extent = std::max({high.x - low.x, high.z - low.z, MinViewExtent});
    // The margin is the same on both axes: a level 100 by 20 grows by 4 on each side, to 108 by
    // 28.
    const double grow = extent * ViewMargin;
    // A level narrower than the minimum extent is centred in it.
    const double padX = (std::max(high.x - low.x, MinViewExtent) - (high.x - low.x)) / 2 + grow;
    // For a depth of 0.4 and a width of 10 the pad is 0.3 + 0.4 = 0.7, which makes the view 1.8
    // deep.
    const double padZ = (std::max(high.z - low.z, MinViewExtent) - (high.z - low.z)) / 2 + grow;
    scene.low = {low.x - padX, low.z - padZ};
    scene.high = {high.x + padX, high.z + padZ};
    return true;
}

// Puts the sectors in focus last, and among them higher layers after lower ones. The sort is
// stable, so sectors equal in all three respects keep the level's order.
void orderSectors(MapScene& scene) {
    std::stable_sort(scene.sectors.begin(), scene.sectors.end(),
                     [](const MapSector& a, const MapSector& b) {
                         if (a.focus != b.focus) return !a.focus;
                         if (a.layer != b.layer) return a.layer < b.layer;
                         return a.floorAltitude > b.floorAltitude;  // lower floors first
                     });
    bool any = false;
    for (const MapSector& s : scene.sectors) {
        if (!s.focus) continue;
        // A larger altitude value means a lower floor, so the lowest is the maximum: altitudes 16,
        // 0 and -8 give 16 as lowest and -8 as highest.
        scene.lowestFloor = any ? std::max(scene.lowestFloor, s.floorAltitude) : s.floorAltitude;
        scene.highestFloor = any ? std::min(scene.highestFloor, s.floorAltitude) : s.floorAltitude;
        any = true;
    }
}

// Whether an object is on the chosen layer: it belongs to the sector whose outline holds its
// X, Z and whose floor and ceiling bracket its height (Y, which grows upwards where
// altitudes grow downwards), or else the nearest of them by height. One in no sector is
// shown on every layer, and counted.
bool onChosenLayer(const LevelModel& model, const LevelObject& object, std::int32_t layer,
                   SectorLocator& locator, MapScene& scene) {
    const double height = std::isfinite(object.y) ? -object.y : 0;
    const auto distance = [&](std::int32_t s) {
        const LevelSector& sector = model.sectors[static_cast<std::size_t>(s)];
        const double low = std::min(sector.floorAltitude, sector.ceilingAltitude);
        const double high = std::max(sector.floorAltitude, sector.ceilingAltitude);
        if (!(height < low) && !(height > high)) return 0.0;
        const double d = std::min(std::fabs(height - low), std::fabs(height - high));
        return std::isfinite(d) ? d : std::numeric_limits<double>::max();
    };
    const std::optional<std::int32_t> at = locator.nearestSectorAt(object.x, object.z, distance);
    if (!at || *at < 0) {
        count(scene, LeftOut::OutsideObject);
        return true;
    }
    return model.sectors[static_cast<std::size_t>(*at)].layer == layer;
}

// Other layers' markers first; items under enemies, the player's start on top; in the order
// they came within each of these groups, those that repeat one before them left out (a
// counting sort: one pass to count, one to place).
void orderMarkers(std::vector<MapMarker>& markers, const std::vector<bool>& repeated) {
    const auto group = [](const MapMarker& m) {
        const auto kind =
            std::min<std::size_t>(static_cast<std::size_t>(m.kind), MarkerKindCount - 1);
        return (m.focus ? MarkerKindCount : 0) + (MarkerKindCount - 1 - kind);
    };
    std::array<std::size_t, 2 * MarkerKindCount + 1> starts{};
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (!repeated[i]) ++starts[group(markers[i]) + 1];
    for (std::size_t g = 1; g < starts.size(); ++g) starts[g] += starts[g - 1];
    std::vector<MapMarker> ordered(starts.back());
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (!repeated[i]) ordered[starts[group(markers[i])]++] = markers[i];
    markers = std::move(ordered);
}

// A large level's objects are classified on a thread of their own, beside the placing of
// its sectors.
constexpr std::size_t ObjectsAside = 20000;

// The markers of the objects placed at the difficulty, where they are placeable (the others
// counted in `badPlaces`); the view is not known yet. Without a layer chosen each marker's
// look is known too, and the markers are put in drawing order with their repeats taken out
// and kept apart: repeats lie at one place, so those of a marker are all within the view or
// all outside it, and the first within it is the first of them all.
struct Classified {
    std::vector<MapMarker> markers;
    std::vector<MapMarker> repeats;  // still to be counted
    std::int64_t badPlaces = 0;
};

void classifyObjects(const LevelModel& model, const MapOptions& options, Classified& out) {
    std::vector<MapMarker>& markers = out.markers;
    markers.reserve(model.objects.size());
    MarkerClassifier classify(model);
    for (std::size_t o = 0; o < model.objects.size(); ++o) {
        const LevelObject& object = model.objects[o];
        if (!placedAt(options.difficulty, object.difficulty)) continue;
        if (!placeable(object.x, object.z)) {
            ++out.badPlaces;
            continue;
        }
        MapMarker marker = classify.markerOf(object);
        marker.object = static_cast<std::int32_t>(o);
        markers.push_back(marker);
    }
    if (options.layer) return;
    const std::vector<bool> repeated = RepeatFilter::repeatedMarkers(markers);
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (repeated[i]) out.repeats.push_back(markers[i]);
    orderMarkers(markers, repeated);
}

// The classified markers within the view become the scene's, on their layers, counted and
// in drawing order.
void placeObjects(const LevelModel& model, const MapOptions& options, Classified classified,
                  MapScene& scene) {
    std::optional<SectorLocator> locator;
    if (options.layer) locator.emplace(model);
    // Whether the marker lies within the view; it is then counted.
    const auto take = [&](MapMarker& marker) {
        const MapPoint at = marker.at;
        if (at.x < scene.low.x || at.x > scene.high.x || at.z < scene.low.z ||
            at.z > scene.high.z) {
            count(scene, LeftOut::ObjectOutside);
            return false;
        }
        if (locator) {
            const LevelObject& object = model.objects[static_cast<std::size_t>(marker.object)];
            marker.focus = onChosenLayer(model, object, *options.layer, *locator, scene);
        }
        if (!marker.focus) return true;  // greyed, and left out of the legend's counts
        auto& n = scene.markerCounts[static_cast<std::size_t>(marker.kind)];
        n = saturate32(std::int64_t{n} + 1);
        if (marker.kind == MarkerKind::Enemy && marker.keyColour >= 0) {
            scene.carriedKeys = saturate32(std::int64_t{scene.carriedKeys} + 1);
        }
        return true;
    };
    std::vector<MapMarker>& markers = classified.markers;
    std::size_t kept = 0;
    for (MapMarker& marker : markers)
        if (take(marker)) markers[kept++] = marker;
    markers.resize(kept);
    for (MapMarker& marker : classified.repeats) take(marker);
    if (options.layer) orderMarkers(markers, RepeatFilter::repeatedMarkers(markers));
    scene.markers = std::move(markers);
}

std::string plural(std::int32_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

Result<MapScene> buildMapScene(const LevelModel& model, const MapOptions& options) {
    MapScene scene;
    scene.layer = options.layer;
    scene.difficulty = options.difficulty;
    scene.objectsShown = options.objects;
    Classified classified;
    std::optional<PassJob> classifying;
    if (options.objects) {
        classifying.emplace([&] { classifyObjects(model, options, classified); },
                            model.objects.size() >= ObjectsAside);
    }
    const InfMarks marks = markInf(model, scene);
    RepeatFilter repeats;
    WallLoops loops;
    std::size_t wallTotal = 0;
    for (const LevelSector& s : model.sectors) wallTotal += s.walls.size();
    scene.walls.reserve(wallTotal);
    scene.sectors.reserve(model.sectors.size());
    scene.levelSectors = saturate32(static_cast<std::int64_t>(model.sectors.size()));
    for (std::size_t s = 0; s < model.sectors.size(); ++s) {
        if (!options.layer || *options.layer == model.sectors[s].layer)
            scene.layerSectors = saturate32(std::int64_t{scene.layerSectors} + 1);
        placeSector(model, s, marks, options, repeats, loops, scene);
    }
    dropRepeatedSectors(scene);
    if (!fitView(scene)) {
        if (options.layer) {
            return Error{"nothing to draw: no sector of layer " + std::to_string(*options.layer) +
                         " has a wall that can be placed"};
        }
        return Error{"nothing to draw: the level has no sector with a wall that can be placed"};
    }
    orderSectors(scene);
    if (classifying) {
        classifying->join();
        count(scene, LeftOut::ObjectPlace, classified.badPlaces);
        placeObjects(model, options, std::move(classified), scene);
    }
    return scene;
}

std::vector<std::string> leftOutLines(const MapScene& scene) {
    static constexpr std::array<std::array<std::string_view, 2>, LeftOutCount> Texts = {{
        {"wall naming a vertex its sector lacks", "walls naming a vertex their sector lacks"},
        {"wall with an end out of reach or not a number",
         "walls with an end out of reach or not a number"},
        {"sector with no wall to draw", "sectors with no wall to draw"},
        {"object at a place out of reach or not a number",
         "objects at a place out of reach or not a number"},
        {"object outside the drawn area", "objects outside the drawn area"},
        {"INF item naming no sector or wall", "INF items naming no sector or wall"},
        {"sector whose walls do not close (not filled there)",
         "sectors whose walls do not close (not filled there)"},
        {"object in no sector (drawn on every layer)",
         "objects in no sector (drawn on every layer)"},
        {"sector name with no room to be written", "sector names with no room to be written"},
        {"marker that would cover another of its kind",
         "markers that would cover others of their kind"},
        {"wall of a sector smaller than a pixel", "walls of sectors smaller than a pixel"},
        {"sector name too small to be read", "sector names too small to be read"},
    }};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < LeftOutCount; ++i) {
        if (scene.leftOut[i] > 0) lines.push_back(plural(scene.leftOut[i], Texts[i][0], Texts[i][1]));
    }
    return lines;
}

}  // namespace gob::report
