// What the level part of a map is drawn onto: paths filled and stroked in opaque colours,
// clips, and names with a halo. One drawing serves cairo's surfaces (PNG, PDF) and the SVG
// written as a stream (map_svg_canvas.h).
#pragma once

#include <cairo.h>

#include <string>

#include "report/map_style.h"

namespace gob::report {

class MapCanvas {
  public:
    virtual ~MapCanvas() = default;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void closePath() = 0;
    // A closed circle or rectangle added to the path.
    virtual void circle(double x, double y, double radius) = 0;
    virtual void rectangle(double x, double y, double width, double height) = 0;
    // Paints the path (even-odd) and clears it, unless `keep`.
    virtual void fill(Rgb colour, bool keep = false) = 0;
    // Paints the path by the nonzero winding rule and clears it.
    virtual void fillWinding(Rgb colour) = 0;
    virtual void stroke(Rgb colour, double width, bool keep = false) = 0;
    virtual void newPath() = 0;
    // Drawing is clipped to the path (which stays) until unclip.
    virtual void clip() = 0;
    virtual void unclip() = 0;
    // A name centred at (x, y): dark text of `size` inside a white halo `halo` wide.
    virtual void label(const std::string& utf8, double x, double y, double size, double halo) = 0;
    // The cairo context under the canvas, or nullptr.
    virtual cairo_t* cairo() { return nullptr; }
};

// Onto a cairo context, whose line caps, joins and fill rule stay as the caller set them.
class CairoCanvas final : public MapCanvas {
  public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
    void moveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
    void lineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
    void closePath() override { cairo_close_path(cr_); }
    void circle(double x, double y, double radius) override;
    void rectangle(double x, double y, double width, double height) override {
        cairo_rectangle(cr_, x, y, width, height);
    }
    void fill(Rgb colour, bool keep = false) override;
    void fillWinding(Rgb colour) override;
    void stroke(Rgb colour, double width, bool keep = false) override;
    void newPath() override { cairo_new_path(cr_); }
    void clip() override;
    void unclip() override;
    void label(const std::string& utf8, double x, double y, double size, double halo) override;
    cairo_t* cairo() override { return cr_; }

  private:
    cairo_t* cr_;
};

}  // namespace gob::report
