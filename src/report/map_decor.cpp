// Around the level: the title, the legend, the scale bar with the north mark, and the note
// of what was left out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "report/cairo_handles.h"
#include "report/map_drawing.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

// Both are in layout units and are multiplied by the layout's unit when used. A swatch is 8 less
// than its row, so 14 high, and its label starts 38 to the right of the swatch's left edge.
constexpr double LegendRow = 22;
constexpr double SwatchWidth = 30;

// The font stays selected on the context until the next call, and both text and textWidth depend
// on it.
void font(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Here y is the baseline of the text, not its top, so callers add most of a line's height to the
// top of their box.
void text(cairo_t* cr, double x, double y, const std::string& s, Rgb colour) {
    setColour(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// Measures in the font selected at the moment, so font must be called first. The advance, unlike
// the inked width, counts the space around the glyphs.
double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Six significant digits with no trailing zeros: 12.50 gives "12.5", and 1234567 gives
// "1.23457e+06".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

void drawTitle(cairo_t* cr, const MapLayout& l, const MapTexts& texts) {
    const double u = l.unit;
    font(cr, 24 * u, true);
    text(cr, l.title.x, l.title.y + 26 * u, texts.heading, map_style::Text);
    font(cr, 13 * u, false);
    text(cr, l.title.x, l.title.y + 48 * u, texts.subtitle, map_style::QuietText);
}

// A legend row: the swatch drawn by `swatch` in the box at (x, y), the label beside it.
template <class Swatch>
void legendRow(cairo_t* cr, const MapLayout& l, double& y, const std::string& label,
               Swatch swatch) {
    const double u = l.unit;
    const double x = l.legend.x + 10 * u;
    // Swatches may clip and change the line cap, so the context is saved around them. Otherwise a
    // band's clip would hide its own label and each row after it.
    cairo_save(cr);
    swatch(x, y + 3 * u, SwatchWidth * u, (LegendRow - 8) * u);
    cairo_restore(cr);
    font(cr, 12 * u, false);
    text(cr, x + (SwatchWidth + 8) * u, y + 14 * u, label, map_style::Text);
    // The caller's y moves down one row, which is how successive calls stack without knowing their
    // index.
    y += LegendRow * u;
}

// The ground is filled first so that the line is seen against a floor colour, as on the map. The
// round cap set here lasts until legendRow restores the context.
void lineSwatch(cairo_t* cr, double x, double y, double w, double h, Rgb line, double width,
                Rgb ground) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, ground);
    cairo_fill(cr);
    cairo_move_to(cr, x + 2, y + h / 2);
    cairo_line_to(cr, x + w - 2, y + h / 2);
    setColour(cr, line);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The stroke is twice the band's width and centred on the box's edge. The clip removes the outer
// half, leaving a band of the given width just inside. The clip is undone by legendRow's restore.
void bandSwatch(cairo_t* cr, double x, double y, double w, double h, Rgb band, double width) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, map_style::FloorHigh);
    cairo_fill_preserve(cr);
    cairo_clip_preserve(cr);
    setColour(cr, band);
    cairo_set_line_width(cr, 2 * width);
    cairo_stroke(cr);
}

std::string counted(std::string_view label, std::int32_t n) {
    return std::string(label) + " (" + std::to_string(n) + ")";
}

// Continues from the y that drawLegend reached. Labels is indexed by the marker kind's value, so
// its order must follow that of MarkerKind.
void drawObjectLegend(cairo_t* cr, const MapScene& scene, const MapLayout& l, double& y) {
    static constexpr std::array<std::string_view, MarkerKindCount> Labels = {
        "player's start", "enemy", "generator", "weapon or item", "key", "goal", "other object"};
    const double u = l.unit;
    font(cr, 13 * u, true);
    // The difficulty indexes the three names directly, so its values must run from 0 to 2. With no
    // difficulty chosen, the heading says that all are shown.
    const std::string heading =
        scene.difficulty ? std::string("Objects on ") +
                               std::array{"easy", "medium", "hard"}[static_cast<std::size_t>(*scene.difficulty)]
                         : std::string("Objects, all difficulties");
    text(cr, l.legend.x + 10 * u, y + 16 * u, heading, map_style::Text);
    y += LegendRow * u;
    const double r = map_style::MarkerRadius * u;
    for (std::size_t k = 0; k < MarkerKindCount; ++k) {
        const auto kind = static_cast<MarkerKind>(k);
        std::string label = counted(Labels[k], scene.markerCounts[k]);
        // The carried keys follow the count, as in "key (3), 2 carried", and are left unsaid when
        // there are none.
        if (kind == MarkerKind::Key && scene.carriedKeys > 0) {
            label += ", " + std::to_string(scene.carriedKeys) + " carried";
        }
        legendRow(cr, l, y, label,
                  [&](double x, double sy, double w, double h) {
                      if (kind != MarkerKind::Key) return drawMarker(cr, kind, -1, x + w / 2, sy + h / 2, r);
                      // A key's row shows variants 0 to 2 side by side, centred at 1/6, 1/2 and
                      // 5/6 of the swatch: 5, 15 and 25 units across its 30. They are drawn at
                      // three quarters size to fit.
                      for (int c = 0; c < 3; ++c)
                          drawMarker(cr, kind, c, x + w * (c + 0.5) / 3, sy + h / 2, r * 0.75);
                  });
    }
}

