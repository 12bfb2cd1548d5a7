#include "report/html_map_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <thread>
#include <tuple>
#include <vector>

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

struct WallLook {
    Rgb colour;
    double width;
    int which;  // 0 adjoined, 1 solid, 2 trigger
};
constexpr std::array<WallLook, 3> WallLooks = {{{map_style::AdjoinedWall, 0.8, 0},
                                                {map_style::SolidWall, 1.6, 1},
                                                {map_style::Trigger, 3.0, 2}}};

// A wall and its twin of the adjoined sector are one segment, drawn once.
struct Segment {
    MapPoint a, b;
    auto key() const { return std::tie(a.x, a.z, b.x, b.z); }
};

// The segments of one look, sorted, each once.
std::vector<Segment> wallSegments(const MapScene& scene, std::int32_t layer, int which) {
    std::vector<Segment> segments;
    for (const MapSector& s : scene.sectors) {
        if (s.layer != layer) continue;
        for (std::uint32_t w = 0; w < s.wallCount; ++w) {
            const MapWall& wall = scene.walls[s.firstWall + w];
            if ((wall.trigger ? 2 : wall.adjoined ? 0 : 1) != which) continue;
            const bool ordered = std::tie(wall.a.x, wall.a.z) <= std::tie(wall.b.x, wall.b.z);
            segments.push_back(ordered ? Segment{wall.a, wall.b} : Segment{wall.b, wall.a});
        }
    }
    const auto before = [](const Segment& p, const Segment& q) { return p.key() < q.key(); };
    const auto same = [](const Segment& p, const Segment& q) { return p.key() == q.key(); };
    std::sort(segments.begin(), segments.end(), before);
    segments.erase(std::unique(segments.begin(), segments.end(), same), segments.end());
    return segments;
}

// The walls of one look over rows `top` to `bottom` of the picture. A band wholly outside
// them adds nothing there, so it is left out, but it still counts for the batches, which
// are the same in every strip: the rows come out as the whole picture's.
void strokeWalls(LayerPicture& picture, const std::vector<Segment>& segments, const WallLook& look,
                 const PictureFrame& f, double top, double bottom) {
    constexpr double Margin = 4;  // beyond a band's half width and its antialiasing
    cairo_t* cr = picture.draw(look.colour);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    int count = 0;
    for (const Segment& g : segments) {
        const double ay = f.py(g.a.z), by = f.py(g.b.z);
        if (std::max(ay, by) + Margin >= top && std::min(ay, by) - Margin <= bottom)
            addBand(cr, f.px(g.a.x), ay, f.px(g.b.x), by, look.width / 2);
        if (++count % PathBatch == 0) cairo_fill(cr);
    }
    cairo_fill(cr);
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

// The walls of a large level are the longest picture to draw: strips of it are drawn at
// once, each into its own rows of the indices.
constexpr int WallStrips = 3;
constexpr int StripOverlap = 16;  // rows

PictureFile drawWalls(const MapScene& scene, std::int32_t layer) {
    const PictureFrame f = pictureFrame(scene);
    const std::size_t width = static_cast<std::size_t>(f.width);
    std::vector<std::uint8_t> indices(width * static_cast<std::size_t>(f.height));
    const int strips = std::min(WallStrips, f.height);
    const auto topOf = [&](int k) { return f.height * k / strips; };
    std::vector<std::unique_ptr<LayerPicture>> pictures;
    for (int k = 0; k < strips; ++k) {
        const std::size_t top = static_cast<std::size_t>(topOf(k));
        const std::size_t rows = static_cast<std::size_t>(topOf(k + 1)) - top;
        const int above = std::min(StripOverlap, topOf(k));
        const int below = std::min(StripOverlap, f.height - topOf(k + 1));
        pictures.push_back(std::make_unique<LayerPicture>(
            f.width, static_cast<int>(rows), static_cast<int>(top), above, below,
            std::span<std::uint8_t>(indices.data() + width * top, width * rows)));
    }
    for (const WallLook& look : WallLooks) {
        const std::vector<Segment> segments = wallSegments(scene, layer, look.which);
        const auto drawStrip = [&](int k) {
            strokeWalls(*pictures[static_cast<std::size_t>(k)], segments, look, f,
                        topOf(k) - StripOverlap, topOf(k + 1) + StripOverlap);
        };
        std::vector<std::jthread> helpers;
        for (int k = 1; k < strips; ++k) helpers.emplace_back(drawStrip, k);
        drawStrip(0);
    }
    PictureFile file{wallsName(layer), {}, Success};
    for (const std::unique_ptr<LayerPicture>& p : pictures)
        if (Status s = p->finish(); !s) {
            file.made = s;
            return file;
        }
    const std::vector<Rgb> colours = pictures[0]->colours();
    pictures.clear();
    file.made = LayerPicture::writeIndices(
        f.width, f.height, indices, colours, [&](const void* data, std::size_t length) {
            file.png.append(static_cast<const char*>(data), length);
            return true;
        });
    return file;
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
