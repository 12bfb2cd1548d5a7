/*
 * Tests that mergeLoops reduces many loops to fewer sides without changing the winding number.
 * Input sides come from addSquare; the points and starts that come back are made into sides again
 * by sidesOf, so windingAt can sample both forms alike.
 */
#include "report/map_outline_merge.h"

#include <gtest/gtest.h>

#include <vector>

namespace gob::report {
namespace {

// The sides of a square turned the way of the rooms of one fill.
void addSquare(std::vector<PageSide>& sides, double x, double y, double size) {
    const PagePoint corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    // As all squares turn one way, neighbours hold their shared side in opposite directions.
    for (int k = 0; k < 4; ++k) sides.push_back({corners[k], corners[(k + 1) % 4]});
}

// Counts the sides crossed to the right of the point, +1 where y grows and -1 where it falls. Each
// side includes its lower end only, so a corner shared by two rising sides counts once.
int windingAt(const std::vector<PageSide>& sides, double px, double py) {
    int winding = 0;
    for (const PageSide& s : sides) {
        const double cross =
            (s.to.x - s.from.x) * (py - s.from.y) - (px - s.from.x) * (s.to.y - s.from.y);
        if (s.from.y <= py && py < s.to.y && cross > 0) ++winding;
        if (s.to.y <= py && py < s.from.y && cross < 0) --winding;
    }
    return winding;
}

// `starts` holds each loop's first index: with 7 points and starts 0 and 4, point 3 closes to 0
// and point 6 to 4.
std::vector<PageSide> sidesOf(const std::vector<PagePoint>& points,
                              const std::vector<std::uint32_t>& starts) {
    std::vector<PageSide> sides;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : points.size();
        for (std::size_t i = starts[k]; i < end; ++i)
            sides.push_back({points[i], points[i + 1 < end ? i + 1 : starts[k]]});
    }
    return sides;
}

TEST(MapOutlineMerge, AdjoiningRoomsBecomeTheirOutline) {
    std::vector<PageSide> sides;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) addSquare(sides, column * 2, row * 2, 2);
    std::vector<PagePoint> points;
    std::vector<std::uint32_t> starts;
    mergeLoops(sides, points, starts);
    EXPECT_EQ(starts.size(), 1u);
    // Of 36 sides, the 24 inner ones pair off. The 12 left keep their points at 2 and 4 along each
    // edge, not just the four corners.
    EXPECT_EQ(points.size(), 12u);
    for (double y = 0.25; y < 6; y += 0.5)
        for (double x = 0.25; x < 6; x += 0.5)
            EXPECT_EQ(windingAt(sidesOf(points, starts), x, y), 1);
}

// Overlaps, a room given twice, a hole turned the other way and a room apart: the winding
// number everywhere off the sides is as it was.
TEST(MapOutlineMerge, TheWindingNumberStaysAsItWas) {
    std::vector<PageSide> sides;
    for (int column = 0; column < 4; ++column) addSquare(sides, column, 0, 1);
    addSquare(sides, 1, 0, 1);
    addSquare(sides, 0.5, -0.5, 2);
    addSquare(sides, 10, 10, 3);
    const std::size_t hole = sides.size();
    addSquare(sides, 11, 11, 1);
    // Swapping the ends makes this square count -1, so inside the room around it the sum is 0.
    for (std::size_t k = hole; k < sides.size(); ++k) std::swap(sides[k].from, sides[k].to);
    std::vector<PagePoint> points;
    std::vector<std::uint32_t> starts;
    mergeLoops(sides, points, starts);
    const std::vector<PageSide> merged = sidesOf(points, starts);
    EXPECT_LT(merged.size(), sides.size());
    for (double y = -1.1; y < 14; y += 0.3)
        for (double x = -1.1; x < 14; x += 0.3)
            EXPECT_EQ(windingAt(merged, x, y), windingAt(sides, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace gob::report
