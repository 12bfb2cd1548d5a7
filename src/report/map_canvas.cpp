/*
 * Carries out the drawing canvas on a cairo context. Path calls add to the context's current path,
 * and the paint calls then use it up, or leave it for a second pass when asked to keep it. Colours
 * and line widths are set at each paint, so callers need not restore them.
 */
#include "report/map_canvas.h"

#include <numbers>

namespace gob::report {

// Without a new sub-path, cairo would join the current point to the arc's start with a line.
void CairoCanvas::circle(double x, double y, double radius) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x, y, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
}

void CairoCanvas::fill(Rgb colour, bool keep) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    if (keep) cairo_fill_preserve(cr_);
    else cairo_fill(cr_);
}

void CairoCanvas::fillWinding(Rgb colour) {
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    fill(colour);
    cairo_set_fill_rule(cr_, rule);
}

void CairoCanvas::stroke(Rgb colour, double width, bool keep) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr_, width);
    if (keep) cairo_stroke_preserve(cr_);
    else cairo_stroke(cr_);
}

void CairoCanvas::clip() {
    cairo_save(cr_);
    cairo_clip_preserve(cr_);
}

// The path is dropped here because cairo's save and restore do not cover it. Each call must pair
// with one clip.
void CairoCanvas::unclip() {
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

void CairoCanvas::label(const std::string& utf8, double x, double y, double size, double halo) {
    cairo_save(cr_);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, utf8.c_str(), &e);
    // Subtracting the bearings centres the inked box rather than the text's origin.
    cairo_move_to(cr_, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_text_path(cr_, utf8.c_str());
    cairo_set_source_rgba(cr_, 1, 1, 1, 0.85);
    cairo_set_line_width(cr_, halo);
    cairo_stroke_preserve(cr_);
    cairo_set_source_rgb(cr_, map_style::Text.r, map_style::Text.g, map_style::Text.b);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

}  // namespace gob::report
