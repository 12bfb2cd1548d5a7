/*
 * Cuts map geometry to a rectangle grown from the page. A segment is shortened by narrowing a
 * range of t along it, while a polygon is cut by the four edges in turn, the result of one edge
 * being the input of the next. Points on the border count as inside in both, and both overwrite
 * what the caller passed.
 */
#include "report/map_clip.h"

#include <array>

namespace gob::report {

PageRect guardOf(const MapLayout& layout) {
    return {-layout.width, -layout.height, 3 * layout.width, 3 * layout.height};
}

bool clipSegment(PagePoint& a, PagePoint& b, const PageRect& guard) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // What is left of a-b runs from t0 to t1. For x from -50 to 150 and a guard from 0 to 100, the
    // left side gives t0 = -50 / -200 = 0.25 and the right side t1 = 150 / 200 = 0.75.
    double t0 = 0, t1 = 1;
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {a.x - guard.x, guard.x + guard.width - a.x, a.y - guard.y,
                                     guard.y + guard.height - a.y};
    for (std::size_t i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    // The new b is also measured from the original a, which the next line may overwrite.
    const PagePoint start = a;
    if (t0 > 0) a = {start.x + t0 * dx, start.y + t0 * dy};
    if (t1 < 1) b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

namespace {

// One edge of the rectangle: the inside is where side(p) >= 0.
struct ClipEdge {
    int axis;  // 0 x, 1 y
    double limit;
    double sign;  // +1: inside is above the limit
    double side(const PagePoint& p) const { return sign * ((axis == 0 ? p.x : p.y) - limit); }
};

PagePoint crossing(const PagePoint& a, const PagePoint& b, const ClipEdge& e) {
    const double sa = e.side(a);
    // clipPolygon calls this for ends on opposite sides, one below 0 and the other not, so the
    // divisor is not 0.
    const double t = sa / (sa - e.side(b));
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

}  // namespace

void clipPolygon(std::vector<PagePoint>& polygon, const PageRect& guard) {
    const std::array<ClipEdge, 4> edges = {{{0, guard.x, 1},
                                            {0, guard.x + guard.width, -1},
                                            {1, guard.y, 1},
                                            {1, guard.y + guard.height, -1}}};
    std::vector<PagePoint> next;
    for (const ClipEdge& e : edges) {
        if (polygon.empty()) return;
        next.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PagePoint& cur = polygon[i];
            const PagePoint& prev = polygon[(i + polygon.size() - 1) % polygon.size()];
            const bool curIn = e.side(cur) >= 0;
            const bool prevIn = e.side(prev) >= 0;
            // The crossing goes in before cur to keep the points in outline order.
            if (curIn != prevIn) next.push_back(crossing(prev, cur, e));
            if (curIn) next.push_back(cur);
        }
        polygon.swap(next);
    }
}

}  // namespace gob::report
