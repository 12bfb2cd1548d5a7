// The figures of 3D objects (a wireframe from above, the front and the side) and of their
// paths (from above), drawn as SVG in the page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "assets/model3d.h"
#include "assets/path.h"
#include "report/html_assets.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

// Turns the bytes of a model or path asset into page HTML: line drawings first, then tables, with
// the headline figures added to the caller's FactList. textFigureOf picks the decoder by asset
// kind and passes the result to modelFacts and modelFigure, or to pathFigure, which does both jobs
// for paths. Each view is a Drawing that gathers SVG path text and widens its bounds point by
// point, so its svg is asked for only after the last point. viewFigure wraps that SVG with a
// caption, or gives nothing for a view without extent.
constexpr double ViewSize = 320;  // pixels, the longer side of a view

std::string num(std::int64_t v) {
    return groupedNumber(v);
}

std::string coord(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// A point in drawing coordinates, where y grows downward as in SVG; callers flip an axis that
// should point up before they build one.
struct Point2 {
    double x = 0, y = 0;
};

// Collects points and paths in the plane and writes them as one SVG that fits them.
class Drawing {
  public:
    void moveTo(Point2 p) { step('M', p); }
    void lineTo(Point2 p) { step('L', p); }
    void close() { path_ += 'Z'; }
    // A round mark at the point (a keyframe).
    void dot(Point2 p) {
        const std::size_t before = path_.size();
        // Going through step applies the finite check and widens the bounds. The text is then
        // moved out of path_, so a mark in the middle of a line does not break it: with path_ at
        // "M0 0L4 2", a dot at (4, 2) leaves path_ as it was and adds "M4 2l0 0" to dots_.
        step('M', p);
        // An unchanged length means step refused a point that is not finite, so there is no text
        // to move.
        if (path_.size() == before) return;
        // The zero-length segment gives a stroke with round caps something to paint; a move alone
        // paints nothing.
        dots_ += path_.substr(before) + "l0 0";
        path_.resize(before);
    }

    // Builds the SVG from what was collected and changes nothing. The result is empty when no
    // finite point was added, which callers take as no view. The label is escaped here, so it is
    // passed as plain text.
    std::string svg(std::string_view label) const {
        // Nothing to see when everything lies on one point.
        if (!any_ || std::max(maxX_ - minX_, maxY_ - minY_) < 1e-9) return {};
        // A flat drawing, such as a path along one axis, has one side of 0; the floor keeps both
        // sides above zero.
        const double w = std::max(maxX_ - minX_, 1e-6), h = std::max(maxY_ - minY_, 1e-6);
        const double margin = std::max(w, h) * 0.04;
        // The scale sets only the size in pixels, as the path stays in its own units and the
        // viewBox maps it. Bounds 4 wide and 2 high give a margin of 0.16, a scale of 80 and an
        // image of 336 by 176 pixels, 16 of them added on each side length.
        const double scale = ViewSize / std::max(w, h);
        std::string out =
            "<svg class=\"wire\" viewBox=\"" + coord(minX_ - margin) + " " + coord(minY_ - margin) +
            " " + coord(w + 2 * margin) + " " + coord(h + 2 * margin) + "\" width=\"" +
            std::to_string(static_cast<int>(std::ceil(w * scale)) + 16) + "\" height=\"" +
            std::to_string(static_cast<int>(std::ceil(h * scale)) + 16) +
            "\" role=\"img\" aria-label=\"";
        appendHtml(out, label);
        out += "\"><path d=\"" + path_ + "\"/>";
        if (!dots_.empty()) out += "<path class=\"dots\" d=\"" + dots_ + "\"/>";
        return out + "</svg>";
    }

  private:
    // Adds one command and widens the bounds. A coordinate that is NaN or infinite is dropped
    // here, since it would spoil both the path text and the bounds.
    void step(char op, Point2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        path_ += op;
        path_ += coord(p.x) + " " + coord(p.y);
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
        any_ = true;
    }
    std::string path_;
    std::string dots_;
    bool any_ = false;
    // The bounds start inside out, so the first point sets all four; until then any_ is false and
    // svg does not use them.
    double minX_ = std::numeric_limits<double>::max(),
           maxX_ = std::numeric_limits<double>::lowest();
    double minY_ = std::numeric_limits<double>::max(),
           maxY_ = std::numeric_limits<double>::lowest();
};

// The caption serves twice, as the image's label for screen readers and as the visible text below
// it.
std::string viewFigure(const Drawing& d, std::string_view caption) {
    const std::string svg = d.svg(caption);
    if (svg.empty()) return {};
    std::string html = "<figure>" + svg + "<figcaption>";
    appendHtml(html, caption);
    return html + "</figcaption></figure>\n";
}

// The model's vertical axis points down, as the game's altitudes do: the screen's does too.
std::string modelFigure(const assets::Model& m, std::string_view name) {
    Drawing above, front, side;
    const auto polygon = [&](const assets::ModelObject& o, const assets::Polygon& p, int corners) {
        for (Drawing* d : {&above, &front, &side}) {
            // Every corner is checked before the first is drawn. The views share the same indices,
            // so a polygon with one out of range returns on the first view and leaves no partial
            // outline in any of them.
            for (int k = 0; k < corners; ++k) {
                const std::uint32_t v = p.vertices[static_cast<std::size_t>(k)];
                if (v >= o.vertices.size()) return;
            }
            for (int k = 0; k < corners; ++k) {
                const assets::Vec3& v = o.vertices[p.vertices[static_cast<std::size_t>(k)]];
                // From above, z is negated so that a greater z lies higher on the screen; y
                // already grows downward and is used as it is.
                const Point2 at = d == &above   ? Point2{v.x, -v.z}
                                  : d == &front ? Point2{v.x, v.y}
                                                : Point2{v.z, v.y};
                if (k == 0)
                    d->moveTo(at);
                else
                    d->lineTo(at);
            }
            d->close();
        }
    };
    for (const assets::ModelObject& o : m.objects) {
        for (const assets::Polygon& p : o.triangles) polygon(o, p, 3);
        for (const assets::Polygon& p : o.quads) polygon(o, p, 4);
    }
    std::string html = "<h2>Wireframe</h2>\n<div class=\"views\">\n" +
                       viewFigure(above, std::string(name) + " from above (north up)") +
                       viewFigure(front, std::string(name) + " from the front") +
                       viewFigure(side, std::string(name) + " from the side") + "</div>\n";
    return html;
}

std::string modelFacts(const assets::Model& m, FactList& facts, const Archive& archive) {
    facts.add("Version", archiveUtf8(m.version));
    if (!m.name.empty()) facts.add("Name", archiveUtf8(m.name));
    facts.add("Objects", num(static_cast<std::int64_t>(m.objects.size())));
    facts.add("Vertices", num(m.vertexCount()));
    facts.add("Polygons", num(m.polygonCount()));
    if (!m.palette.empty()) facts.add("Palette", archiveUtf8(m.palette));
    std::string html;
    if (!m.textures.empty()) {
        html += "<h2>Textures</h2>\n<ul>\n";
        for (const std::string& t : m.textures) {
            // The row names the texture's page, so row 12 links to "12.html" beside this one. The
            // same test opens and closes the link.
            const std::int32_t row = findMember(archive, t);
            html += "<li>";
            if (row > 0) html += "<a href=\"" + std::to_string(row) + ".html\">";
            appendArchiveHtml(html, t);
            if (row > 0)
                html += "</a>";
            else
                html += " <span class=\"note\">not in the archive</span>";
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    html +=
        "<h2>Objects</h2>\n<table><thead><tr><th scope=\"col\">Object</th><th scope=\"col\" "
        "class=\"num\">Vertices</th><th scope=\"col\" class=\"num\">Triangles</th><th "
        "scope=\"col\" class=\"num\">Quads</th><th "
        "scope=\"col\">Texture</th></tr></thead><tbody>\n";
    for (const assets::ModelObject& o : m.objects) {
        html += "<tr><td>";
        appendArchiveHtml(html, o.name);
        html += "</td><td class=\"num\">" + num(static_cast<std::int64_t>(o.vertices.size())) +
                "</td><td class=\"num\">" + num(static_cast<std::int64_t>(o.triangles.size())) +
                "</td><td class=\"num\">" + num(static_cast<std::int64_t>(o.quads.size())) +
                "</td><td>";
        // An object whose texture index is negative or past the list gets an empty cell.
        if (o.texture >= 0 && static_cast<std::size_t>(o.texture) < m.textures.size())
            appendArchiveHtml(html, m.textures[static_cast<std::size_t>(o.texture)]);
        html += "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string pathFigure(const assets::PathSet& set, std::string_view name, FactList& facts,
                       const LineLink& lineLink) {
    std::size_t keys = 0;
    for (const assets::ObjectPath& p : set.paths) keys += p.keyframes.size();
    facts.add("Version", archiveUtf8(set.version));
    facts.add("Paths", num(static_cast<std::int64_t>(set.paths.size())));
    facts.add("Keyframes", num(static_cast<std::int64_t>(keys)));
    // Camera keys are only counted; the views below draw the paths alone.
    if (!set.camera.empty())
        facts.add("Camera keys", num(static_cast<std::int64_t>(set.camera.size())));
    // The vertical axis points down, as the game's altitudes do; each keyframe is a dot.
    Drawing above, side;
    for (const assets::ObjectPath& p : set.paths) {
        for (std::size_t k = 0; k < p.keyframes.size(); ++k) {
            const assets::EnginePoint& at = p.keyframes[k].position;
            for (auto [d, point] :
                 {std::pair{&above, Point2{at.x, -at.z}}, std::pair{&side, Point2{at.x, at.y}}}) {
                // Each path starts with a move, so no line joins the end of one path to the start
                // of the next.
                if (k == 0)
                    d->moveTo(point);
                else
                    d->lineTo(point);
                // A path with a single keyframe has no line, so this dot is all that shows of it.
                d->dot(point);
            }
        }
    }
    std::string html = "<h2>The paths</h2>\n<div class=\"views\">\n" +
                       viewFigure(above, std::string(name) + ": every path from above (north up)") +
                       viewFigure(side, std::string(name) + ": every path from the south") +
                       "</div>\n";
    html +=
        "<h2>Paths</h2>\n<table><thead><tr><th scope=\"col\">Id</th><th scope=\"col\" "
        "class=\"num\">Keyframes</th><th scope=\"col\" class=\"num\">First frame</th><th "
        "scope=\"col\" class=\"num\">Last frame</th><th scope=\"col\" "
        "class=\"num\">Line</th></tr></thead><tbody>\n";
    for (const assets::ObjectPath& p : set.paths) {
        html += "<tr><td>";
        appendArchiveHtml(html, p.id);
        // A path without keyframes keeps its row, with a count of 0 and blank frame and line
        // cells, because front and back need at least one element.
        const bool any = !p.keyframes.empty();
        html += "</td><td class=\"num\">" + num(static_cast<std::int64_t>(p.keyframes.size())) +
                "</td><td class=\"num\">" + (any ? std::to_string(p.keyframes.front().frame) : "") +
                "</td><td class=\"num\">" + (any ? std::to_string(p.keyframes.back().frame) : "") +
                "</td><td class=\"num\">";
        // The link leads to the line of the path's first keyframe. What lineLink returns goes into
        // the attribute unescaped, so it must be ready for HTML.
        if (any) {
            const std::string l = std::to_string(p.keyframes.front().line);
            html += "<a href=\"" + lineLink(static_cast<std::int32_t>(p.keyframes.front().line)) +
                    "\">" + l + "</a>";
        }
        html += "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

}  // namespace

// A kind other than Model or Path gives an empty figure with no problem set. The decoder's
// warnings become the figure's notes.
TextAssetFigure textFigureOf(AssetKind kind, std::span<const std::uint8_t> bytes,
                             std::string_view name, const Archive& archive, FactList& facts,
                             const LineLink& lineLink) {
    TextAssetFigure figure;
    const std::string shownName = archiveUtf8(name);
    if (kind == AssetKind::Model) {
        Result<assets::Model> m = assets::decode3do(bytes);
        // On a failed decode only the problem is filled in: the HTML stays empty and no facts have
        // been added yet.
        if (!m) {
            figure.problem = m.error().message;
            return figure;
        }
        const std::string tables = modelFacts(*m, facts, archive);
        figure.html = modelFigure(*m, shownName) + tables;
        figure.notes = m->warnings;
    } else if (kind == AssetKind::Path) {
        Result<assets::PathSet> p = assets::decodeVue(bytes);
        if (!p) {
            figure.problem = p.error().message;
            return figure;
        }
        figure.html = pathFigure(*p, shownName, facts, lineLink);
        figure.notes = p->warnings;
    }
    return figure;
}

}  // namespace gob::report
