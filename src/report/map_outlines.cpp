/*
 * Turns sectors' wall loops into canvas paths, clipped to a guard rectangle. outlinePath only adds
 * a sector's loops to the path, leaving the painting to its caller. FillBatch gathers sectors of
 * one colour that are a single simple loop, turns them all the same way and lets mergeLoops drop
 * their shared sides before one winding fill. Any other sector is filled on its own, after what is
 * pending, so the painting order holds.
 */
#include "report/map_outlines.h"

#include <algorithm>

#include "report/map_page.h"

namespace gob::report {
namespace {

// Each of the sector's closed loops on the page, clipped to the guard, handed to `each` in turn.
template <class Each>
void eachLoop(const MapScene& scene, const MapSector& s, const MapLayout& l, const PageRect& guard,
              std::vector<PagePoint>& loop, Each&& each) {
    loop.clear();
    bool clipped = false;
    auto flush = [&] {
        if (clipped) clipPolygon(loop, guard);
        if (!loop.empty()) each(loop);
        loop.clear();
        clipped = false;
    };
    for (std::uint32_t w = 0; w < s.loopWalls; ++w) {
        const MapWall& wall = scene.walls[s.firstWall + w];
        // Only a loop's first wall gives its start corner; after that each wall adds its end. A
        // triangle thus yields four points, the last equal to the first.
        if (wall.startsLoop || loop.empty()) {
            flush();
            loop.push_back(toPage(l, wall.a));
        }
        loop.push_back(toPage(l, wall.b));
        // The front is tested too, as it was pushed without a test. With every corner inside the
        // rectangle the sides are inside as well, and clipping can be skipped.
        clipped = clipped || !guard.contains(loop.back().x, loop.back().y) ||
                  !guard.contains(loop.front().x, loop.front().y);
    }
    flush();
}

void loopPath(MapCanvas& c, const std::vector<PagePoint>& loop, bool reversed) {
    const std::size_t n = loop.size();
    for (std::size_t k = 0; k < n; ++k) {
        const PagePoint& p = loop[reversed ? n - 1 - k : k];
        if (k == 0)
            c.moveTo(p.x, p.y);
        else
            c.lineTo(p.x, p.y);
    }
    c.closePath();
}

// Twice the loop's signed area.
double loopArea(const std::vector<PagePoint>& loop) {
    // The sign tells the direction: (0,0), (1,0), (1,1), (0,1) gives +2, the same corners
    // backwards -2.
    double area = 0;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        area += (loop[j].x - loop[i].x) * (loop[j].y + loop[i].y);
    return area;
}

double cross(const PagePoint& o, const PagePoint& a, const PagePoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether no two sides of the loop that do not follow each other meet, touching included:
// the loop then bounds one region, on one side of all its sides.
constexpr std::size_t MostSimpleSides = 16;
bool simpleLoop(std::vector<PagePoint>& loop) {
    // The corners, each once: a loop's last corner is its first again.
    const auto same = [](const PagePoint& p, const PagePoint& q) {
        return p.x == q.x && p.y == q.y;
    };
    // This changes the caller's loop, and FillBatch::fill relies on it: its sides must join
    // distinct corners.
    loop.erase(std::unique(loop.begin(), loop.end(), same), loop.end());
    while (loop.size() > 1 && same(loop.front(), loop.back())) loop.pop_back();
    const std::size_t n = loop.size();
    if (n < 3) return false;
    // Every pair of sides is compared, so longer loops are refused untested; false does not prove
    // a crossing.
    if (n > MostSimpleSides) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const PagePoint& a = loop[i];
        const PagePoint& b = loop[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            // The first and last sides share corner 0.
            if (i == 0 && j == n - 1) continue;
            const PagePoint& c = loop[j];
            const PagePoint& d = loop[(j + 1) % n];
            // Besides saving work, this settles sides on one line, where all four cross products
            // are 0: (0,0)-(1,0) and (2,0)-(3,0) do not meet.
            if (std::max(a.x, b.x) < std::min(c.x, d.x) ||
                std::max(c.x, d.x) < std::min(a.x, b.x) ||
                std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
                continue;
            if (cross(a, b, c) * cross(a, b, d) <= 0 && cross(c, d, a) * cross(c, d, b) <= 0)
                return false;
        }
    }
    return true;
}

}  // namespace

void outlinePath(MapCanvas& c, const MapScene& scene, const MapSector& s, const MapLayout& l,
                 const PageRect& guard) {
    std::vector<PagePoint> loop;
    eachLoop(scene, s, l, guard, loop,
             [&c](const std::vector<PagePoint>& p) { loopPath(c, p, false); });
}

void FillBatch::fill(const MapScene& scene, const MapSector& s, const MapLayout& l,
                     const PageRect& guard, Rgb colour) {
    if (!sameColour(colour)) flush();
    std::size_t loops = 0;
    bool simple = true;
    eachLoop(scene, s, l, guard, loop_, [&](const std::vector<PagePoint>& p) {
        ++loops;
        // Only the first loop is kept; a second one makes the sector not simple for good.
        if (loops == 1) one_ = p;
        simple = loops == 1 && simpleLoop(one_);
    });
    if (loops == 0) return;
    if (!simple) {
        flush();
        outlinePath(c_, scene, s, l, guard);
        c_.fill(colour);
        return;
    }
    colour_ = colour;
    const bool reversed = loopArea(one_) < 0;
    for (std::size_t k = 0, n = one_.size(); k < n; ++k) {
        const PagePoint& p = one_[reversed ? n - 1 - k : k];
        // Backwards with four corners, the sides run 3-2, 2-1, 1-0 and 0-3. Neighbours turned
        // alike run a shared side in opposite directions, which is what lets it cancel.
        const PagePoint& q = one_[reversed ? (2 * n - 2 - k) % n : (k + 1) % n];
        sides_.push_back({p, q});
    }
    if (++pending_ >= MostLoops) flush();
}

void FillBatch::flush() {
    if (pending_ == 0) return;
    // mergeLoops empties its two outputs itself, so only the sides are cleared below.
    mergeLoops(sides_, points_, starts_);
    for (std::size_t k = 0; k < starts_.size(); ++k) {
        const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] : points_.size();
        c_.moveTo(points_[starts_[k]].x, points_[starts_[k]].y);
        for (std::size_t i = starts_[k] + 1; i < end; ++i) c_.lineTo(points_[i].x, points_[i].y);
        c_.closePath();
    }
    // Where two sectors overlap the winding number is 2, which still fills.
    c_.fillWinding(colour_);
    sides_.clear();
    pending_ = 0;
}

}  // namespace gob::report
