/*
 * Reads the text of a 3DO model into a Model. ModelReader::read checks the opening words, then
 * hands each keyword to header, which deals with the model-wide entries and passes the rest to
 * objectPart. Numbered lists go through entries, which calls a small reader for each line. An
 * object is checked as a whole by finishObject, once the next OBJECT or the end of the text shows
 * that its lists are complete. Broken structure ends the reading with an Error, while odd but
 * readable content only adds a warning.
 */
#include "assets/model3d.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "assets/text_tokens.h"
#include "assets/warning_list.h"

namespace gob::assets {
namespace {

// A single texture coordinate above this, u or v, sets the object's texelUnits: 1.0 does not, 64
// does.
constexpr double TexelThreshold = 1.5;

// fillName indexes this table by the value of the enum, so the rows must stand in the order of
// Fill.
constexpr std::array<std::pair<std::string_view, Fill>, 6> FillWords{{
    {"FLAT", Fill::Flat},
    {"GOURAUD", Fill::Gouraud},
    {"VERTEX", Fill::Vertex},
    {"TEXTURE", Fill::Texture},
    {"GOURTEX", Fill::GourTex},
    {"PLANE", Fill::Plane},
}};

Error failure(const std::string& what) {
    return Error{"3DO: " + what};
}

std::string lineOf(const Token& t) {
    return "line " + std::to_string(t.line);
}

// An entry's index, "k:".
bool isIndex(const Token& t) {
    // "12:" is an index; a lone ":", a quoted "12:" and "TEXTURE:" are not.
    if (t.quoted || t.text.size() < 2 || t.text.back() != ':') return false;
    for (const char c : t.text.substr(0, t.text.size() - 1))
        if (c < '0' || c > '9') return false;
    return true;
}

// The state of one decode. It serves a single read(), which moves the model out at the end; the
// totals are not reset.
class ModelReader {
  public:
    explicit ModelReader(std::span<const std::uint8_t> bytes)
        : tokens_(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {}

    Result<Model> read();

  private:
    std::optional<Error> next(Token& t, std::string_view what);
    std::optional<Error> count(std::uint32_t& n, std::string_view keyword);
    std::optional<Error> header(const Token& keyword);
    std::optional<Error> objectPart(const Token& keyword);
    std::optional<Error> textures(std::uint32_t n, const Token& keyword);
    template <class Entry, class ReadOne>
    std::optional<Error> entries(std::uint32_t n, const Token& keyword, std::string_view name,
                                 std::vector<Entry>& into, ReadOne&& readOne);
    std::optional<Error> real(double& value);
    std::optional<Error> whole(std::uint32_t& value);
    std::optional<Error> polygon(Polygon& p, std::size_t corners);
    std::optional<Error> finishObject();
    // The object being filled is the last one of the list. The pointer is good only until the next
    // OBJECT is appended, as that may move the objects.
    ModelObject* object() { return model_.objects.empty() ? nullptr : &model_.objects.back(); }

    Tokens tokens_;
    Model model_;
    // Bound to the list inside model_, so model_ has to be declared before it.
    WarningList warn_{model_.warnings};
    // Sums of the counts announced by the vertex and polygon lists of all objects. A repeated list
    // replaces the earlier one but is counted again, so these can exceed vertexCount() and
    // polygonCount().
    std::uint32_t vertexTotal_ = 0, polygonTotal_ = 0;
    std::uint32_t entryLine_ = 0;  // an entry's values are all on the line of its index
};

// For places where a token must follow. The tokenizer's own error takes precedence over the
// message that the text ended too soon.
std::optional<Error> ModelReader::next(Token& t, std::string_view what) {
    if (!tokens_.next(t)) {
        if (tokens_.error()) return failure(*tokens_.error());
        return failure("ends where " + std::string(what) + " should follow");
    }
    return std::nullopt;
}

std::optional<Error> ModelReader::count(std::uint32_t& n, std::string_view keyword) {
    Token t;
    if (std::optional<Error> e = next(t, "the count of " + std::string(keyword))) return e;
    const std::optional<std::uint32_t> value = numberIn<std::uint32_t>(t.text);
    if (!value)
        return failure(lineOf(t) + ": " + std::string(keyword) + " is not followed by a count");
    // Tested before any list is built, since entries reserves room for the whole count at once.
    if (*value > MaxModelElements)
        return failure(lineOf(t) + ": " + std::string(keyword) + " " + std::to_string(*value) +
                       " is more than " + std::to_string(MaxModelElements));
    n = *value;
    return std::nullopt;
}

std::optional<Error> ModelReader::real(double& value) {
    Token t;
    if (std::optional<Error> e = next(t, "a coordinate")) return e;
    if (t.line != entryLine_)
        return failure("line " + std::to_string(entryLine_) + ": too few values");
    const std::optional<double> v = numberIn<double>(t.text);
    if (!v) return failure(lineOf(t) + ": a coordinate is not a number");
    value = *v;
    return std::nullopt;
}

// As real, for indices and colours. Whether an index lies within its list is left to finishObject.
std::optional<Error> ModelReader::whole(std::uint32_t& value) {
    Token t;
    if (std::optional<Error> e = next(t, "an index")) return e;
    if (t.line != entryLine_)
        return failure("line " + std::to_string(entryLine_) + ": too few values");
    const std::optional<std::uint32_t> v = numberIn<std::uint32_t>(t.text);
    if (!v) return failure(lineOf(t) + ": an index or colour is not a whole number");
    value = *v;
    return std::nullopt;
}

// Reads the corners, the colour and the fill word, in that order and all from one line. For a
// triangle the fourth vertex is not touched.
std::optional<Error> ModelReader::polygon(Polygon& p, std::size_t corners) {
    for (std::size_t i = 0; i < corners; ++i)
        if (std::optional<Error> e = whole(p.vertices[i])) return e;
    if (std::optional<Error> e = whole(p.colour)) return e;
    Token fill;
    if (std::optional<Error> e = next(fill, "a fill")) return e;
    if (fill.line != entryLine_)
        return failure("line " + std::to_string(entryLine_) + ": a polygon without its fill");
    for (const auto& [word, kind] : FillWords) {
        if (equalsUpperWord(fill.text, word)) {
            p.fill = kind;
            return std::nullopt;
        }
    }
    // An unknown word is no error. FLAT is a fill without texture, so such a polygon needs no
    // matching texture polygon in finishObject.
    warn_.add(lineOf(fill) + ": unknown fill " + wordInMessage(fill.text) + ", read as FLAT");
    p.fill = Fill::Flat;
    return std::nullopt;
}

// Reads a list of exactly n lines of the form "k: values" and replaces what the list held. The
// number k only marks the start of an entry: it is not compared with the position, so entries are
// numbered in the order they appear.
template <class Entry, class ReadOne>
std::optional<Error> ModelReader::entries(std::uint32_t n, const Token& keyword,
                                          std::string_view name, std::vector<Entry>& into,
                                          ReadOne&& readOne) {
    into.clear();
    into.reserve(n);
    Token t;
    // Peeking leaves the first token that is no index, normally the next keyword, for the loop in
    // read(). A surplus value such as a fourth coordinate also stops the loop, and then shows up
    // as a short list or as an unexpected word.
    while (tokens_.peek(t) && isIndex(t)) {
        tokens_.next(t);
        // Has to be set before readOne runs, as real, whole and polygon compare the line of every
        // token with it.
        entryLine_ = t.line;
        // One entry too many is refused before its values are read: with 8 declared, the ninth
        // index is the error.
        if (into.size() == n)
            return failure(lineOf(keyword) + ": " + std::string(name) + " " + std::to_string(n) +
                           " declared, more lines follow (line " + std::to_string(t.line) + ")");
        Entry entry{};
        if (std::optional<Error> e = readOne(entry)) return e;
        into.push_back(entry);
    }
    // peek also fails on a tokenizer error, which would otherwise be reported as a wrong count.
    if (tokens_.error()) return failure(*tokens_.error());
    if (into.size() != n)
        return failure(lineOf(keyword) + ": " + std::string(name) + " " + std::to_string(n) +
                       " declared, " + std::to_string(into.size()) + " follow");
    return std::nullopt;
}

// Reads the model's texture table. Its lines start with "TEXTURE:" and carry no index, so entries
// cannot read them; the colon keeps them apart from the TEXTURE keyword of an object. As there,
// the number of lines must equal the count.
std::optional<Error> ModelReader::textures(std::uint32_t n, const Token& keyword) {
    model_.textures.clear();
    Token t;
    while (tokens_.peek(t) && equalsUpperWord(t.text, "TEXTURE:")) {
        tokens_.next(t);
        Token name;
        if (std::optional<Error> e = next(name, "a texture name")) return e;
        if (model_.textures.size() == n)
            return failure(lineOf(keyword) + ": TEXTURES " + std::to_string(n) +
                           " declared, more lines follow (line " + std::to_string(t.line) + ")");
        model_.textures.emplace_back(name.text);
    }
    if (model_.textures.size() != n)
        return failure(lineOf(keyword) + ": TEXTURES " + std::to_string(n) + " declared, " +
                       std::to_string(model_.textures.size()) + " follow");
    return std::nullopt;
}

std::optional<Error> ModelReader::header(const Token& k) {
    Token t;
    if (equalsUpperWord(k.text, "3DONAME")) {
        if (std::optional<Error> e = next(t, "the model's name")) return e;
        model_.name = std::string(t.text);
    } else if (equalsUpperWord(k.text, "PALETTE")) {
        if (std::optional<Error> e = next(t, "the palette's name")) return e;
        model_.palette = std::string(t.text);
    } else if (equalsUpperWord(k.text, "OBJECTS")) {
        return count(model_.declaredObjects, "OBJECTS");
    } else if (equalsUpperWord(k.text, "POLYGONS")) {
        return count(model_.declaredPolygons, "POLYGONS");
    } else if (equalsUpperWord(k.text, "VERTICES") && !object()) {
        // Before the first OBJECT this word gives the total for the model. After it the test fails
        // and the word falls through to objectPart, where it starts a vertex list.
        return count(model_.declaredVertices, "VERTICES");
    } else if (equalsUpperWord(k.text, "TEXTURES")) {
        std::uint32_t n = 0;
        if (std::optional<Error> e = count(n, "TEXTURES")) return e;
        return textures(n, k);
    } else if (equalsUpperWord(k.text, "OBJECT")) {
        // Has to run before emplace_back, while object() still returns the object that is now
        // complete.
        if (std::optional<Error> e = finishObject()) return e;
        if (std::optional<Error> e = next(t, "the object's name")) return e;
        if (!t.quoted) return failure(lineOf(t) + ": the object's name is not in quotes");
        model_.objects.emplace_back();
        model_.objects.back().name = std::string(t.text);
    } else {
        return objectPart(k);
    }
    return std::nullopt;
}

// Handles the words that belong to an object. TEXTURE has two uses, told apart by the token after
// it: VERTICES, TRIANGLES or QUADS start a list, anything else must be the index of the object's
// texture.
std::optional<Error> ModelReader::objectPart(const Token& k) {
    ModelObject* o = object();
    const bool known = equalsUpperWord(k.text, "TEXTURE") || equalsUpperWord(k.text, "VERTICES") ||
                       equalsUpperWord(k.text, "TRIANGLES") || equalsUpperWord(k.text, "QUADS");
    // Tested before the check for an object, so that an unknown word is reported as such even
    // ahead of the first OBJECT.
    if (!known) return failure(lineOf(k) + ": unexpected word " + wordInMessage(k.text));
    if (!o) return failure(lineOf(k) + ": " + std::string(k.text) + " before the first OBJECT");
    std::uint32_t n = 0;
    if (equalsUpperWord(k.text, "TEXTURE")) {
        Token t;
        if (std::optional<Error> e = next(t, "a texture index or list")) return e;
        if (equalsUpperWord(t.text, "VERTICES")) {
            if (std::optional<Error> e = count(n, "TEXTURE VERTICES")) return e;
            return entries(n, t, "TEXTURE VERTICES", o->textureVertices,
                           [&](Vec2& v) -> std::optional<Error> {
                               if (std::optional<Error> e = real(v.u)) return e;
                               return real(v.v);
                           });
        }
        const bool triangles = equalsUpperWord(t.text, "TRIANGLES");
        if (triangles || equalsUpperWord(t.text, "QUADS")) {
            const std::string_view name = triangles ? "TEXTURE TRIANGLES" : "TEXTURE QUADS";
            if (std::optional<Error> e = count(n, name)) return e;
            const std::size_t corners = triangles ? 3 : 4;
            return entries(n, t, name, triangles ? o->textureTriangles : o->textureQuads,
                           [&](TexturePolygon& p) -> std::optional<Error> {
                               for (std::size_t i = 0; i < corners; ++i)
                                   if (std::optional<Error> e = whole(p[i])) return e;
                               return std::nullopt;
                           });
        }
        const std::optional<std::int32_t> index = numberIn<std::int32_t>(t.text);
        // -1 is let through here, and finishObject accepts it as well.
        if (!index || *index < -1)
            return failure(lineOf(t) + ": TEXTURE is followed by neither an index nor a list");
        o->texture = *index;
        return std::nullopt;
    }
    const bool vertices = equalsUpperWord(k.text, "VERTICES");
    if (std::optional<Error> e = count(n, k.text)) return e;
    if (vertices) {
        // Written as a subtraction so that nothing can overflow. The total never exceeds the
        // maximum, so the difference cannot go below zero: with room for 10 more vertices, a list
        // of 11 is refused.
        if (n > MaxModelElements - vertexTotal_)
            return failure(lineOf(k) + ": more than " + std::to_string(MaxModelElements) +
                           " vertices");
        vertexTotal_ += n;
        return entries(n, k, "VERTICES", o->vertices, [&](Vec3& v) -> std::optional<Error> {
            if (std::optional<Error> e = real(v.x)) return e;
            if (std::optional<Error> e = real(v.y)) return e;
            return real(v.z);
        });
    }
    // Triangles and quads of all objects share one allowance.
    if (n > MaxModelElements - polygonTotal_)
        return failure(lineOf(k) + ": more than " + std::to_string(MaxModelElements) + " polygons");
    polygonTotal_ += n;
    const bool triangles = equalsUpperWord(k.text, "TRIANGLES");
    return entries(n, k, triangles ? "TRIANGLES" : "QUADS", triangles ? o->triangles : o->quads,
                   [&](Polygon& p) { return polygon(p, triangles ? 3 : 4); });
}

// An object's indices checked once all its lists are read.
std::optional<Error> ModelReader::finishObject() {
    // The lists of an object may come in any order, and may refer to one another, so nothing is
    // checked until all of them are in. With no object yet there is nothing to do, which is the
    // case at the first OBJECT.
    ModelObject* o = object();
    if (!o) return std::nullopt;
    const std::string name = "object \"" + wordInMessage(o->name) + "\": ";
    // The size is cast to a signed type because texture may be -1; in an unsigned comparison -1
    // would become a huge number and be refused. The texture table must have been read by this
    // point.
    if (o->texture >= static_cast<std::int64_t>(model_.textures.size()))
        return failure(name + "texture " + std::to_string(o->texture) + " of a table of " +
                       std::to_string(model_.textures.size()));
    // Polygons and texture polygons are paired by position: triangle 5 uses texture triangle 5. A
    // textured polygon without a partner is an error, while surplus texture polygons are allowed,
    // though their indices are checked too.
    const auto check = [&](const std::vector<Polygon>& list, const std::vector<TexturePolygon>& tex,
                           std::size_t corners, std::string_view kind) -> std::optional<Error> {
        for (std::size_t k = 0; k < list.size(); ++k) {
            for (std::size_t i = 0; i < corners; ++i)
                if (list[k].vertices[i] >= o->vertices.size())
                    return failure(name + std::string(kind) + " " + std::to_string(k) +
                                   " names vertex " + std::to_string(list[k].vertices[i]) + " of " +
                                   std::to_string(o->vertices.size()));
            if (textured(list[k].fill) && k >= tex.size())
                return failure(name + std::string(kind) + " " + std::to_string(k) + " is " +
                               fillName(list[k].fill) + " but has no texture " + std::string(kind));
        }
        for (std::size_t k = 0; k < tex.size(); ++k)
            for (std::size_t i = 0; i < corners; ++i)
                if (tex[k][i] >= o->textureVertices.size())
                    return failure(name + "texture " + std::string(kind) + " " + std::to_string(k) +
                                   " names texture vertex " + std::to_string(tex[k][i]) + " of " +
                                   std::to_string(o->textureVertices.size()));
        return std::nullopt;
    };
    if (std::optional<Error> e = check(o->triangles, o->textureTriangles, 3, "triangle")) return e;
    if (std::optional<Error> e = check(o->quads, o->textureQuads, 4, "quad")) return e;
    // One coordinate over the threshold marks the whole object, not just the polygon that uses it.
    for (const Vec2& v : o->textureVertices)
        if (v.u > TexelThreshold || v.v > TexelThreshold) o->texelUnits = true;
    return std::nullopt;
}

// Drives the reading from the first word to the last check. Totals that disagree with what was
// read only give warnings, whereas a list that disagrees with its own count has already failed in
// entries or textures.
Result<Model> ModelReader::read() {
    Token t;
    if (!tokens_.next(t) || !equalsUpperWord(t.text, "3DO")) {
        if (tokens_.error()) return failure(*tokens_.error());
        return failure("does not begin with the word 3DO");
    }
    if (std::optional<Error> e = next(t, "the version")) return *e;
    model_.version = std::string(t.text);
    if (t.text != "1.2" && t.text != "1.20" && t.text != "1.30")
        warn_.add("version " + model_.version + " is none of 1.2, 1.20 and 1.30");
    while (tokens_.next(t))
        if (std::optional<Error> e = header(t)) return *e;
    // The loop ends both at the end of the text and on a tokenizer error, and only this test tells
    // them apart.
    if (tokens_.error()) return failure(*tokens_.error());
    // No OBJECT follows the last object, so it is checked here.
    if (std::optional<Error> e = finishObject()) return *e;
    if (model_.declaredObjects != model_.objects.size())
        warn_.add("OBJECTS declares " + std::to_string(model_.declaredObjects) +
                  ", the model has " + std::to_string(model_.objects.size()));
    if (model_.declaredVertices != model_.vertexCount())
        warn_.add("VERTICES declares " + std::to_string(model_.declaredVertices) +
                  ", the objects have " + std::to_string(model_.vertexCount()));
    if (model_.declaredPolygons != model_.polygonCount())
        warn_.add("POLYGONS declares " + std::to_string(model_.declaredPolygons) +
                  ", the objects have " + std::to_string(model_.polygonCount()));
    // Comes before the move below, while model_ still owns the list that warn_ is bound to.
    warn_.finish();
    // model_ is a member, so without the move the whole model would be copied into the result.
    return std::move(model_);
}

}  // namespace

const char* fillName(Fill fill) {
    // The words are string literals, so data() is zero-terminated and may be used as a C string.
    return FillWords[static_cast<std::size_t>(fill)].first.data();
}

// Decides which polygons need a texture polygon in finishObject; PLANE counts among them.
bool textured(Fill fill) {
    return fill == Fill::Texture || fill == Fill::GourTex || fill == Fill::Plane;
}

std::uint32_t Model::vertexCount() const {
    std::uint32_t n = 0;
    for (const ModelObject& o : objects) n += static_cast<std::uint32_t>(o.vertices.size());
    return n;
}

// Counts what the objects hold now, for comparison with the declared total; polygonTotal_ would
// not do, as it also counts lists that were replaced.
std::uint32_t Model::polygonCount() const {
    std::uint32_t n = 0;
    for (const ModelObject& o : objects)
        n += static_cast<std::uint32_t>(o.triangles.size() + o.quads.size());
    return n;
}

Result<Model> decode3do(std::span<const std::uint8_t> bytes) {
    return ModelReader(bytes).read();
}

}  // namespace gob::assets
