/*
 * Gathers path data in one string and writes it as SVG elements when a fill, stroke or clip asks
 * for them. A fill that keeps its path is held back so that a stroke coming next can share its
 * element; the other drawing calls write it out first, before they touch the path. A kept fill at
 * the very end of a drawing therefore needs one more call, such as newPath, to appear.
 */
#include "report/map_svg_canvas.h"

#include <cmath>

namespace gob::report {

std::string SvgCanvas::colourText(Rgb c) {
    const auto percent = [](double v) { return std::to_string(std::lround(v * 100)) + "%"; };
    return "rgb(" + percent(c.r) + "," + percent(c.g) + "," + percent(c.b) + ")";
}

void SvgCanvas::point(char command, double x, double y) {
    path_ += command;
    SvgWriter::appendNumber(path_, x);
    path_ += ' ';
    SvgWriter::appendNumber(path_, y);
}

void SvgCanvas::moveTo(double x, double y) {
    flushFill();
    point('M', x, y);
}
void SvgCanvas::lineTo(double x, double y) {
    flushFill();
    point('L', x, y);
}

void SvgCanvas::circle(double x, double y, double radius) {
    flushFill();
    // Two half circles: one arc cannot start and end at one point.
    point('M', x + radius, y);
    // Around x = 10 with radius 4 the path starts at 14, arcs to 6 and returns to 14. Both arcs
    // have the same sweep flag, which puts them on opposite sides of the centre.
    for (const double to : {x - radius, x + radius}) {
        path_ += 'A';
        SvgWriter::appendNumber(path_, radius);
        path_ += ' ';
        SvgWriter::appendNumber(path_, radius);
        path_ += " 0 0 1 ";
        SvgWriter::appendNumber(path_, to);
        path_ += ' ';
        SvgWriter::appendNumber(path_, y);
    }
    path_ += 'Z';
}

void SvgCanvas::rectangle(double x, double y, double width, double height) {
    flushFill();
    point('M', x, y);
    point('L', x + width, y);
    point('L', x + width, y + height);
    point('L', x, y + height);
    path_ += 'Z';
}

void SvgCanvas::flushFill() {
    if (!fillPending_) return;
    fillPending_ = false;
    svg_.open("path")
        .attr("d", path_)
        .attr("style", "fill-rule:evenodd;fill:" + colourText(pendingFill_) + ";")
        .close();
}

void SvgCanvas::fill(Rgb colour, bool keep) {
    // An earlier kept fill goes out first, so it lies beneath this one.
    flushFill();
    if (keep) {
        if (!path_.empty()) {
            fillPending_ = true;
            pendingFill_ = colour;
        }
        return;
    }
    if (!path_.empty()) {
        svg_.open("path")
            .attr("d", path_)
            .attr("style", "fill-rule:evenodd;fill:" + colourText(colour) + ";")
            .close();
    }
    path_.clear();
}

// With no fill-rule given, SVG uses nonzero: overlapping shapes wound the same way stay filled
// where even-odd would leave holes.
void SvgCanvas::fillWinding(Rgb colour) {
    flushFill();
    if (!path_.empty())
        svg_.open("path")
            .attr("d", path_)
            .attr("style", "fill:" + colourText(colour) + ";")
            .close();
    path_.clear();
}

void SvgCanvas::stroke(Rgb colour, double width, bool keep) {
    if (!path_.empty()) {
        // The pending fill is taken over here, not flushed, or it would be written twice. SVG
        // paints an element's stroke over its fill, so the edge stays on top.
        std::string style = fillPending_ ? "fill-rule:evenodd;fill:" + colourText(pendingFill_) + ";"
                                         : std::string("fill:none;");
        style += "stroke-linecap:round;stroke-linejoin:round;stroke-width:";
        SvgWriter::appendNumber(style, width);
        style += ";stroke:" + colourText(colour) + ";";
        svg_.open("path").attr("d", path_).attr("style", style).close();
    }
    fillPending_ = false;
    if (!keep) path_.clear();
}

void SvgCanvas::clip() {
    flushFill();
    // Apart from cairo's own "clipN" of the decor nested beside the level.
    const std::string id = "level-clip" + std::to_string(clips_++);
    svg_.open("clipPath").attr("id", id);
    svg_.open("path").attr("d", path_).attr("clip-rule", "evenodd").close();
    svg_.close();
    // This group stays open to hold what is drawn next, so each clip needs its unclip.
    svg_.open("g").attr("clip-path", "url(#" + id + ")");
}

void SvgCanvas::unclip() {
    // Must come before the group is closed, or the held fill would land outside the clip.
    flushFill();
    path_.clear();
    svg_.close();
}

void SvgCanvas::label(const std::string& utf8, double x, double y, double size, double halo) {
    flushFill();
    std::string style = "font-family:sans-serif;font-size:";
    SvgWriter::appendNumber(style, size);
    // The stroke is painted first and the letters over it, so only the outer half of the halo's
    // width shows around them.
    style += "px;text-anchor:middle;dominant-baseline:central;paint-order:stroke;"
             "stroke:rgb(100%,100%,100%);stroke-opacity:0.85;stroke-linejoin:round;stroke-width:";
    SvgWriter::appendNumber(style, halo);
    style += ";fill:" + colourText(map_style::Text) + ";";
    svg_.open("text").attr("x", x).attr("y", y).attr("style", style).text(utf8).close();
}

}  // namespace gob::report
