// Where the parts of a level map go on the page, and how level coordinates become page
// coordinates: north (+Z) up, one scale for both axes, the fitted part of the level centred
// in the map area.
#pragma once

#include "report/map_scene.h"

namespace gob::report {

struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool contains(double px, double py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

struct MapLayout {
    double width = 0;  // the page, in pixels or points
    double height = 0;
    double unit = 1;  // the page width over the reference width: sizes grow with it
    PageRect title;
    PageRect map;
    PageRect legend;
    PageRect footer;

    double scale = 1;  // page units per level unit
    double originX = 0;  // the page place of level point (0, 0)
    double originY = 0;

    double pageX(double x) const { return originX + x * scale; }
    double pageY(double z) const { return originY - z * scale; }
};

// The layout of a page `width` wide (MinMapSize to MaxMapSize) for the scene; its height
// follows the shape of the level and the legend's length.
MapLayout layoutMap(const MapScene& scene, int width);

// Rows of the legend for the scene (the height it needs is taken from this).
int legendRows(const MapScene& scene);

}  // namespace gob::report
