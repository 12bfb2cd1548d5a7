/*
 * Checks poleOf, which finds where a sector's name goes, against a plain search written here. The
 * test turns each outline from rooms() into a one-sector scene for poleOf and a list of walls for
 * plainPole, then compares point and distance exactly at two precisions. plainPole lays square
 * cells over the bounding box, measures each centre with plainDistance and splits the most
 * promising cells until the precision or the cell budget stops it.
 */
#include "report/map_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <queue>
#include <vector>

#include "report/map_layout.h"
#include "report/map_scene.h"

namespace gob::report {
namespace {

// The pole search done the plain way: a priority queue of whole cells, each distance the
// least of the walls' own square roots. The search the labels use must find the very same
// point, to the last bit.
struct Wall {
    double ax, ay, bx, by;
};

// Signed distance to the nearest wall: positive inside by the even-odd rule, negative outside.
double plainDistance(double px, double py, const std::vector<Wall>& walls) {
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Wall& s : walls) {
        // One end must lie above py and the other not, so a level wall is passed over before the
        // division by its height, and a corner exactly at py is not counted twice.
        if ((s.ay > py) != (s.by > py) && px < (s.bx - s.ax) * (py - s.ay) / (s.by - s.ay) + s.ax)
            inside = !inside;
        double x = s.ax, y = s.ay, dx = s.bx - x, dy = s.by - y;
        // A wall of no length skips the projection and is measured as the point a.
        if (dx != 0 || dy != 0) {
            const double t = ((px - x) * dx + (py - y) * dy) / (dx * dx + dy * dy);
            if (t > 1) {
                x = s.bx;
                y = s.by;
            } else if (t > 0) {
                x += dx * t;
                y += dy * t;
            }
        }
        nearest = std::min(nearest, std::sqrt((px - x) * (px - x) + (py - y) * (py - y)));
    }
    return inside ? nearest : -nearest;
}

Pole plainPole(const std::vector<Wall>& walls, double precision) {
    // Distance cannot grow faster than one moves, and a cell's corners lie half * sqrt2 from its
    // centre, so `most` bounds the whole cell: half 8 and distance 8 give about 19.3.
    struct Cell {
        double x, y, half, distance, most;
        Cell(double cx, double cy, double h, const std::vector<Wall>& w)
            : x(cx),
              y(cy),
              half(h),
              distance(plainDistance(cx, cy, w)),
              most(distance + h * std::numbers::sqrt2) {}
        bool operator<(const Cell& o) const { return most < o.most; }
    };
    double minX = walls[0].ax, maxX = minX, minY = walls[0].ay, maxY = minY;
    for (const Wall& s : walls) {
        minX = std::min(minX, s.ax);
        maxX = std::max(maxX, s.ax);
        minY = std::min(minY, s.ay);
        maxY = std::max(maxY, s.ay);
    }
    const double width = maxX - minX, height = maxY - minY;
    // Each cell measures every wall, so more walls buy fewer cells. The outlines here have at most
    // 8, and 4.0e5 / 8 is cut to 2048.
    const std::size_t budget = std::clamp<std::size_t>(
        static_cast<std::size_t>(4.0e5 / static_cast<double>(walls.size())), 32, 2048);
    const double size = std::max(std::min(width, height), std::max(width, height) / 16);
    std::priority_queue<Cell> cells;
    std::size_t made = 0;
    for (double x = minX; x < maxX; x += size)
        for (double y = minY; y < maxY; y += size, ++made)
            cells.emplace(x + size / 2, y + size / 2, size / 2, walls);
    const Cell centre(minX + width / 2, minY + height / 2, 0, walls);
    Pole best{centre.x, centre.y, centre.distance};
    while (!cells.empty()) {
        const Cell cell = cells.top();
        cells.pop();
        // Strictly greater, so the first of equally distant points stays, starting with the box's
        // centre.
        if (cell.distance > best.distance) best = {cell.x, cell.y, cell.distance};
        // Goes on instead of stopping: cells still queued are no longer split, but their own
        // centres may yet beat the best.
        if (cell.most - best.distance <= precision || made >= budget) continue;
        const double h = cell.half / 2;
        // The order of these four can decide which of equally promising cells is popped first, and
        // so which of equal points wins.
        for (const auto& [dx, dy] :
             {std::pair{-h, -h}, std::pair{h, -h}, std::pair{-h, h}, std::pair{h, h}}) {
            cells.emplace(cell.x + dx, cell.y + dy, h, walls);
            ++made;
        }
    }
    return best;
}

// Rooms of a few corners moved about by a fixed scramble, and a square, a long rectangle and
// an L, whose mirrored cells lie as far from the walls.
std::vector<std::vector<MapPoint>> rooms() {
    std::vector<std::vector<MapPoint>> out = {
        {{0, 0}, {32, 0}, {32, 32}, {0, 32}},
        {{0, 0}, {64, 0}, {64, 16}, {0, 16}},
        {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}},
    };
    std::uint32_t h = 12345;
    const auto next = [&h] {
        // Unsigned arithmetic wraps, so each run gives the same rooms; the top 24 bits become a
        // number from 0 up to but not including 1.
        h = h * 1664525u + 1013904223u;
        return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
    };
    for (int r = 0; r < 200; ++r) {
        const int corners = 3 + r % 6;
        const double radius = 4 + 60 * next();
        std::vector<MapPoint> room;
        for (int c = 0; c < corners; ++c) {
            // Each corner stays in the first 0.8 of its own slice of the circle, so the angles
            // always increase.
            const double angle = 2 * std::numbers::pi * (c + 0.8 * next()) / corners;
            const double reach = radius * (0.5 + next());
            room.push_back({reach * std::cos(angle), reach * std::sin(angle)});
        }
        out.push_back(room);
    }
    return out;
}

TEST(MapLabels, ThePoleSearchFindsWhatThePlainSearchFinds) {
    for (const std::vector<MapPoint>& room : rooms()) {
        MapScene scene;
        std::vector<Wall> walls;
        for (std::size_t i = 0; i < room.size(); ++i) {
            const MapPoint a = room[i], b = room[(i + 1) % room.size()];
            MapWall w;
            w.a = a;
            w.b = b;
            w.startsLoop = i == 0;
            scene.walls.push_back(w);
            // The plain walls are (x, -z) unscaled, so the untouched `page` must place the scene's
            // walls the same way for the results to match.
            walls.push_back({a.x, 0.0 - a.z, b.x, 0.0 - b.z});  // as the page has them
        }
        MapSector sector;
        sector.wallCount = sector.loopWalls = static_cast<std::uint32_t>(room.size());
        MapLayout page;
        for (const double precision : {0.25, 1.0}) {
            const Pole got = poleOf(scene, sector, page, precision);
            const Pole expected = plainPole(walls, precision);
            EXPECT_EQ(got.x, expected.x);
            EXPECT_EQ(got.y, expected.y);
            EXPECT_EQ(got.distance, expected.distance);
        }
    }
}

}  // namespace
}  // namespace gob::report
