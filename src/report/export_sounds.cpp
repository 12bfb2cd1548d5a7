// export of sounds, tunes, models and paths: VOC as a WAV (and a JSON of its loops), GMD as a
// standard MIDI file, 3DO as Wavefront OBJ and MTL, VUE as a JSON of its paths.
#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "assets/bitmap.h"
#include "assets/model3d.h"
#include "assets/music.h"
#include "assets/path.h"
#include "assets/sound.h"
#include "report/export_kinds.h"
#include "report/report_text.h"
#include "report/wav_file.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;
using Files = std::vector<ExportedFile>;

// The bytes are copied as they stand, with no terminating zero, so the file is exactly as long as
// the string.
ExportedFile textFile(std::string suffix, const std::string& text) {
    return {std::move(suffix), std::vector<std::uint8_t>(text.begin(), text.end())};
}

ExportedFile jsonFile(std::string suffix, const Json& document) {
    return textFile(std::move(suffix), document.dump(2) + "\n");
}

// ---- VOC ----

Result<Files> exportVoc(const ExportInput& in) {
    Result<assets::Sound> decoded = assets::decodeVoc(in.bytes);
    if (!decoded) return decoded.error();
    const assets::Sound& s = *decoded;
    // A sound that decodes but holds no frames is refused here, before any WAV is built.
    if (s.frames() == 0) return Error{"VOC: no samples to write"};
    Result<std::vector<std::uint8_t>> wav = wavBytes(wavOf(s));
    if (!wav) return wav.error();
    Json loops = Json::array();
    // An endless loop has no number of plays, so "plays" is null for it; a reader of the JSON
    // should look at "endless" before using the number.
    for (const assets::SoundLoop& l : s.loops) {
        loops.push_back({{"start", l.start},
                         {"end", l.end},
                         {"count", l.count},
                         {"endless", l.endless()},
                         {"plays", l.endless() ? Json(nullptr) : Json(l.plays())}});
    }
    // "rate" is the rate as decoded and "wavRate" the same rate after snappedRate, so the two can
    // differ. This is built after the WAV has succeeded; a failure there returns neither file.
    const Json doc = {{"member", utf8Of(in.name)},
                      {"rate", s.rate},
                      {"wavRate", assets::snappedRate(s.rate)},
                      {"channels", s.channels},
                      {"format", assets::sampleFormatName(s.format)},
                      {"frames", s.frames()},
                      {"seconds", s.seconds()},
                      {"loops", std::move(loops)}};
    Files files;
    files.push_back({".wav", std::move(*wav)});
    files.push_back(jsonFile(".json", doc));
    return files;
}

// ---- GMD ----

Result<Files> exportGmd(const ExportInput& in) {
    Result<assets::Music> decoded = assets::decodeGmd(in.bytes);
    if (!decoded) return decoded.error();
    const std::size_t from = decoded->midiOffset;
    // The MIDI data is cut out of the input unchanged, and a stated length that runs past the end
    // is shortened: with 100 bytes, offset 20 and length 90, 80 bytes are written. The subtraction
    // is unsigned, so it relies on the decoder giving an offset no larger than the input.
    const std::size_t length = std::min<std::size_t>(decoded->midiLength, in.bytes.size() - from);
    Files files;
    files.push_back({".mid", std::vector<std::uint8_t>(in.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                       in.bytes.begin() + static_cast<std::ptrdiff_t>(from + length))});
    return files;
}

// ---- 3DO ----

std::string number(double v) {
    std::ostringstream out;
    // Nine significant digits are enough to bring a 32-bit float back exactly. The default stream
    // format also drops trailing zeros, so 0.5 stays "0.5".
    out.precision(9);
    out << v;
    return out.str();
}

// A material name: letters, digits and "_" only.
std::string materialName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // One character comes out for each byte that goes in, so different names can become equal:
        // "a-b" and "a.b" both give "a_b". Names that must stay distinct need something more, as
        // textureFile adds.
        name += plain ? c : '_';
    }
    return name;
}

struct TextureFile {
    std::string material;
    std::string png;            // the exported PNG beside the OBJ
    double width = 0, height = 0;  // 0 when the texture is not at hand
};

