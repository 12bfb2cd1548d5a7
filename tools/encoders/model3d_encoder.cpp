/*
 * Builds the whole 3DO text in one string, from top to bottom. encode3do writes the header totals
 * and the texture list, then one section per object: vertices, faces, texture vertices and texture
 * faces. The helpers append to the same string, so the order of the calls is the order of the
 * file. Each list entry is numbered by its position, counted from 0 again in every list.
 */
#include "encoders/model3d_encoder.h"

#include <cstdio>

namespace gob::encoders {
namespace {

// Rounds to three decimals, so 1.23456 becomes 1.235 and 2 becomes 2.000.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// Pads the index and its colon to six characters: 7 gives four spaces and "7:". The size test has
// to come before the subtraction, which is unsigned and would wrap to a huge count for an index of
// six digits or more.
std::string indexed(std::size_t k) {
    std::string text = std::to_string(k) + ":";
    return std::string(text.size() < 6 ? 6 - text.size() : 0, ' ') + text;
}

// `corners` decides how many entries of `vertices` are read, so it must match the keyword: 3 for
// triangles, 4 for quads.
void polygons(std::string& out, const char* keyword, const std::vector<assets::Polygon>& list,
              std::size_t corners) {
    // An empty list leaves out its heading too, so a count of 0 is not written for faces.
    if (list.empty()) return;
    out += std::string(keyword) + " " + std::to_string(list.size()) + "\n";
    for (std::size_t k = 0; k < list.size(); ++k) {
        out += indexed(k);
        for (std::size_t i = 0; i < corners; ++i) out += " " + std::to_string(list[k].vertices[i]);
        out += " " + std::to_string(list[k].colour) + " " + assets::fillName(list[k].fill) + "\n";
    }
    out += "\n";
}

// Same layout as polygons(), but an entry holds only its corner indices, with no colour or fill
// after them.
void texturePolygons(std::string& out, const char* keyword,
                     const std::vector<assets::TexturePolygon>& list, std::size_t corners) {
    if (list.empty()) return;
    out += std::string(keyword) + " " + std::to_string(list.size()) + "\n";
    for (std::size_t k = 0; k < list.size(); ++k) {
        out += indexed(k);
        for (std::size_t i = 0; i < corners; ++i) out += " " + std::to_string(list[k][i]);
        out += "\n";
    }
    out += "\n";
}

}  // namespace

std::string encode3do(const assets::Model& model) {
    std::string out =
        "3DO " + (model.version.empty() ? std::string("1.2") : model.version) + "\n\n";
    out += "3DONAME " + model.name + "\n";
    out += "OBJECTS " + std::to_string(model.objects.size()) + "\n";
    out += "VERTICES " + std::to_string(model.vertexCount()) + "\n";
    out += "POLYGONS " + std::to_string(model.polygonCount()) + "\n";
    out += "PALETTE " + model.palette + "\n\n";
    out += "TEXTURES " + std::to_string(model.textures.size()) + "\n";
    for (const std::string& t : model.textures) out += " TEXTURE: " + t + "\n";
    out += "\n";
    for (const assets::ModelObject& o : model.objects) {
        out += "#------------------------------------------------------------------\n";
        out += "OBJECT \"" + o.name + "\"\n";
        out += "TEXTURE " + std::to_string(o.texture) + "\n\n";
        // Unlike the face lists, this heading is written even when the object has no vertices.
        out += "VERTICES " + std::to_string(o.vertices.size()) + "\n";
        for (std::size_t k = 0; k < o.vertices.size(); ++k)
            out += indexed(k) + " " + number(o.vertices[k].x) + " " + number(o.vertices[k].y) +
                   " " + number(o.vertices[k].z) + "\n";
        out += "\n";
        polygons(out, "TRIANGLES", o.triangles, 3);
        polygons(out, "QUADS", o.quads, 4);
        if (!o.textureVertices.empty()) {
            out += "TEXTURE VERTICES " + std::to_string(o.textureVertices.size()) + "\n";
            for (std::size_t k = 0; k < o.textureVertices.size(); ++k)
                out += indexed(k) + " " + number(o.textureVertices[k].u) + " " +
                       number(o.textureVertices[k].v) + "\n";
            out += "\n";
        }
        texturePolygons(out, "TEXTURE TRIANGLES", o.textureTriangles, 3);
        texturePolygons(out, "TEXTURE QUADS", o.textureQuads, 4);
    }
    return out;
}

}  // namespace gob::encoders
