// The facts of sounds (VOC), music (GMD), 3D models (3DO) and their paths (VUE).
#include <cmath>
#include <cstdio>

#include "assets/model3d.h"
#include "assets/music.h"
#include "assets/path.h"
#include "assets/sound.h"
#include "base/text.h"
#include "report/report_text.h"
#include "report/show_facts.h"

namespace gob::report {
namespace {

// Rounds to the given number of decimals, halves away from zero. With 2 decimals, 10989.0109 is
// scaled to 1098901.09, rounded to 1098901 and divided back to 10989.01.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(value * scale) / scale;
    // A small negative such as -0.001 at 2 decimals rounds to -0.0, which compares equal to 0.
    // Returning a plain 0.0 keeps a minus sign off a printed zero.
    return r == 0 ? 0.0 : r;
}

// Pads with leading zeros up to `digits` but does not cut: 0xD3 with 4 digits gives "0x00D3", and
// a longer value is written in full.
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Lists of blocks, chunks, tracks, objects and paths are given in full up to this many
// entries; beyond it, only how many more there are.
constexpr std::size_t MaxListed = 256;

// The list under `key`, and when `total` is more than it holds, how many are left out.
void putList(Facts& f, const std::string& key, Facts list, std::size_t total) {
    // The size is taken before the move empties the list. With 300 blocks, 256 of them listed, the
    // object gets "blocks" and "blocksNotListed" with 44; when all fit, the second key is left
    // out.
    const std::size_t listed = list.size();
    f[key] = std::move(list);
    if (total > listed) f[key + "NotListed"] = total - listed;
}

// Warnings are given in full, without the MaxListed cap. Each passes through utf8Of because the
// JSON library by default throws when it serialises text that is not valid UTF-8.
Facts warningsOf(const std::vector<std::string>& warnings) {
    // Starting from an array keeps an empty list as []; a default Facts would be null.
    Facts list = Facts::array();
    for (const std::string& w : warnings) list.push_back(utf8Of(w));
    return list;
}

// An ordered_json keeps keys in the order they are inserted, so the order of the assignments here
// is the order in which the facts are printed.
Facts vocFacts(const assets::Sound& s) {
    Facts f;
    f["kind"] = "sound";
    // The high byte is the major number and the low byte the minor, both in decimal: 0x010A gives
    // "1.10".
    f["version"] = std::to_string(s.version >> 8) + "." + std::to_string(s.version & 0xFF);
    f["rate"] = rounded(s.rate, 2);
    // Which field is nonzero tells where the rate came from. A time constant wins over a divisor,
    // and with both zero the rate is reported as given in Hz.
    if (s.timeConstant != 0) {
        f["rateFrom"] = "time constant " + hex(s.timeConstant, 4);
    } else if (s.rateDivisor != 0) {
        f["rateFrom"] = "divisor " + hex(s.rateDivisor, 2);
    } else {
        f["rateFrom"] = "rate in Hz";
    }
    f["nominalRate"] = assets::snappedRate(s.rate);
    f["sampleFormat"] = assets::sampleFormatName(s.format);
    f["channels"] = s.channels;
    f["frames"] = s.frames();
    f["duration"] = rounded(s.seconds(), 3);
    Facts blocks = Facts::array();
    for (const assets::SoundBlock& b : s.blocks) {
        // Stopping here only shortens the copy; putList still gets the full s.blocks.size(), from
        // which it works out how many were left out.
        if (blocks.size() == MaxListed) break;
        Facts block;
        block["offset"] = b.offset;
        block["type"] = assets::vocBlockName(b.type);
        block["size"] = b.size;
        // A block without frames gets neither key, so a "firstFrame" of 0 means the start of the
        // sound and not an absent value.
        if (b.frames > 0) {
            block["firstFrame"] = b.firstFrame;
            block["frames"] = b.frames;
        }
        // The type is held as a raw byte, hence the casts. Marker, text and count each belong to
        // one block type, and the other types omit the key instead of showing a meaningless
        // default.
        if (b.type == static_cast<std::uint8_t>(assets::VocBlock::Marker))
            block["marker"] = b.marker;
        if (b.type == static_cast<std::uint8_t>(assets::VocBlock::Text))
            block["text"] = utf8Of(b.text);
        if (b.type == static_cast<std::uint8_t>(assets::VocBlock::Repeat))
            block["count"] = b.repeatCount;
        blocks.push_back(std::move(block));
    }
    putList(f, "blocks", std::move(blocks), s.blocks.size());
    Facts loops = Facts::array();
    for (const assets::SoundLoop& l : s.loops) {
        if (loops.size() == MaxListed) break;
        Facts loop;
        loop["start"] = l.start;
        loop["end"] = l.end;
        loop["count"] = l.count;
        // An endless loop has no number of plays to interpret, so the note about the two readings
        // goes only with finite loops.
        if (l.endless()) {
            loop["plays"] = "endless";
        } else {
            loop["plays"] = l.plays();
            loop["reading"] = "the count as the total of plays (another reading: count + 1)";
        }
        loops.push_back(std::move(loop));
    }
    putList(f, "loops", std::move(loops), s.loops.size());
    f["warnings"] = warningsOf(s.warnings);
    return f;
}

Facts gmdFacts(const assets::Music& m) {
    Facts f;
    f["kind"] = "music";
    f["format"] = m.format;
    f["division"] = m.division;
    f["midiOffset"] = m.midiOffset;
    f["midiLength"] = m.midiLength;
    Facts chunks = Facts::array();
    for (std::size_t i = 0; i < m.chunks.size() && i < MaxListed; ++i) {
        const assets::MusicChunk& c = m.chunks[i];
        // The library turns a braced list of pairs that start with a string into an object, so
        // each chunk becomes {"id", "offset", "length"} and not an array of arrays.
        chunks.push_back({{"id", utf8Of(c.id)}, {"offset", c.offset}, {"length", c.length}});
    }
    putList(f, "chunks", std::move(chunks), m.chunks.size());
    Facts tracks = Facts::array();
    for (std::size_t i = 0; i < m.tracks.size() && i < MaxListed; ++i) {
        const assets::MusicTrack& t = m.tracks[i];
        Facts track;
        // Tracks are numbered from 1 in the output, while the index starts at 0.
        track["track"] = i + 1;
        track["offset"] = t.offset;
        track["length"] = t.length;
        track["events"] = t.events;
        track["notes"] = t.notes;
        track["ticks"] = t.ticks;
        track["duration"] = rounded(t.seconds, 3);
        track["sysex"] = t.sysex;
        Facts commands = Facts::array();
        for (const std::string& c : t.commands) commands.push_back(utf8Of(c));
        track["commands"] = std::move(commands);
        tracks.push_back(std::move(track));
    }
    putList(f, "tracks", std::move(tracks), m.tracks.size());
    f["warnings"] = warningsOf(m.warnings);
    return f;
}

// Tallies triangles and quads together by fill and lists the nonzero tallies in enum order: 12
// polygons of fill 0 and 3 of fill 2 give "12 <name> 3 <name>". An object without polygons gives
// "none".
std::string fillsOf(const assets::ModelObject& o) {
    // The fill is used directly as an index, so its enum values must stay below 6; a new fill
    // needs a larger array.
    std::array<std::uint32_t, 6> counts{};
    for (const assets::Polygon& p : o.triangles) ++counts[static_cast<std::size_t>(p.fill)];
    for (const assets::Polygon& p : o.quads) ++counts[static_cast<std::size_t>(p.fill)];
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        if (!text.empty()) text += " ";
        text += std::to_string(counts[i]) + " " + assets::fillName(static_cast<assets::Fill>(i));
    }
    return text.empty() ? "none" : text;
}