TextureFile textureFile(const ExportInput& in, const std::string& name, std::size_t index) {
    // The index keeps materials apart when their cleaned names are equal: "WALL.BMP" at index 2
    // gives "texture_2_WALL_BMP".
    TextureFile t{"texture_" + std::to_string(index) + "_" + materialName(name),
                  exportFileName(name, 0) + ".png", 0, 0};
    // A texture that can't be found, read or decoded doesn't fail the export. The early returns
    // keep the material and PNG name and leave the size 0, which exportModel takes as size
    // unknown.
    const std::optional<AssetSource::Found> found = in.source.find(name);
    if (!found) return t;
    Result<std::vector<std::uint8_t>> bytes = in.source.read(*found);
    if (!bytes) return t;
    Result<assets::Bitmap> bm = assets::decodeBitmap(*bytes);
    if (!bm || bm->frames.empty()) return t;
    // When the bitmap is marked as multiple, the material points at the PNG numbered 0, and the
    // size below is that of the same first frame.
    if (bm->multiple) t.png = exportFileName(name, 0) + ".0.png";
    t.width = bm->frames.front().picture.width;
    t.height = bm->frames.front().picture.height;
    return t;
}

Result<Files> exportModel(const ExportInput& in) {
    Result<assets::Model> decoded = assets::decode3do(in.bytes);
    if (!decoded) return decoded.error();
    const assets::Model& m = *decoded;
    std::vector<TextureFile> textures;
    // Textures that failed to load get an entry too, so positions here match m.textures and an
    // object's texture number can index either.
    for (std::size_t i = 0; i < m.textures.size(); ++i) textures.push_back(textureFile(in, m.textures[i], i));

    std::string obj = "# " + utf8Of(in.name) + ": " + utf8Of(m.name) +
                      ", Y up (the model's vertical axis negated)\nmtllib " +
                      std::string(in.fileName) + ".mtl\n";
    // Both sets fill while faces are written. The MTL then defines each used material once, in
    // ascending order, and leaves out unused ones.
    std::set<std::uint32_t> colours;
    std::set<std::size_t> usedTextures;
    // OBJ counts vertices from 1 and through the whole file, not per object, so these bases carry
    // over. If the first object has 8 vertices, vertex 0 of the second is written as 9.
    std::size_t vertexBase = 1, uvBase = 1;
    for (const assets::ModelObject& o : m.objects) {
        obj += "o " + materialName(o.name) + "\n";
        for (const assets::Vec3& v : o.vertices)
            obj += "v " + number(v.x) + " " + number(-v.y) + " " + number(v.z) + "\n";
        // A negative or out-of-range texture number means no texture, and the object's faces fall
        // back to palette colours.
        const bool hasTexture = o.texture >= 0 && static_cast<std::size_t>(o.texture) < textures.size();
        const TextureFile* tex = hasTexture ? &textures[static_cast<std::size_t>(o.texture)] : nullptr;
        for (const assets::Vec2& t : o.textureVertices) {
            double u = t.u, v = t.v;
            // OBJ wants coordinates as fractions of the picture, so texel 32 of a 64-wide texture
            // becomes 0.5. With the size unknown they are written undivided, which also avoids
            // dividing by zero.
            if (o.texelUnits && tex && tex->width > 0) {
                u /= tex->width;
                v /= tex->height;
            }
            obj += "vt " + number(u) + " " + number(v) + "\n";
        }
        // Starts empty for each object, so its first face always writes a usemtl line, even when
        // the material is the one the previous object ended with.
        std::string current;
        const auto face = [&](const assets::Polygon& p, std::size_t corners, const assets::TexturePolygon* uv) {
            // Both the object's texture and the polygon's fill must agree; otherwise the low byte
            // of the colour picks the material, so 0x1FF gives colour_255.
            const bool textured = tex && assets::textured(p.fill);
            std::string material;
            if (textured) {
                material = tex->material;
                usedTextures.insert(static_cast<std::size_t>(o.texture));
            } else {
                material = "colour_" + std::to_string(p.colour & 0xFF);
                colours.insert(p.colour & 0xFF);
            }
            if (material != current) {
                obj += "usemtl " + material + "\n";
                current = material;
            }
            obj += "f";
            for (std::size_t k = 0; k < corners; ++k) {
                obj += " " + std::to_string(vertexBase + p.vertices[k]);
                // The uv index is left out when the polygon has no texture entry. A textured Plane
                // face also goes without one but keeps the texture's material.
                if (textured && uv && p.fill != assets::Fill::Plane)
                    obj += "/" + std::to_string(uvBase + (*uv)[k]);
            }
            obj += "\n";
        };
        // Texture triangle k belongs to triangle k, and quads pair the same way. When the texture
        // list is shorter, the remaining faces get a null entry.
        for (std::size_t k = 0; k < o.triangles.size(); ++k)
            face(o.triangles[k], 3, k < o.textureTriangles.size() ? &o.textureTriangles[k] : nullptr);
        for (std::size_t k = 0; k < o.quads.size(); ++k)
            face(o.quads[k], 4, k < o.textureQuads.size() ? &o.textureQuads[k] : nullptr);
        // The bases move on only after the object's faces are written, because the face lambda
        // reads them by reference.
        vertexBase += o.vertices.size();
        uvBase += o.textureVertices.size();
    }
    std::string mtl = "# materials of " + utf8Of(in.name) + " (colours from " + in.palette.name + ")\n";
    for (const std::uint32_t c : colours) {
        // The index lies within 0 to 255 because the faces masked it before adding it to the set.
        const assets::Rgb& rgb = in.palette.colours[c];
        mtl += "newmtl colour_" + std::to_string(c) + "\nKd " + number(rgb.r / 255.0) + " " +
               number(rgb.g / 255.0) + " " + number(rgb.b / 255.0) + "\nKa 0 0 0\nillum 1\n";
    }
    for (const std::size_t t : usedTextures) {
        // White diffuse leaves the texture's own colours unchanged where a viewer multiplies the
        // two.
        mtl += "newmtl " + textures[t].material + "\nKd 1 1 1\nKa 0 0 0\nillum 1\nmap_Kd " +
               textures[t].png + "\n";
    }
    Files files;
    files.push_back(textFile(".obj", obj));
    files.push_back(textFile(".mtl", mtl));
    return files;
}

