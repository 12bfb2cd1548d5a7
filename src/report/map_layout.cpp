/*
 * Turns a page width and a scene into the rectangles of the page and the transform from level to
 * page coordinates. The width sets the unit that margins and rows grow with; the legend takes a
 * fixed share of it, the map area gets the rest, and the page height follows. The scene's bounds
 * must have a positive extent on both axes, since layoutMap divides by them.
 */
#include "report/map_layout.h"

#include <algorithm>
#include <cmath>

#include "report/map_style.h"

namespace gob::report {
namespace {

constexpr double Margin = 16;
constexpr double TitleHeight = 62;
constexpr double FooterHeight = 46;
constexpr double NoteRowHeight = 13;
constexpr double LegendWidth = 230;
constexpr double LegendRowHeight = 22;
constexpr double LegendHeadHeight = 34;
constexpr double MinShape = 0.55;  // height over width of the map area, at least and at most
constexpr double MaxShape = 1.25;

}  // namespace

// layoutMap reserves one LegendRowHeight for each row counted here, so a row added to the drawn
// legend must be counted too.
int legendRows(const MapScene& scene) {
    int rows = 6;  // floor shades, walls, adjoined walls, elevator, trigger sector, trigger wall
    if (scene.layer) ++rows;
    if (scene.objectsShown) rows += 1 + static_cast<int>(MarkerKindCount);  // heading, kinds
    return rows;
}

MapLayout layoutMap(const MapScene& scene, int width) {
    MapLayout l;
    l.width = width;
    l.unit = width / map_style::ReferenceWidth;
    const double u = l.unit;
    const double mapWidth = l.width - LegendWidth * u - 3 * Margin * u;
    const double extentX = scene.high.x - scene.low.x;
    const double extentZ = scene.high.z - scene.low.z;
    // A level 100 wide and 300 deep has the ratio 3, held to 1.25; the scale is then set by its
    // depth.
    const double shape = std::clamp(extentZ / extentX, MinShape, MaxShape);
    const double legendHeight = (LegendHeadHeight + legendRows(scene) * LegendRowHeight) * u;
    const double mapHeight = std::max(mapWidth * shape, legendHeight);

    l.title = {Margin * u, Margin * u, l.width - 2 * Margin * u, TitleHeight * u};
    l.map = {Margin * u, l.title.y + l.title.height, mapWidth, mapHeight};
    l.legend = {l.map.x + mapWidth + Margin * u, l.map.y, LegendWidth * u, legendHeight};
    // The note of what was left out: a heading and a line per kind.
    const auto noteRows = static_cast<double>(leftOutLines(scene).size() + 1);
    // Still in reference units: two notes make 3 rows and 14 + 39 = 53, while none or one stays at
    // 46.
    const double footerHeight = std::max(FooterHeight, 14 + NoteRowHeight * noteRows);
    l.footer = {Margin * u, l.map.y + mapHeight, l.width - 2 * Margin * u, footerHeight * u};
    l.height = std::ceil(l.footer.y + l.footer.height + Margin * u / 2);

    l.scale = std::min(mapWidth / extentX, mapHeight / extentZ);
    const double centreX = (scene.low.x + scene.high.x) / 2;
    const double centreZ = (scene.low.z + scene.high.z) / 2;
    l.originX = l.map.x + mapWidth / 2 - centreX * l.scale;
    // Page y runs down while Z runs up, hence the sign opposite to originX.
    l.originY = l.map.y + mapHeight / 2 + centreZ * l.scale;
    return l;
}

}  // namespace gob::report