// One y runs through the whole legend, so optional rows leave no gap when they are absent.
void drawLegend(cairo_t* cr, const MapScene& scene, const MapLayout& l) {
    const double u = l.unit;
    double y = l.legend.y;
    font(cr, 13 * u, true);
    text(cr, l.legend.x + 10 * u, y + 16 * u, "Legend", map_style::Text);
    y += LegendRow * u;
    // Altitudes grow downwards, so the highest floor has the smaller number: a level from -20 to
    // 10 reads "floor -20 high to 10 low".
    const std::string floors = scene.lowestFloor == scene.highestFloor
                                   ? "floor at " + number(scene.lowestFloor)
                                   : "floor " + number(scene.highestFloor) + " high to " +
                                         number(scene.lowestFloor) + " low";
    legendRow(cr, l, y, floors, [&](double x, double sy, double w, double h) {
        cairo_rectangle(cr, x, sy, w, h);
        // A level with a single floor height has no ramp to show. The middle colour is what
        // floorShade gives when the span is zero.
        if (scene.lowestFloor == scene.highestFloor) {
            setColour(cr, map_style::FloorMiddle);
            return cairo_fill(cr);
        }
        const CairoPattern ramp(cairo_pattern_create_linear(x, 0, x + w, 0));
        // The stops match the two linear halves of floorShade, so the ramp shows the same colours
        // as the map, from high on the left to low on the right.
        for (const auto& [at, c] : {std::pair{0.0, map_style::FloorHigh},
                                    std::pair{0.5, map_style::FloorMiddle},
                                    std::pair{1.0, map_style::FloorLow}}) {
            cairo_pattern_add_color_stop_rgb(ramp.get(), at, c.r, c.g, c.b);
        }
        cairo_set_source(cr, ramp.get());
        cairo_fill(cr);
    });
    legendRow(cr, l, y, "wall", [&](double x, double sy, double w, double h) {
        lineSwatch(cr, x, sy, w, h, map_style::SolidWall, map_style::SolidWallWidth * u,
                   map_style::FloorHigh);
    });
    legendRow(cr, l, y, "open to the next sector", [&](double x, double sy, double w, double h) {
        lineSwatch(cr, x, sy, w, h, map_style::AdjoinedWall, map_style::AdjoinedWallWidth * u * 1.5,
                   map_style::FloorLow);
    });
    legendRow(cr, l, y, "elevator or door (INF)", [&](double x, double sy, double w, double h) {
        bandSwatch(cr, x, sy, w, h, map_style::Elevator, map_style::BandWidth * u);
    });
    legendRow(cr, l, y, "sector with a trigger (INF)", [&](double x, double sy, double w, double h) {
        bandSwatch(cr, x, sy, w, h, map_style::Trigger, map_style::BandWidth * u);
    });
    legendRow(cr, l, y, "wall with a trigger (INF)", [&](double x, double sy, double w, double h) {
        lineSwatch(cr, x, sy, w, h, map_style::Trigger, map_style::TriggerWallWidth * u,
                   map_style::FloorHigh);
    });
    // The row appears just when one layer was chosen.
    if (scene.layer) {
        legendRow(cr, l, y, "another layer", [&](double x, double sy, double w, double h) {
            lineSwatch(cr, x, sy, w, h, map_style::OtherLayerWall,
                       map_style::OtherLayerWallWidth * u, map_style::OtherLayer);
        });
    }
    if (scene.objectsShown) drawObjectLegend(cr, scene, l, y);
}

// The largest length of 1, 2 or 5 times a power of ten that is at most `most`.
double niceLength(double most) {
    // The power of ten at or below `most`, which must be above zero for the logarithm. For 37 the
    // power is 10: 50 is too long, so the result is 20.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= most) return step * power;
    }
    // Reached if rounding in the logarithm or the power leaves even one step above `most`.
    return power;
}

