// The sector locator against the plain rule it speeds up, on generated levels: for each point,
// the first sector in level order whose walls hold it (even-odd over the walls whose two
// vertices exist, a point on a wall inside; a sector with a wall naming a vertex it lacks
// holds its whole box). Levels of rooms on a jittered grid, overlapping and nested rooms, a
// concave room of many walls (tested by bands), walls naming vertices their sector lacks,
// sectors of no wall, and points on walls, at corners and outside everything.
#include "model/sector_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace gob {
namespace {

// Whether a wall of the sector names a vertex the sector lacks: its outline is not known.
bool unsure(const LevelSector& sector) {
    const auto n = static_cast<std::int32_t>(sector.vertices.size());
    for (const LevelWall& w : sector.walls)
        if (w.left < 0 || w.left >= n || w.right < 0 || w.right >= n) return true;
    return false;
}

// The rule as the level order gives it, with no grid and no copy: the first sector whose
// box (of the vertices its walls name) holds the point and whose walls hold it, or whose
// outline is not known.
std::int32_t plainSectorAt(const LevelModel& m, const SectorLocator& locator, double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        const LevelSector& sector = m.sectors[s];
        const auto n = static_cast<std::int32_t>(sector.vertices.size());
        double minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
        for (const LevelWall& w : sector.walls) {
            for (const std::int32_t v : {w.left, w.right}) {
                if (v < 0 || v >= n) continue;
                const LevelVertex& p = sector.vertices[static_cast<std::size_t>(v)];
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
        if (x < minX || x > maxX || z < minZ || z > maxZ) continue;
        if (unsure(sector) || locator.holds(s, x, z)) return static_cast<std::int32_t>(s);
    }
    return -1;
}

// The even-odd rule over the model's own walls and vertices.
bool plainHolds(const LevelSector& sector, double x, double z) {
    bool inside = false;
    const auto n = static_cast<std::int32_t>(sector.vertices.size());
    for (const LevelWall& w : sector.walls) {
        if (w.left < 0 || w.left >= n || w.right < 0 || w.right >= n) continue;
        const LevelVertex& a = sector.vertices[static_cast<std::size_t>(w.left)];
        const LevelVertex& b = sector.vertices[static_cast<std::size_t>(w.right)];
        const double cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        const double length = std::fabs(b.x - a.x) + std::fabs(b.z - a.z);
        if (std::fabs(cross) <= 1e-9 * (length + 1) && x >= std::min(a.x, b.x) &&
            x <= std::max(a.x, b.x) && z >= std::min(a.z, b.z) && z <= std::max(a.z, b.z))
            return true;
        if ((a.z > z) != (b.z > z) && x < a.x + (z - a.z) * (b.x - a.x) / (b.z - a.z))
            inside = !inside;
    }
    return inside;
}

void addRoom(LevelModel& m, std::mt19937& random, double x, double z, double size) {
    std::uniform_real_distribution<double> jitter(-size / 8, size / 8);
    LevelSector s;
    s.number = static_cast<std::int32_t>(m.sectors.size());
    for (const auto& [cx, cz] :
         {std::pair{x, z}, {x + size, z}, {x + size, z + size}, {x, z + size}})
        s.vertices.push_back({cx + jitter(random), cz + jitter(random), 0});
    for (std::int32_t v = 0; v < 4; ++v) {
        LevelWall w;
        w.left = v;
        w.right = (v + 1) % 4;
        s.walls.push_back(w);
    }
    m.sectors.push_back(std::move(s));
}

// A concave room of many walls round (x, z): its points go in and out from the centre.
void addStar(LevelModel& m, std::mt19937& random, double x, double z, double radius) {
    constexpr int Corners = 240;
    std::uniform_real_distribution<double> reach(0.4, 1.0);
    LevelSector s;
    s.number = static_cast<std::int32_t>(m.sectors.size());
    for (int i = 0; i < Corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / Corners,
                     r = radius * (i % 2 ? reach(random) : 1.0);
        s.vertices.push_back({x + r * std::cos(angle), z + r * std::sin(angle), 0});
        LevelWall w;
        w.left = i;
        w.right = (i + 1) % Corners;
        s.walls.push_back(w);
    }
    m.sectors.push_back(std::move(s));
}

LevelModel generatedLevel(std::uint32_t seed) {
    std::mt19937 random(seed);
    LevelModel m;
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 12; ++column)
            addRoom(m, random, column * 10.0, row * 10.0, 10);
    // Rooms over rooms, a concave one of many walls, one across the whole level, one nested
    // in a room.
    std::uniform_real_distribution<double> place(-20, 130);
    for (int i = 0; i < 20; ++i) addRoom(m, random, place(random), place(random), 25);
    addStar(m, random, 70, 50, 30);
    addRoom(m, random, -50, -50, 250);
    addRoom(m, random, 42, 42, 4);
    // A wall naming a vertex its sector lacks, and a sector of no wall.
    m.sectors[5].walls[2].right = 9;
    m.sectors[7].walls.clear();
    return m;
}

TEST(SectorLocator, FindsWhatThePlainRuleFinds) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const LevelModel m = generatedLevel(seed);
        SectorLocator locator(m);
        std::mt19937 random(seed * 7);
        std::uniform_real_distribution<double> anywhere(-80, 230);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 3000; ++i) points.emplace_back(anywhere(random), anywhere(random));
        for (const LevelSector& s : m.sectors) {  // corners and the middles of walls
            for (const LevelVertex& v : s.vertices) points.emplace_back(v.x, v.z);
            if (s.vertices.size() >= 2)
                points.emplace_back((s.vertices[0].x + s.vertices[1].x) / 2,
                                    (s.vertices[0].z + s.vertices[1].z) / 2);
        }
        points.emplace_back(NAN, 0);
        points.emplace_back(0, INFINITY);
        points.emplace_back(1e300, 1e300);
        for (const auto& [x, z] : points) {
            const std::optional<std::int32_t> found = locator.sectorAt(x, z);
            ASSERT_TRUE(found.has_value());
            ASSERT_EQ(*found, plainSectorAt(m, locator, x, z))
                << "seed " << seed << " at " << x << ", " << z;
            if (*found >= 0 && !unsure(m.sectors[static_cast<std::size_t>(*found)])) {
                EXPECT_TRUE(plainHolds(m.sectors[static_cast<std::size_t>(*found)], x, z));
            }
        }
        // The same points all at once, by cells, from a locator of its own.
        std::vector<double> xs, zs;
        for (const auto& [x, z] : points) xs.push_back(x), zs.push_back(z);
        SectorLocator batch(m);
        const std::optional<std::vector<std::int32_t>> all = batch.sectorsAt(xs, zs);
        ASSERT_TRUE(all.has_value());
        for (std::size_t i = 0; i < points.size(); ++i)
            ASSERT_EQ((*all)[i], locator.sectorAt(xs[i], zs[i])) << "seed " << seed << " point " << i;
        for (std::size_t s = 0; s < m.sectors.size(); ++s) {  // the copy of each outline
            for (int i = 0; i < 50; ++i) {
                const double x = anywhere(random), z = anywhere(random);
                ASSERT_EQ(locator.holds(s, x, z), plainHolds(m.sectors[s], x, z)) << s;
            }
        }
    }
}

