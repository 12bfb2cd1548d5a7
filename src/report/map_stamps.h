// Markers on a raster picture, each look drawn once for each quarter-pixel offset and then
// painted where it goes: a large level's tens of thousands of markers cost a copy each, not
// a fill and a stroke through cairo's rasteriser each.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <unordered_map>

#include "report/cairo_handles.h"
#include "report/map_scene.h"

namespace gob::report {

class MarkerStamps {
  public:
    // Stamps for markers of `radius` pixels.
    explicit MarkerStamps(double radius);
    // Paints the marker centred at (x, y), to a quarter of a pixel, as drawMarker would draw
    // it (or as the greyed disc of a marker of another layer when !m.focus).
    void paint(cairo_t* cr, const MapMarker& m, double x, double y);

  private:
    static constexpr int Phases = 4;
    // A look drawn at one offset, cut to the pixels it covers: `left` and `top` is where
    // they begin in the square of 2 * half_ + 1 pixels it was drawn in. Painted through a
    // pattern of its own, moved to each marker's place.
    struct Stamp {
        CairoPattern pattern;
        int left = 0;
        int top = 0;
    };
    const Stamp& stampFor(const MapMarker& m, int phaseX, int phaseY);

    double radius_;
    int half_;  // a stamp's centre from its edge, in whole pixels
    std::unordered_map<std::uint32_t, Stamp> stamps_;
};

// Whether the context draws onto pixels (where stamps serve), not onto a vector surface.
bool drawsPixels(cairo_t* cr);

}  // namespace gob::report