Facts modelFacts(const assets::Model& m) {
    Facts f;
    f["kind"] = "3D model";
    f["version"] = utf8Of(m.version);
    f["name"] = utf8Of(m.name);
    f["palette"] = utf8Of(m.palette);
    f["vertices"] = m.vertexCount();
    f["polygons"] = m.polygonCount();
    Facts textures = Facts::array();
    for (const std::string& t : m.textures) textures.push_back(utf8Of(t));
    f["textures"] = std::move(textures);
    Facts objects = Facts::array();
    for (const assets::ModelObject& o : m.objects) {
        if (objects.size() == MaxListed) break;
        Facts object;
        object["name"] = utf8Of(o.name);
        // A negative index means no texture. Any other value goes straight into m.textures, so it
        // must lie within that list.
        object["texture"] = o.texture < 0 ? std::string("none")
                                          : utf8Of(m.textures[static_cast<std::size_t>(o.texture)]);
        object["vertices"] = o.vertices.size();
        object["triangles"] = o.triangles.size();
        object["quads"] = o.quads.size();
        object["fills"] = fillsOf(o);
        object["textureVertices"] = o.textureVertices.size();
        // The key appears only for texel units; its absence is how the other case is shown.
        if (o.texelUnits) object["textureUnits"] = "texels";
        objects.push_back(std::move(object));
    }
    putList(f, "objects", std::move(objects), m.objects.size());
    f["warnings"] = warningsOf(m.warnings);
    return f;
}

