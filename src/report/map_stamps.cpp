/*
 * Paints markers by copying small prepared pictures onto a cairo context. Each centre is rounded
 * to a quarter pixel and split into a whole pixel and a phase from 0 to 3 each way; the look and
 * the two phases pick a stamp, which is drawn and trimmed at its first use and then kept. The
 * stamps share the radius given at construction, so another marker size needs another object.
 */
#include "report/map_stamps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "report/map_drawing.h"
#include "report/map_page.h"
#include "report/map_style.h"

namespace gob::report {

// A radius of 5.5 gives 13 + 2 = 15, so stamps are drawn in a square of 31 pixels; ink farther out
// is cut off.
MarkerStamps::MarkerStamps(double radius)
    : radius_(radius), half_(static_cast<int>(std::ceil(2.2 * radius)) + 2) {}

bool drawsPixels(cairo_t* cr) {
    return cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
}

namespace {

// The part of an image that is not wholly transparent, as left, top, right and bottom; an
// empty box (right < left) when all of it is.
std::array<int, 4> inkBox(cairo_surface_t* image) {
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::array<int, 4> box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    }
    return box;
}

}  // namespace

const MarkerStamps::Stamp& MarkerStamps::stampFor(const MapMarker& m, int phaseX, int phaseY) {
    // The phases are two base-4 digits below the tag: tag 5 with phases 2 and 3 gives 91. Looks
    // that differ need different tags, or the first one drawn serves for both.
    const std::uint32_t key = (markerTag(m) * Phases + static_cast<std::uint32_t>(phaseX)) * Phases +
                              static_cast<std::uint32_t>(phaseY);
    Stamp& stamp = stamps_[key];
    if (stamp.pattern) return stamp;
    const int side = 2 * half_ + 1;
    const CairoSurface drawn(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
    {
        const CairoContext cr(cairo_create(drawn.get()));
        const double x = half_ + static_cast<double>(phaseX) / Phases;
        const double y = half_ + static_cast<double>(phaseY) / Phases;
        if (m.focus) {
            drawMarker(cr.get(), m.kind, m.keyColour, x, y, radius_);
        } else {
            cairo_arc(cr.get(), x, y, radius_ * 0.7, 0, 2 * std::numbers::pi);
            setColour(cr.get(), map_style::OtherLayerWall);
            cairo_fill(cr.get());
        }
    }
    cairo_surface_flush(drawn.get());
    // Pixels left clear change nothing where they are painted: only the others are kept.
    std::array<int, 4> box = inkBox(drawn.get());
    // An empty box would give a negative width, so one clear pixel is kept instead.
    if (box[2] < box[0]) box = {0, 0, 0, 0};
    const int width = box[2] - box[0] + 1, height = box[3] - box[1] + 1;
    const CairoSurface cut(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const int from = cairo_image_surface_get_stride(drawn.get());
    const int to = cairo_image_surface_get_stride(cut.get());
    for (int y = 0; y < height; ++y) {
        std::memcpy(cairo_image_surface_get_data(cut.get()) + y * to,
                    cairo_image_surface_get_data(drawn.get()) + (y + box[1]) * from + box[0] * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    cairo_surface_mark_dirty(cut.get());
    // The pattern holds its own reference to the surface, which therefore outlives cut.
    stamp.pattern.reset(cairo_pattern_create_for_surface(cut.get()));
    stamp.left = box[0];
    stamp.top = box[1];
    return stamp;
}

void MarkerStamps::paint(cairo_t* cr, const MapMarker& m, double x, double y) {
    // An x of 10.9 becomes 44 quarters: pixel 11, phase 0. Using floor keeps phases within 0 to 3
    // for negative places too: -0.3 gives pixel -1, phase 3.
    const double qx = std::round(x * Phases), qy = std::round(y * Phases);
    const double px = std::floor(qx / Phases), py = std::floor(qy / Phases);
    const int phaseX = static_cast<int>(qx - px * Phases), phaseY = static_cast<int>(qy - py * Phases);
    const Stamp& stamp = stampFor(m, phaseX, phaseY);
    cairo_matrix_t place;
    // A pattern's matrix leads from the page to the pattern, hence the minus signs.
    cairo_matrix_init_translate(&place, -(px - half_ + stamp.left), -(py - half_ + stamp.top));
    cairo_pattern_set_matrix(stamp.pattern.get(), &place);
    cairo_set_source(cr, stamp.pattern.get());
    cairo_paint(cr);
}

}  // namespace gob::report
