// Drawing a level map with cairo onto any surface: the level itself (sectors, walls, INF
// outlines, labels, markers) and around it the title, legend, scale bar and notes.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "report/map_layout.h"
#include "report/map_scene.h"
#include "report/map_style.h"

namespace gob::report {

// The texts around the map, as UTF-8.
struct MapTexts {
    std::string heading;   // the level's title, or its name
    std::string subtitle;  // the name, the archive, what is shown
    std::vector<std::string> notes;  // what was left out
};

// The whole picture.
void drawMap(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts,
             bool labels);

// The level inside the layout's map area.
void drawLevel(cairo_t* cr, const MapScene& scene, const MapLayout& layout, bool labels);

// Title, legend, scale bar and notes.
void drawDecor(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts);

// One marker centred at (x, y) on the page.
void drawMarker(cairo_t* cr, MarkerKind kind, int keyColour, double x, double y, double radius);

void setColour(cairo_t* cr, Rgb c);

// An archive text as UTF-8 for the picture: the code page's glyphs, control bytes as "?".
std::string displayText(std::string_view bytes);

}  // namespace gob::report
