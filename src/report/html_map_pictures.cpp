#include "report/html_map_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "report/html_layer_picture.h"
#include "report/html_level_map.h"
#include "report/map_markers.h"
#include "report/map_style.h"

namespace gob::report {
namespace {

PictureFile pictureFile(LayerPicture& picture, std::string name) {
    PictureFile file{std::move(name), {}, Success};
    file.made = picture.write([&](const void* data, std::size_t length) {
        file.png.append(static_cast<const char*>(data), length);
        return true;
    });
    return file;
}

struct PictureFrame {
    double scale = 1;  // pixels per level unit
    int width = 1;
    int height = 1;
    MapPoint low;
    MapPoint high;
    double px(double x) const { return (x - low.x) * scale; }
    double py(double z) const { return (high.z - z) * scale; }
};

PictureFrame pictureFrame(const MapScene& scene) {
    PictureFrame f;
    f.low = scene.low;
    f.high = scene.high;
    const double w = std::max(scene.high.x - scene.low.x, 1.0);
    const double h = std::max(scene.high.z - scene.low.z, 1.0);
    f.scale = MapPictureWidth / std::max(w, h);
    f.width = std::max(1, static_cast<int>(std::ceil(w * f.scale)));
    f.height = std::max(1, static_cast<int>(std::ceil(h * f.scale)));
    return f;
}

// Walls of one look are filled as one path of their outlines (a band of the line's width,
// squared at the ends so that walls meeting at a corner close it), PathBatch of them at a
// time, and markers of one colour likewise: a picture of 200,000 walls costs a hundred fills,
// not 200,000 strokes, and no path grows so long that filling it takes much memory. Walls
// that cross join into one shape instead of drawing over each other.
constexpr int PathBatch = 2048;

void addBand(cairo_t* cr, double ax, double ay, double bx, double by, double half) {
    const double length = std::hypot(bx - ax, by - ay);
    if (!(length > 0)) {
        cairo_rectangle(cr, ax - half, ay - half, 2 * half, 2 * half);
        return;
    }
    const double dx = (bx - ax) / length * half, dy = (by - ay) / length * half;
    cairo_move_to(cr, ax - dx - dy, ay - dy + dx);
    cairo_line_to(cr, bx + dx - dy, by + dy + dx);
    cairo_line_to(cr, bx + dx + dy, by + dy - dx);
    cairo_line_to(cr, ax - dx + dy, ay - dy - dx);
    cairo_close_path(cr);
}

void strokeWalls(LayerPicture& picture, const MapScene& scene, const PictureFrame& f,
                 std::int32_t layer) {
    struct Look {
        Rgb colour;
        double width;
        int which;  // 0 adjoined, 1 solid, 2 trigger
    };
    static constexpr std::array<Look, 3> Looks = {{{map_style::AdjoinedWall, 0.8, 0},
                                                   {map_style::SolidWall, 1.6, 1},
                                                   {map_style::Trigger, 3.0, 2}}};
    // A wall and its twin of the adjoined sector are one segment, drawn once.
    struct Segment {
        MapPoint a, b;
        auto key() const { return std::tie(a.x, a.z, b.x, b.z); }
    };
    std::vector<Segment> segments;
    for (const Look& look : Looks) {
        segments.clear();
        for (const MapSector& s : scene.sectors) {
            if (s.layer != layer) continue;
            for (std::uint32_t w = 0; w < s.wallCount; ++w) {
                const MapWall& wall = scene.walls[s.firstWall + w];
                const int which = wall.trigger ? 2 : wall.adjoined ? 0 : 1;
                if (which != look.which) continue;
                const bool ordered = std::tie(wall.a.x, wall.a.z) <= std::tie(wall.b.x, wall.b.z);
                segments.push_back(ordered ? Segment{wall.a, wall.b} : Segment{wall.b, wall.a});
            }
        }
        const auto before = [](const Segment& p, const Segment& q) { return p.key() < q.key(); };
        const auto same = [](const Segment& p, const Segment& q) { return p.key() == q.key(); };
        std::sort(segments.begin(), segments.end(), before);
        segments.erase(std::unique(segments.begin(), segments.end(), same), segments.end());
        cairo_t* cr = picture.draw(look.colour);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_new_path(cr);
        int count = 0;
        for (const Segment& g : segments) {
            addBand(cr, f.px(g.a.x), f.py(g.a.z), f.px(g.b.x), f.py(g.b.z), look.width / 2);
            if (++count % PathBatch == 0) cairo_fill(cr);
        }
        cairo_fill(cr);
    }
}

Rgb markerColour(const MapMarker& m) {
    if (m.keyColour >= 0 && m.kind == MarkerKind::Key)
        return map_style::KeyColours[static_cast<std::size_t>(m.keyColour % 3)];
    return map_style::Markers[static_cast<std::size_t>(m.kind)];
}

}  // namespace

std::vector<std::int32_t> sortedLayers(const MapScene& scene) {
    std::vector<std::int32_t> layers;
    for (const MapSector& s : scene.sectors)
        if (std::find(layers.begin(), layers.end(), s.layer) == layers.end())
            layers.push_back(s.layer);
    std::sort(layers.begin(), layers.end());
    return layers;
}

std::string wallsName(std::int32_t layer) {
    return "-walls-" + std::to_string(layer) + ".png";
}
std::string objectsName(int difficulty) {
    return "-objects-" + std::to_string(difficulty) + ".png";
}

PictureFile drawWalls(const MapScene& scene, std::int32_t layer) {
    const PictureFrame f = pictureFrame(scene);
    LayerPicture picture(f.width, f.height);
    strokeWalls(picture, scene, f, layer);
    return pictureFile(picture, wallsName(layer));
}

PictureFile drawObjects(const LevelModel& model, const MapScene& scene, int d) {
    constexpr double Radius = 3.0;
    const PictureFrame f = pictureFrame(scene);
    {
        LayerPicture p(f.width, f.height);
        // Least important first, as the markers of the scene are ordered.
        for (std::size_t kind = MarkerKindCount; kind-- > 0;) {
            for (int key = -1; key < 3; ++key) {
                const auto here = [&](const MapMarker& m) {
                    return static_cast<std::size_t>(m.kind) == kind && m.keyColour == key &&
                           placedAt(d,
                                    model.objects[static_cast<std::size_t>(m.object)].difficulty);
                };
                if (std::none_of(scene.markers.begin(), scene.markers.end(), here)) continue;
                cairo_t* cr = p.draw(markerColour(MapMarker{.kind = static_cast<MarkerKind>(kind),
                                                            .keyColour = key,
                                                            .at = {},
                                                            .focus = true,
                                                            .object = -1}));
                cairo_new_path(cr);
                int count = 0;
                for (const MapMarker& m : scene.markers) {
                    if (!here(m)) continue;
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, f.px(m.at.x), f.py(m.at.z), Radius, 0, 2 * 3.14159265358979);
                    if (++count % PathBatch == 0) cairo_fill(cr);
                }
                cairo_fill(cr);
            }
        }
        return pictureFile(p, objectsName(d));
    }
}

}  // namespace gob::report
