// 3DO: a 3D model in text: a header with totals and a texture table, then objects of
// vertices, triangles, quads and their texture coordinates. Tokens are separated by white
// space, "#" starts a comment, keywords are matched in any letter case.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace gob::assets {

enum class Fill : std::uint8_t { Flat, Gouraud, Vertex, Texture, GourTex, Plane };

const char* fillName(Fill fill);  // "FLAT", ...

// Whether polygons of this fill take their texture coordinates from the texture polygons.
bool textured(Fill fill);

struct Vec3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Vec2 {
    double u = 0, v = 0;
    bool operator==(const Vec2&) const = default;
};

struct Polygon {
    std::array<std::uint32_t, 4> vertices{};  // a triangle uses the first three
    std::uint32_t colour = 0;                 // a palette index
    Fill fill = Fill::Flat;
    bool operator==(const Polygon&) const = default;
};

using TexturePolygon = std::array<std::uint32_t, 4>;

struct ModelObject {
    std::string name;           // as stored, between the quotes
    std::int32_t texture = -1;  // into Model::textures, -1 untextured
    std::vector<Vec3> vertices;
    std::vector<Polygon> triangles;
    std::vector<Polygon> quads;
    std::vector<Vec2> textureVertices;
    std::vector<TexturePolygon> textureTriangles;
    std::vector<TexturePolygon> textureQuads;
    bool texelUnits = false;  // texture coordinates in texels rather than 0 to 1
    bool operator==(const ModelObject&) const = default;
};

struct Model {
    std::string version;  // "1.2", "1.20" or "1.30"
    std::string name;
    std::uint32_t declaredObjects = 0;
    std::uint32_t declaredVertices = 0;
    std::uint32_t declaredPolygons = 0;
    std::string palette;
    std::vector<std::string> textures;  // BM names, as stored
    std::vector<ModelObject> objects;
    std::vector<std::string> warnings;

    std::uint32_t vertexCount() const;
    std::uint32_t polygonCount() const;
};

// At most this many vertices, and this many polygons, in one model.
inline constexpr std::uint32_t MaxModelElements = 65535;

Result<Model> decode3do(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