void drawScaleBar(cairo_t* cr, const MapLayout& l) {
    const double u = l.unit;
    // The scale is page units per level unit, so this asks for a round length at most 160 layout
    // units wide on the page. With a unit of 1 and a scale of 0.5 the limit is 320, the length 200
    // and the bar 100 wide.
    const double length = niceLength(160 * u / l.scale);
    const double bar = length * l.scale;
    const double x = l.footer.x;
    const double y = l.footer.y + 16 * u;
    const double h = 6 * u;
    // Four quarters alternate between dark and page colour; the outline drawn afterwards gives the
    // light ones an edge.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, x + bar * i / 4, y, bar / 4, h);
        setColour(cr, i % 2 == 0 ? map_style::Text : map_style::Page);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x, y, bar, h);
    setColour(cr, map_style::Text);
    cairo_set_line_width(cr, 1 * u);
    cairo_stroke(cr);
    font(cr, 11 * u, false);
    text(cr, x, y + h + 14 * u, "0", map_style::Text);
    const std::string end = number(length) + " units";
    // Half the width of the number alone is taken off, so the digits are centred under the bar's
    // end and " units" trails to the right.
    text(cr, x + bar - textWidth(cr, number(length)) / 2, y + h + 14 * u, end, map_style::Text);

    // North is up.
    const double nx = x + bar + 70 * u;
    // An arrowhead with its tip at the top and a notch in its base, 4 units above the two tails.
    cairo_move_to(cr, nx, y - 8 * u);
    cairo_line_to(cr, nx + 6 * u, y + 10 * u);
    cairo_line_to(cr, nx, y + 6 * u);
    cairo_line_to(cr, nx - 6 * u, y + 10 * u);
    cairo_close_path(cr);
    setColour(cr, map_style::Text);
    cairo_fill(cr);
    font(cr, 12 * u, true);
    text(cr, nx - 4.5 * u, y + 26 * u, "N", map_style::Text);
}

// With nothing left out, not even the heading is drawn. Lines are aligned to the footer's right
// edge, so each is measured in the font set here before it is placed.
void drawNotes(cairo_t* cr, const MapLayout& l, const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    const double u = l.unit;
    font(cr, 11 * u, false);
    std::vector<std::string> lines = {"Left out of the map:"};
    lines.insert(lines.end(), notes.begin(), notes.end());
    const double rowHeight = 13 * u;  // the layout leaves a row for each line
    const double right = l.footer.x + l.footer.width;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = l.footer.y + 14 * u + rowHeight * static_cast<double>(i);
        text(cr, right - textWidth(cr, lines[i]), y, lines[i], map_style::NoteText);
    }
}

}  // namespace

std::string displayText(std::string_view bytes) {
    std::string printable(bytes);
    for (char& c : printable) {
        // Where char is signed, bytes above 0x7F would be negative and be taken for control
        // characters; as unsigned they pass on to utf8Of.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return utf8Of(printable);
}

// Here t is 0 at the lowest floor and 1 at the highest. With floors from 10 up to -30, an altitude
// of -20 gives 30 / 40 = 0.75, which is halfway from the middle colour to the high one.
Rgb floorShade(double altitude, double lowestFloor, double highestFloor) {
    const double span = lowestFloor - highestFloor;
    double t = span > 0 ? (lowestFloor - altitude) / span : 0.5;
    // Clamping would let a NaN through, so a value that is not finite takes the middle colour
    // instead.
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    const bool upper = t > 0.5;
    const Rgb lo = upper ? map_style::FloorMiddle : map_style::FloorLow;
    const Rgb hi = upper ? map_style::FloorHigh : map_style::FloorMiddle;
    // Stretches each half of t to 0..1. Both halves meet at the middle colour, so there is no jump
    // at 0.5.
    const double f = upper ? 2 * t - 1 : 2 * t;
    return {lo.r + (hi.r - lo.r) * f, lo.g + (hi.g - lo.g) * f, lo.b + (hi.b - lo.b) * f};
}

// Each part takes its place from the layout and sets its own fonts and colours, so none relies on
// those left by another.
void drawDecor(cairo_t* cr, const MapScene& scene, const MapLayout& layout, const MapTexts& texts) {
    drawTitle(cr, layout, texts);
    drawLegend(cr, scene, layout);
    drawScaleBar(cr, layout);
    drawNotes(cr, layout, texts.notes);
}

}  // namespace gob::report
