#include "report/map_stamps.h"

#include <cmath>
#include <numbers>

#include "report/map_drawing.h"
#include "report/map_page.h"
#include "report/map_style.h"

namespace gob::report {

MarkerStamps::MarkerStamps(double radius)
    : radius_(radius), half_(static_cast<int>(std::ceil(2.2 * radius)) + 2) {}

bool drawsPixels(cairo_t* cr) {
    return cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
}

cairo_surface_t* MarkerStamps::stampFor(const MapMarker& m, int phaseX, int phaseY) {
    const std::uint32_t key = (markerTag(m) * Phases + static_cast<std::uint32_t>(phaseX)) * Phases +
                              static_cast<std::uint32_t>(phaseY);
    CairoSurface& stamp = stamps_[key];
    if (stamp) return stamp.get();
    const int side = 2 * half_ + 1;
    stamp.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
    const CairoContext cr(cairo_create(stamp.get()));
    const double x = half_ + static_cast<double>(phaseX) / Phases;
    const double y = half_ + static_cast<double>(phaseY) / Phases;
    if (m.focus) {
        drawMarker(cr.get(), m.kind, m.keyColour, x, y, radius_);
    } else {
        cairo_arc(cr.get(), x, y, radius_ * 0.7, 0, 2 * std::numbers::pi);
        setColour(cr.get(), map_style::OtherLayerWall);
        cairo_fill(cr.get());
    }
    cairo_surface_flush(stamp.get());
    return stamp.get();
}

void MarkerStamps::paint(cairo_t* cr, const MapMarker& m, double x, double y) {
    const double qx = std::round(x * Phases), qy = std::round(y * Phases);
    const double px = std::floor(qx / Phases), py = std::floor(qy / Phases);
    const int phaseX = static_cast<int>(qx - px * Phases), phaseY = static_cast<int>(qy - py * Phases);
    cairo_set_source_surface(cr, stampFor(m, phaseX, phaseY), px - half_, py - half_);
    cairo_paint(cr);
}

}  // namespace gob::report