// ---- VUE ----

Json pointJson(const assets::EnginePoint& p) { return {{"x", p.x}, {"y", p.y}, {"z", p.z}}; }

Result<Files> exportVue(const ExportInput& in) {
    Result<assets::PathSet> decoded = assets::decodeVue(in.bytes);
    if (!decoded) return decoded.error();
    Json paths = Json::array();
    for (const assets::ObjectPath& path : decoded->paths) {
        Json keys = Json::array();
        for (const assets::Keyframe& k : path.keyframes) {
            // The matrix is written beside the scale and angles computed from the keyframe, so a
            // reader can use either form.
            keys.push_back({{"frame", k.frame},
                            {"line", k.line},
                            {"position", pointJson(k.position)},
                            {"matrix", k.matrix},
                            {"scale", k.scale()},
                            {"heading", k.heading()},
                            {"pitch", k.pitch()},
                            {"roll", k.roll()}});
        }
        paths.push_back({{"id", utf8Of(path.id)}, {"keyframes", std::move(keys)}});
    }
    // Camera keys go in an array of their own, which is still written, empty, when there are none.
    Json camera = Json::array();
    for (const assets::CameraKey& c : decoded->camera) {
        camera.push_back({{"frame", c.frame}, {"position", pointJson(c.position)}, {"target", pointJson(c.target)}});
    }
    const Json doc = {{"member", utf8Of(in.name)},
                      {"version", utf8Of(decoded->version)},
                      {"axes", "engine: X, Y vertical (the file's third number negated), Z"},
                      {"paths", std::move(paths)},
                      {"camera", std::move(camera)}};
    Files files;
    files.push_back(jsonFile(".json", doc));
    return files;
}

}  // namespace

// The exporters above are reached through this switch. Each decodes in.bytes first and passes a
// decoding error on unchanged, so the caller gets either the complete set of files or an error,
// never a part of it.
Result<Files> exportSound(ExportKind kind, const ExportInput& in) {
    switch (kind) {
        case ExportKind::Voc:
            return exportVoc(in);
        case ExportKind::Gmd:
            return exportGmd(in);
        case ExportKind::Model:
            return exportModel(in);
        case ExportKind::Vue:
            return exportVue(in);
        default:
            return Error{"not a sound"};
    }
}

}  // namespace gob::report
