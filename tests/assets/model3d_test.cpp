// 3DO: the worked example, a round trip through our writer, one malformed model per
// refusal and the lenient readings.
#include "assets/model3d.h"

#include <gtest/gtest.h>

#include "assets/hex_bytes.h"
#include "encoders/model3d_encoder.h"

namespace gob::test {
namespace {

using assets::decode3do;
using assets::Fill;

constexpr std::string_view Example = R"(3DO 1.2
3DONAME tri
OBJECTS 1
VERTICES 3
POLYGONS 1
PALETTE X.PAL
TEXTURES 1
 TEXTURE: WALL.BM
OBJECT "tri"
TEXTURE 0
VERTICES 3
 0: 0.0 0.0 0.0
 1: 1.0 0.0 0.0
 2: 0.0 1.0 0.0
TRIANGLES 1
 0: 0 1 2 32 TEXTURE
TEXTURE VERTICES 3
 0: 0.0 0.0
 1: 1.0 0.0
 2: 0.0 1.0
TEXTURE TRIANGLES 1
 0: 0 1 2
)";

Result<assets::Model> decodeText(std::string_view text) {
    return decode3do(textBytes(text));
}

TEST(Model3do, WorkedExampleIsOneTexturedTriangle) {
    const Result<assets::Model> m = decodeText(Example);
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->version, "1.2");
    EXPECT_EQ(m->name, "tri");
    EXPECT_EQ(m->palette, "X.PAL");
    EXPECT_EQ(m->textures, (std::vector<std::string>{"WALL.BM"}));
    ASSERT_EQ(m->objects.size(), 1u);
    const assets::ModelObject& o = m->objects[0];
    EXPECT_EQ(o.name, "tri");
    EXPECT_EQ(o.texture, 0);
    EXPECT_EQ(o.vertices, (std::vector<assets::Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    ASSERT_EQ(o.triangles.size(), 1u);
    // A polygon has four vertex slots; a triangle leaves the fourth at 0, as do the texture
    // triangles below.
    EXPECT_EQ(o.triangles[0], (assets::Polygon{{0, 1, 2, 0}, 32, Fill::Texture}));
    EXPECT_EQ(o.textureVertices.size(), 3u);
    EXPECT_EQ(o.textureTriangles, (std::vector<assets::TexturePolygon>{{0, 1, 2, 0}}));
    // The texture coordinates stop at 1 here; in the round trip they reach 64 and texelUnits is
    // true.
    EXPECT_FALSE(o.texelUnits);
    EXPECT_TRUE(m->warnings.empty());
}

// Objects are compared for equality, so the coordinates must survive being written as text. They
// are multiples of 1/8, which short decimals and binary floating point both hold exactly.
TEST(Model3do, RoundTripOfEveryFillAndList) {
    assets::Model m;
    m.name = "both";
    m.palette = "SECBASE.PAL";
    m.textures = {"A.BM", "B.BM"};
    assets::ModelObject box;
    // The blank in the name makes sure that a quoted name is read up to its closing quote, not up
    // to the next space.
    box.name = "box lid";
    box.texture = 1;
    box.vertices = {{-1.5, 0, 2}, {1.5, 0, 2}, {1.5, -3.25, 2}, {-1.5, -3.25, 2}, {0, -4, 0}};
    // The two quads and four triangles of this object use six different fills between them.
    box.quads = {{{0, 1, 2, 3}, 8, Fill::GourTex}, {{3, 2, 1, 0}, 9, Fill::Plane}};
    box.triangles = {{{0, 1, 4, 0}, 1, Fill::Flat},
                     {{1, 2, 4, 0}, 2, Fill::Gouraud},
                     {{2, 3, 4, 0}, 3, Fill::Vertex},
                     {{3, 0, 4, 0}, 4, Fill::Texture}};
    box.textureVertices = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    box.textureQuads = {{0, 1, 2, 3}, {0, 1, 2, 3}};
    // Texture polygons pair with polygons by position, so there are four entries although just the
    // last triangle is Fill::Texture. A textured triangle without its partner is refused, as the
    // malformed cases show.
    box.textureTriangles = {{0, 1, 2, 0}, {0, 1, 2, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}};
    box.texelUnits = true;
    assets::ModelObject plain;
    plain.name = "plain";
    plain.vertices = {{0, 0, 0}, {0.125, 0, 0}, {0, 0.125, 0}};
    plain.triangles = {{{0, 1, 2, 0}, 15, Fill::Flat}};
    m.objects = {box, plain};

    const Result<assets::Model> back = decode3do(textBytes(encoders::encode3do(m)));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->objects, m.objects);
    EXPECT_EQ(back->textures, m.textures);
    // The model built above sets no totals, so these come from the written text: 5 + 3 vertices,
    // and 2 quads + 4 triangles + 1 triangle.
    EXPECT_EQ(back->declaredVertices, 8u);
    EXPECT_EQ(back->declaredPolygons, 7u);
    EXPECT_TRUE(back->warnings.empty());
}

// The example with one text replaced.
std::string edited(std::string_view from, std::string_view to) {
    std::string text(Example);
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(Model3do, MalformedModelsAreRefusedSayingWhy) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"magic", edited("3DO 1.2", "3D0 1.2"), "3DO: does not begin with the word 3DO"},
        {"vertex count", edited(" 2: 0.0 1.0 0.0\n", ""), "line 11: VERTICES 3 declared, 2 follow"},
        {"too many lines", edited("TRIANGLES 1\n", "TRIANGLES 0\n"),
         "line 15: TRIANGLES 0 declared, more lines follow (line 16)"},
        {"texture list",
         edited("TEXTURES 1\n TEXTURE: WALL.BM\n", "TEXTURES 2\n TEXTURE: WALL.BM\n"),
         "line 7: TEXTURES 2 declared, 1 follow"},
        {"textured without", edited("TEXTURE TRIANGLES 1\n 0: 0 1 2\n", ""),
         "object \"tri\": triangle 0 is TEXTURE but has no texture triangle"},
        {"vertex index", edited(" 0: 0 1 2 32", " 0: 0 1 3 32"),
         "object \"tri\": triangle 0 names vertex 3 of 3"},
        {"texture vertex index",
         edited("TEXTURE TRIANGLES 1\n 0: 0 1 2", "TEXTURE TRIANGLES 1\n 0: 0 1 5"),
         "texture triangle 0 names texture vertex 5 of 3"},
        {"texture index", edited("TEXTURE 0\n", "TEXTURE 1\n"),
         "object \"tri\": texture 1 of a table of 1"},
        {"coordinate", edited("1: 1.0 0.0 0.0", "1: 1.0 zero 0.0"),
         "line 13: a coordinate is not a number"},
        {"limit", edited("VERTICES 3\n 0:", "VERTICES 70000\n 0:"),
         "line 11: VERTICES 70000 is more than 65535"},
        {"quote", edited("OBJECT \"tri\"", "OBJECT \"tri"), "line 9: a quote is not closed"},
        {"unquoted name", edited("OBJECT \"tri\"", "OBJECT tri"),
         "line 9: the object's name is not in quotes"},
        {"before object", edited("OBJECT \"tri\"\n", ""),
         "line 9: TEXTURE before the first OBJECT"},
        {"stray word", edited("TEXTURE 0\n", "TEXTURE 0\nSHININESS 3\n"),
         "line 11: unexpected word SHININESS"},
        {"no fill", edited(" 0: 0 1 2 32 TEXTURE\n", " 0: 0 1 2 32\n"),
         "line 16: a polygon without its fill"},
    };
    for (const Case& c : cases) {
        const Result<assets::Model> m = decodeText(c.text);
        ASSERT_FALSE(m) << c.name;
        // The expected text may be a fragment, so a case can leave out what the decoder puts
        // around it, such as the object's name.
        EXPECT_NE(m.error().message.find(c.message), std::string::npos)
            << c.name << ": " << m.error().message;
    }
}