Facts placeOf(const assets::EnginePoint& p) {
    return {{"x", rounded(p.x, 3)}, {"y", rounded(p.y, 3)}, {"z", rounded(p.z, 3)}};
}

// Adds the angles and the scale to the object from placeOf, so x, y and z come first in the
// output. Angles keep 2 decimals, position and scale 3.
Facts poseOf(const assets::Keyframe& k) {
    Facts pose = placeOf(k.position);
    pose["heading"] = rounded(k.heading(), 2);
    pose["pitch"] = rounded(k.pitch(), 2);
    pose["roll"] = rounded(k.roll(), 2);
    pose["scale"] = rounded(k.scale(), 3);
    return pose;
}

// The ids are listed on their own first, then each path with its first and last keyframes. Both
// lists have the same cap and total, so they leave out the same paths.
Facts vueFacts(const assets::PathSet& s) {
    Facts f;
    f["kind"] = "paths";
    f["version"] = utf8Of(s.version);
    Facts ids = Facts::array();
    for (std::size_t i = 0; i < s.paths.size() && i < MaxListed; ++i)
        ids.push_back(utf8Of(s.paths[i].id));
    putList(f, "ids", std::move(ids), s.paths.size());
    Facts paths = Facts::array();
    for (const assets::ObjectPath& p : s.paths) {
        if (paths.size() == MaxListed) break;
        Facts path;
        path["id"] = utf8Of(p.id);
        path["keyframes"] = p.keyframes.size();
        // Needs at least one keyframe in every path, since front() and back() are undefined on an
        // empty vector. With a single keyframe, start and end are the same pose.
        path["firstLine"] = p.keyframes.front().line;
        path["start"] = poseOf(p.keyframes.front());
        path["end"] = poseOf(p.keyframes.back());
        paths.push_back(std::move(path));
    }
    putList(f, "paths", std::move(paths), s.paths.size());
    // Without camera keyframes the whole "camera" key is omitted, which also keeps front() and
    // back() off an empty list.
    if (!s.camera.empty()) {
        Facts camera;
        camera["keyframes"] = s.camera.size();
        camera["start"] = placeOf(s.camera.front().position);
        camera["startTarget"] = placeOf(s.camera.front().target);
        camera["end"] = placeOf(s.camera.back().position);
        camera["endTarget"] = placeOf(s.camera.back().target);
        f["camera"] = std::move(camera);
    }
    f["warnings"] = warningsOf(s.warnings);
    return f;
}

// Joins a decoder's result to the function that describes it: an error passes through unchanged,
// and `make` runs only on a decoded value. That value dies on return, so the facts must hold their
// own copies of its strings.
template <class T, class Make>
Result<Facts> factsOf(Result<T> decoded, Make&& make) {
    if (!decoded) return decoded.error();
    return make(*decoded);
}

// The part after the last dot: "A.B.VOC" gives "VOC", and a name without a dot or ending in one
// gives an empty view. The result points into `name`.
std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

}  // namespace

// The extension alone picks the decoder; the bytes are not examined to guess a type. A new format
// needs a line here and a function that turns its decoded form into Facts.
Result<Facts> soundFacts(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::string_view extension = extensionOf(name);
    if (equalsUpper(extension, "VOC")) return factsOf(assets::decodeVoc(bytes), vocFacts);
    if (equalsUpper(extension, "GMD")) return factsOf(assets::decodeGmd(bytes), gmdFacts);
    if (equalsUpper(extension, "3DO")) return factsOf(assets::decode3do(bytes), modelFacts);
    if (equalsUpper(extension, "VUE")) return factsOf(assets::decodeVue(bytes), vueFacts);
    return Error{"no decoder for members of type " + std::string(extension)};
}

}  // namespace gob::report
