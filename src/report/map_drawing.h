// Drawing a level map with cairo onto any surface: the level itself (sectors, walls, INF
// outlines, labels, markers) and around it the title, legend, scale bar and notes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/map_labels.h"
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

// Fills a sector's outline (the current path) with its floor's texture; false when it has
// none to show, and the sector takes its plain colour.
class FloorPainter {
  public:
    virtual ~FloorPainter() = default;
    virtual bool fill(cairo_t* cr, const MapSector& sector, const MapLayout& layout) const = 0;
};

// The whole picture.
// `labels`: the sectors' names as placed (placeLabels), or nullptr for none.
void drawMap(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts,
             const MapLabels* labels, const FloorPainter* floors = nullptr);

// What the bands of one picture share, worked out once: the box on the page of each of
// scene.sectors (see pageBox), and the passes that stroke each of scene.walls (wallPasses).
struct LevelPlan {
    std::vector<PageRect> sectorBoxes;
    std::vector<std::uint8_t> wallPasses;
};
LevelPlan planLevel(const MapScene& scene, const MapLayout& layout);

// The level inside the layout's map area; with `rows`, only what reaches into that band of
// the page (pixels outside it are left unfinished), so that bands can be drawn side by side.
// `plan`: planLevel() of the scene and layout, or nullptr to work it out.
void drawLevel(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapLabels* labels,
               const FloorPainter* floors = nullptr, const PageRect* rows = nullptr,
               const LevelPlan* plan = nullptr);

// Title, legend, scale bar and notes.
void drawDecor(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts);

class MapCanvas;

// The level onto any canvas (the SVG writer's among them); textured floors need cairo's.
void drawLevel(MapCanvas& canvas, const MapScene& scene, const MapLayout& layout,
               const MapLabels* labels, const FloorPainter* floors = nullptr,
               const PageRect* rows = nullptr, const LevelPlan* plan = nullptr);

// One marker centred at (x, y) on the page.
void drawMarker(MapCanvas& canvas, MarkerKind kind, int keyColour, double x, double y,
                double radius);
void drawMarker(cairo_t* cr, MarkerKind kind, int keyColour, double x, double y, double radius);

void setColour(cairo_t* cr, Rgb c);

// An archive text as UTF-8 for the picture: the code page's glyphs, control bytes as "?".
std::string displayText(std::string_view bytes);

}  // namespace gob::report