// Many points at once are searched in parts side by side; the parts together must answer
// as the points one by one do, and run out of work at the same budget: the smallest budget
// that places every point is the same either way. The last point, alone in the grid's last
// cell, is the last of both orders.
TEST(SectorLocator, ManyPointsAtOnceSpendTheBudgetAsOneByOne) {
    const LevelModel m = generatedLevel(3);
    double maxX = -INFINITY, maxZ = -INFINITY;
    for (const LevelSector& s : m.sectors) {
        for (const LevelWall& w : s.walls) {
            for (const std::int32_t v : {w.left, w.right}) {
                if (v < 0 || v >= static_cast<std::int32_t>(s.vertices.size())) continue;
                maxX = std::max(maxX, s.vertices[static_cast<std::size_t>(v)].x);
                maxZ = std::max(maxZ, s.vertices[static_cast<std::size_t>(v)].z);
            }
        }
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<double> inside(-40, 150);
    std::vector<double> xs, zs;
    for (int i = 0; i < 60'000; ++i) xs.push_back(inside(random)), zs.push_back(inside(random));
    xs.push_back(maxX), zs.push_back(maxZ);
    const auto oneByOne = [&](std::int64_t budget) {
        SectorLocator locator(m, budget);
        std::vector<std::int32_t> found;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const std::optional<std::int32_t> at = locator.sectorAt(xs[i], zs[i]);
            if (!at) return std::optional<std::vector<std::int32_t>>();
            found.push_back(*at);
        }
        return std::optional(found);
    };
    const auto atOnce = [&](std::int64_t budget) { return SectorLocator(m, budget).sectorsAt(xs, zs); };
    const std::optional<std::vector<std::int32_t>> all = atOnce(SectorLocator::DefaultWorkBudget);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(*all, *oneByOne(SectorLocator::DefaultWorkBudget));
    std::vector<LevelObject> objects(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) objects[i].x = xs[i], objects[i].z = zs[i];
    objects[7].x = NAN;  // placed nowhere, as a point without a number
    std::vector<std::int32_t> expected = *all;
    expected[7] = -1;
    EXPECT_EQ(SectorLocator(m).sectorsAt(objects), expected);
    // The smallest budget that places them all, each way.
    const auto least = [](const auto& places) {
        std::int64_t low = 1, high = SectorLocator::DefaultWorkBudget;
        while (low < high) {
            const std::int64_t mid = low + (high - low) / 2;
            if (places(mid)) high = mid;
            else low = mid + 1;
        }
        return low;
    };
    const std::int64_t needed = least(atOnce);
    EXPECT_GT(needed, 60'000);
    EXPECT_EQ(needed, least(oneByOne));
    EXPECT_FALSE(atOnce(needed - 1).has_value());
}

}  // namespace
}  // namespace gob
