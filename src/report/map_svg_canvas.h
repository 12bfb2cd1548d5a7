// The level part of a map written as SVG elements as it is drawn, through SvgWriter: each
// fill and stroke one <path>, each clip a <clipPath> and a group, each name a <text>.
#pragma once

#include <cstdint>
#include <string>

#include "report/map_canvas.h"
#include "report/svg_writer.h"

namespace gob::report {

class SvgCanvas final : public MapCanvas {
  public:
    explicit SvgCanvas(SvgWriter& svg) : svg_(svg) {}
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void closePath() override {
        flushFill();
        path_ += 'Z';
    }
    void circle(double x, double y, double radius) override;
    void rectangle(double x, double y, double width, double height) override;
    void fill(Rgb colour, bool keep = false) override;
    void fillWinding(Rgb colour) override;
    void stroke(Rgb colour, double width, bool keep = false) override;
    void newPath() override {
        flushFill();
        path_.clear();
    }
    void clip() override;
    void unclip() override;
    void label(const std::string& utf8, double x, double y, double size, double halo) override;

    // "rgb(10%,10%,13%)".
    static std::string colourText(Rgb colour);

  private:
    void point(char command, double x, double y);
    // A fill kept for its path writes nothing yet: a stroke of that path next makes one
    // element of the two (a marker's body and edge); anything else writes it alone.
    void flushFill();

    SvgWriter& svg_;
    std::string path_;  // the path data being built
    std::uint32_t clips_ = 0;
    bool fillPending_ = false;
    Rgb pendingFill_;
};

}  // namespace gob::report
