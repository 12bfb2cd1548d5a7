// The demo's 3D objects and their paths: a supply crate, a comms antenna with a dish; the
// bay crane's and the bell's swings, and the tanker shuttle's lift-off.
#include <cmath>
#include <numbers>
#include <vector>

#include "demo_sounds.h"
#include "encoders/model3d_encoder.h"
#include "encoders/vue_encoder.h"

namespace gob::demo {
namespace {

using assets::Fill;
using assets::ModelObject;
using assets::Polygon;

constexpr std::uint32_t CrateColour = 32;
constexpr std::uint32_t MastColour = 8;
constexpr std::uint32_t DishColour = 15;

// A box from (x0, y0, z0) to (x1, y1, z1): its corners, bottom four first.
std::vector<assets::Vec3> box(double x0, double y0, double z0, double x1, double y1, double z1) {
    // Corner i + 4 lies straight above corner i, and boxFaces depends on that. Y grows downward,
    // so the floor goes in as y0 and the top as a smaller y1: the crate runs from 0 to -4.
    // Swapping the two would turn every face inside out.
    return {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
            {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
}

// The four sides of a box (and top and bottom when `ends`), clockwise seen from outside.
std::vector<Polygon> boxFaces(std::uint32_t colour, Fill fill, bool ends) {
    std::vector<Polygon> faces{{{0, 4, 5, 1}, colour, fill},
                               {{1, 5, 6, 2}, colour, fill},
                               {{2, 6, 7, 3}, colour, fill},
                               {{3, 7, 4, 0}, colour, fill}};
    if (ends) {
        // Bottom and top run round in opposite index order because they are looked at from
        // opposite sides.
        faces.push_back({{0, 1, 2, 3}, colour, fill});
        faces.push_back({{4, 7, 6, 5}, colour, fill});
    }
    return faces;
}

// The unit square's corners as texture vertices, and one texture quad per face.
void mapWhole(ModelObject& o) {
    o.textureVertices = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Call this after the quads are set, since their count fixes how many texture quads are made.
    // Side faces start at a bottom corner and go up first, so v is 0 at the foot and 1 at the top.
    o.textureQuads.assign(o.quads.size(), {0, 1, 2, 3});
}

std::string crate() {
    assets::Model m;
    m.name = "crate";
    m.palette = "DEFAULT.PAL";
    // Matches the name of a member built by textureMembers, so a rename there must be repeated
    // here.
    m.textures = {"CRATESD.BM"};
    ModelObject o;
    o.name = "crate";
    o.texture = 0;
    o.vertices = box(-2, 0, -2, 2, -4, 2);
    o.quads = boxFaces(CrateColour, Fill::Texture, true);
    mapWhole(o);
    m.objects.push_back(std::move(o));
    return encoders::encode3do(m);
}

std::string antenna() {
    assets::Model m;
    m.name = "antenna";
    m.palette = "DEFAULT.PAL";
    m.textures = {"WALLMET1.BM"};
    ModelObject mast;
    mast.name = "mast";
    mast.texture = 0;
    mast.vertices = box(-0.5, 0, -0.5, 0.5, -12, 0.5);
    mast.quads = boxFaces(MastColour, Fill::GourTex, false);
    mapWhole(mast);
    ModelObject dish;
    dish.name = "dish";
    // Vertex 0 is the dish's hub, set back 1.5 from the rim's plane, which puts rim point i at
    // index 1 + i.
    dish.vertices.push_back({0, -13, -1.5});
    constexpr int Rim = 6;
    for (int i = 0; i < Rim; ++i) {
        const double a = 2 * std::numbers::pi * i / Rim;
        dish.vertices.push_back({3 * std::cos(a), -13 + 3 * std::sin(a), 0});
    }
    // The modulo closes the fan: for i = 5 the triangle is 0, 1, 6. Going from i + 1 back to i
    // makes it clockwise seen from +z, the hollow side. The fourth index only fills the polygon's
    // unused place.
    for (std::uint32_t i = 0; i < Rim; ++i)
        dish.triangles.push_back({{0, 1 + (i + 1) % Rim, 1 + i, 0}, DishColour, Fill::Flat});
    m.objects = {std::move(mast), std::move(dish)};
    return encoders::encode3do(m);
}

assets::Keyframe key(double x, double y, double z, double heading, double pitch, double roll) {
    assets::Keyframe k;
    k.matrix = encoders::orientation(1, heading, pitch, roll);
    k.position = {x, y, z};
    return k;
}

std::string crane() {
    constexpr int Frames = 24;
    assets::PathSet set;
    set.version = "1";
    // The loop below fills the paths by index, so this order must stay in step with it.
    set.paths = {{"crane", {}}, {"crane_back", {}}, {"bell", {}}, {"bell_back", {}}};
    for (int k = 0; k < Frames; ++k) {
        // Dividing by Frames - 1 brings the last key to t = 1, so crane ends at heading 90, just
        // where crane_back begins.
        const double t = static_cast<double>(k) / (Frames - 1);
        // One whole sine period: the bell starts and ends at roll 0, with peaks near 20 at k = 6
        // and -20 at k = 17.
        const double swing = 20 * std::sin(2 * std::numbers::pi * t);
        set.paths[0].keyframes.push_back(key(3.70, -24, 35.92, 90 * t, 0, 0));
        set.paths[1].keyframes.push_back(key(3.70, -24, 35.92, 90 * (1 - t), 0, 0));
        set.paths[2].keyframes.push_back(key(-75.33, -32, 91.81, 0, 0, swing));
        set.paths[3].keyframes.push_back(key(-75.33, -32, 91.81, 0, 0, -swing));
    }
    return encoders::encodeVue(set);
}

std::string shuttle() {
    constexpr int Frames = 40;
    assets::PathSet set;
    set.version = "1";
    set.paths = {{"shuttle", {}}};
    for (int k = 0; k < Frames; ++k) {
        const double lift = std::fmin(k, 20) / 20.0;
        // The turn waits until the climb is over at k = 20 and reaches 1 at k = 39, so 20 and 19
        // must change together with Frames. Squaring it below makes the sideways move gather
        // speed: at k = 30 turn is about 0.53 and x about 122.2.
        const double turn = std::fmax(k - 20, 0) / 19.0;
        const double x = 105.62 + 60 * turn * turn, y = -40 - 40 * lift, z = -83.34;
        set.paths[0].keyframes.push_back(key(x, y, z, 90 * turn, -10 * turn, 0));
        // One camera entry per keyframe; its first point stays fixed while the second follows the
        // shuttle.
        set.camera.push_back({{60, -50, -120}, {x, y, z}, -1});
    }
    return encoders::encodeVue(set);
}

GobMemberSource text(const char* name, const std::string& bytes) {
    return {name, bytes};
}

}  // namespace

std::vector<GobMemberSource> modelMembers() {
    return {text("ANTENNA.3DO", antenna()), text("CRATE.3DO", crate())};
}

std::vector<GobMemberSource> pathMembers() {
    return {text("CRANE.VUE", crane()), text("SHUTTLE.VUE", shuttle())};
}

}  // namespace gob::demo