// These slips still give a model, each with exactly one warning; a second one would mean that the
// edit upset something else too.
TEST(Model3do, LenientReadingsWarn) {
    struct Case {
        const char* name;
        std::string text;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"fill", edited("32 TEXTURE", "32 SHINY"), "line 16: unknown fill SHINY, read as FLAT"},
        {"totals", edited("POLYGONS 1", "POLYGONS 2"), "POLYGONS declares 2, the objects have 1"},
        {"version", edited("3DO 1.2", "3DO 2.0"), "version 2.0 is none of 1.2, 1.20 and 1.30"},
    };
    for (const Case& c : cases) {
        const Result<assets::Model> m = decodeText(c.text);
        ASSERT_TRUE(m) << c.name << ": " << m.error().message;
        ASSERT_EQ(m->warnings.size(), 1u) << c.name;
        EXPECT_NE(m->warnings[0].find(c.warning), std::string::npos)
            << c.name << ": " << m->warnings[0];
    }
    // A # line is passed over and the keyword is accepted in lower case; the triangle count shows
    // that the list behind them was still read.
    const Result<assets::Model> lower =
        decodeText(edited("TRIANGLES 1\n", "# faces\ntriangles 1\n"));
    ASSERT_TRUE(lower) << lower.error().message;
    EXPECT_EQ(lower->objects[0].triangles.size(), 1u);
}

}  // namespace
}  // namespace gob::test
