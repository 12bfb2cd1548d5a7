#include "report/map_scene.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>

#include "base/saturating_sum.h"
#include "base/text.h"
#include "report/map_markers.h"
#include "report/map_repeats.h"

namespace gob::report {
namespace {

// Margin around the fitted part of the level, as a share of its larger extent.
constexpr double ViewMargin = 0.04;
constexpr double MinViewExtent = 1.0;

void count(MapScene& scene, LeftOut why, std::int64_t n = 1) {
    auto& slot = scene.leftOut[static_cast<std::size_t>(why)];
    slot = saturate32(std::int64_t{slot} + n);
}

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

    std::unordered_map<std::string, std::vector<std::uint32_t>> byName;
    for (std::size_t s = 0; s < sectorCount; ++s) {
        const NameId name = model.sectors[s].name.name;
        if (name != NoName)
            byName[toUpper(model.text(name))].push_back(static_cast<std::uint32_t>(s));
    }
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
        const auto found = byName.find(toUpper(model.text(item.name)));
        if (found == byName.end()) {
            count(scene, LeftOut::InfPlace);
            continue;
        }
        bool placed = false;
        for (const std::uint32_t s : found->second) {
            if (!onLine) {
                marks.sectorElevator[s] |= elevator ? 1 : 0;
                marks.sectorTrigger[s] |= trigger ? 1 : 0;
                placed = true;
            } else if (trigger && item.wall >= 0 &&
                       static_cast<std::size_t>(item.wall) < model.sectors[s].walls.size()) {
                marks.wallTrigger[marks.wallBase[s] + static_cast<std::uint32_t>(item.wall)] = 1;
                placed = true;
            }
        }
        if (!placed) count(scene, LeftOut::InfPlace);
    }
    return marks;
}

// The area centroid of a sector's walls, or the mean of their ends when the area is nil.
MapPoint labelPoint(const MapScene& scene, const MapSector& sector) {
    double area = 0, cx = 0, cz = 0, mx = 0, mz = 0;
    for (std::uint32_t w = 0; w < sector.wallCount; ++w) {
        const MapWall& wall = scene.walls[sector.firstWall + w];
        const double cross = wall.a.x * wall.b.z - wall.b.x * wall.a.z;
        area += cross;
        cx += (wall.a.x + wall.b.x) * cross;
        cz += (wall.a.z + wall.b.z) * cross;
        mx += wall.a.x + wall.b.x;
        mz += wall.a.z + wall.b.z;
    }
    if (std::fabs(area) > 1e-9 && std::isfinite(area)) return {cx / (3 * area), cz / (3 * area)};
    const double n = 2.0 * std::max<std::uint32_t>(sector.wallCount, 1);
    return {mx / n, mz / n};
}

void placeSector(const LevelModel& model, std::size_t s, const InfMarks& marks,
                 const MapOptions& options, RepeatFilter& repeats, MapScene& scene) {
    const LevelSector& source = model.sectors[s];
    MapSector sector;
    sector.firstWall = static_cast<std::uint32_t>(scene.walls.size());
    sector.floorAltitude = std::isfinite(source.floorAltitude) ? source.floorAltitude : 0;
    sector.layer = source.layer;
    sector.focus = !options.layer || *options.layer == source.layer;
    sector.elevator = marks.sectorElevator[s] != 0;
    sector.trigger = marks.sectorTrigger[s] != 0;
    sector.name = model.text(source.name.name);
    const auto vertexCount = static_cast<std::int64_t>(source.vertices.size());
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
        MapWall placed;
        placed.a = {a.x, a.z};
        placed.b = {b.x, b.z};
        placed.adjoined = wall.adjoin >= 0 && static_cast<std::size_t>(wall.adjoin) < model.sectors.size();
        placed.focus = sector.focus;
        placed.trigger = marks.wallTrigger[marks.wallBase[s] + w] != 0;
        scene.walls.push_back(placed);
    }
    sector.wallCount = static_cast<std::uint32_t>(scene.walls.size()) - sector.firstWall;
    if (sector.wallCount == 0) {
        count(scene, LeftOut::EmptySector);
        return;
    }
    sector.labelAt = labelPoint(scene, sector);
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
            if (!any) low = high = p;
            any = true;
            low = {std::min(low.x, p.x), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.z, p.z)};
        }
    }
    if (!any) return false;
    const double extent = std::max({high.x - low.x, high.z - low.z, MinViewExtent});
    const double grow = extent * ViewMargin;
    // A level narrower than the minimum extent is centred in it.
    const double padX = (std::max(high.x - low.x, MinViewExtent) - (high.x - low.x)) / 2 + grow;
    const double padZ = (std::max(high.z - low.z, MinViewExtent) - (high.z - low.z)) / 2 + grow;
    scene.low = {low.x - padX, low.z - padZ};
    scene.high = {high.x + padX, high.z + padZ};
    return true;
}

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
        scene.lowestFloor = any ? std::max(scene.lowestFloor, s.floorAltitude) : s.floorAltitude;
        scene.highestFloor = any ? std::min(scene.highestFloor, s.floorAltitude) : s.floorAltitude;
        any = true;
    }
}

void placeObjects(const LevelModel& model, const MapOptions& options, MapScene& scene) {
    RepeatFilter repeats;
    for (const LevelObject& object : model.objects) {
        if (!placedAt(options.difficulty, object.difficulty)) continue;
        if (!placeable(object.x, object.z)) {
            count(scene, LeftOut::ObjectPlace);
            continue;
        }
        if (object.x < scene.low.x || object.x > scene.high.x || object.z < scene.low.z ||
            object.z > scene.high.z) {
            count(scene, LeftOut::ObjectOutside);
            continue;
        }
        const MapMarker marker = markerOf(model, object);
        if (!repeats.repeatsMarker(marker)) scene.markers.push_back(marker);
        auto& n = scene.markerCounts[static_cast<std::size_t>(marker.kind)];
        n = saturate32(std::int64_t{n} + 1);
        if (marker.kind == MarkerKind::Enemy && marker.keyColour >= 0) {
            scene.carriedKeys = saturate32(std::int64_t{scene.carriedKeys} + 1);
        }
    }
    // Items under enemies, the player's start on top.
    std::stable_sort(scene.markers.begin(), scene.markers.end(),
                     [](const MapMarker& a, const MapMarker& b) { return a.kind > b.kind; });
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
    const InfMarks marks = markInf(model, scene);
    RepeatFilter repeats;
    for (std::size_t s = 0; s < model.sectors.size(); ++s) {
        placeSector(model, s, marks, options, repeats, scene);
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
    if (options.objects) placeObjects(model, options, scene);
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
        {"sector label that would cover another", "sector labels that would cover others"},
        {"marker that would cover another of its kind", "markers that would cover others of their kind"},
        {"wall of a sector smaller than a pixel", "walls of sectors smaller than a pixel"},
    }};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < LeftOutCount; ++i) {
        if (scene.leftOut[i] > 0) lines.push_back(plural(scene.leftOut[i], Texts[i][0], Texts[i][1]));
    }
    return lines;
}

}  // namespace gob::report
