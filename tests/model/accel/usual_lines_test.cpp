// The usual-layout readers against the plain readers on generated levels, and on lines that
// are nearly of the usual layout (letter case, a field missing or added, wide and bad numbers,
// a colon where a value stands): the same walls, objects, names and findings either way.
#include "model/accel/usual_lines.h"
#include "model/accel/object_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/simd.h"
#include "model/generated_level.h"
#include "model/member_readers.h"

namespace gob::test {
namespace {

// Reads one text twice, with `usual` on and off, and holds the two models against each other.
// readWith cuts the text into lines and feeds them to a fresh reader on a fresh model; nearlyUsual
// makes the hand-written texts out of three base lines, and LevelGenerator gives the rest. The
// comparison goes from sizes to elements, then to findings and names, so a difference shows at its
// element. The last part calls the accelerated functions directly, since equal models alone would
// not show whether they took a line.
template <class Reader>
LevelModel readWith(std::string_view text, bool usual) {
    LevelModel m;
    m.memberNames = {"U.LEV", "U.O", "U.INF"};
    Reader reader(m, usual);
    // The newline is cut off, but a '\r' stays in the line. A last line without a newline ends at
    // text.size(), and `at` then passes the size, which ends the loop: "A\nB" gives "A" at 0 and
    // "B" at 2, then `at` is 4.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        reader.line(text.substr(at, end - at));
        at = end + 1;
    }
    reader.finish();
    return m;
}

// Order counts: entry i of one list must have the line and message of entry i of the other, and a
// name must have the same NameId in both models.
void expectSameFindings(const LevelModel& a, const LevelModel& b) {
    // The sizes must agree before b is indexed by a's count. A failed ASSERT leaves this helper,
    // not the calling test.
    ASSERT_EQ(a.findings.all().size(), b.findings.all().size());
    for (std::size_t i = 0; i < a.findings.all().size(); ++i) {
        EXPECT_EQ(a.findings.all()[i].line, b.findings.all()[i].line);
        EXPECT_EQ(a.findings.all()[i].message, b.findings.all()[i].message);
    }
    ASSERT_EQ(a.names.size(), b.names.size());
    for (std::size_t i = 0; i < a.names.size(); ++i)
        EXPECT_EQ(a.text(static_cast<NameId>(i)), b.text(static_cast<NameId>(i)));
}

// Compares bits, not values: with == a NaN would differ from itself and -0.0 would pass for 0.0.
// The size is taken from a, so both arguments must have the same type.
bool sameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const std::string Wall =
    "WALL LEFT: 0 RIGHT: 1 MID: 2 0.00 0.00 0 TOP: 0 0.00 0.00 0 BOT: 0 0.00 0.00 0 SIGN: -1 0.00 "
    "0.00 ADJOIN: 3 MIRROR: 1 WALK: 3 FLAGS: 0 8 0 LIGHT: 0\n";
const std::string Vertex = "X: 12.50 Z: -3.00 # 0\n";
const std::string Object = "CLASS: SPRITE DATA: 1 X: 2.50 Y: 0.00 Z: -3.25 PCH: 0.00 YAW: 90.00 ROL: 0.00 DIFF: 2\n";

// Lines of the usual layout but for one thing.
std::string nearlyUsual(const std::string& line, const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string out;
    for (const auto& [from, to] : edits) {
        std::string l = line;
        // Each edit starts from the unedited line, so changes do not pile up. The first match is
        // replaced, and `from` must occur in the line, or replace throws std::out_of_range. On
        // Vertex, {"X:", "x:"} gives "x: 12.50 Z: -3.00 # 0".
        l.replace(l.find(from), from.size(), to);
        out += l;
    }
    return out;
}

TEST(UsualLines, ReadAsThePlainReadersReadThem) {
    // The header announces 0 vertices although vertex lines follow, and no WALLS line stands
    // before the first wall; both readers have to deal with that alike.
    const std::string walls = "SECTOR 0\nVERTICES 0\n" + Vertex +
        nearlyUsual(Vertex, {{"X:", "x:"}, {" # 0", ""}, {"-3.00", "-3.00:"}, {"12.50", "1e3"}, {"12.50", "+7"},
                             {" Z:", "#Z:"}, {" Z: -3.00", ""}, {"X: ", "X:"}, {"12.50 ", "12.50\t\t"},
                             {"X:", "  X:"}, {"Z: ", "Z:#"}, {"Z: -3.00", "Z: -3.00 Y: 1"}, {"12.50", "nan"},
                             {"-3.00 #", "-3.00#"}, {" Z:", "Z:"}, {"12.50", "12.50:5"},
                             {"12.50", "1234567890.123456"}, {"12.50", "-"}, {"-3.00", "-3.0.0"},
                             {"12.50", ".5"}, {"-3.00", "-0.00"}, {"12.50 Z", "12.50#Z"}, {"-3.00", "-3.00\r"}}) +
        Wall +
        nearlyUsual(Wall, {{"WALL", "wall"}, {"LEFT: 0", "LEFT: 2147483647"}, {"RIGHT: 1", "RIGHT: -2147483648"},
                           {"ADJOIN: 3", "ADJOIN: 9999999999"}, {"MIRROR: 1", "MIRROR: x"}, {"LIGHT: 0", "LIGHT: 0 8"},
                           {" WALK: 3", ""}, {"MID: 2", "MID: 2.00"}, {"0.00 0.00 0 TOP", "0.00 0.00: TOP"},
                           {"FLAGS: 0 8 0", "FLAGS: 0 8"}, {"LEFT: 0", "Left: 0"}, {"SIGN: -1", "SIGN: +4"},
                           // what a split of the bytes alone would read otherwise
                           {" LEFT: 0", "\tLEFT:\t0"}, {"LIGHT: 0", "LIGHT: 0  \r"}, {"LIGHT: 0", "LIGHT: 0 # 7"},
                           {"LEFT: 0", "LEFT:0"}, {"MIRROR: 1", "MIRROR: 1:2"}, {"WALL", "  WALL"},
                           {"WALK: 3", "WALK:" + std::string(200, ' ') + "3"}, {"LIGHT: 0", "LIGHT: 0 1"},
                           {"ADJOIN: 3", "ADJOIN: 1234567890"}, {"ADJOIN: 3", "ADJOIN: -"},
                           {"0.00 0.00 0 TOP", "0.00 0.00 0 0 TOP"}, {"0.00 0.00 0 TOP", "0.00 0.00 TOP"},
                           {"SIGN: -1 0.00", "SIGN: -1 0#0"}, {"LIGHT: 0", "LIGHT: 0\v"},
                           {"WALL LEFT:", "WALLS LEFT:"}, {"LEFT: 0", "LEFT: 007"}});
    // 24 is the base line plus its 23 edits; a new edit needs the count raised if the two are to
    // go on matching.
    const std::string objects = "OBJECTS 24\n" + Object +
        nearlyUsual(Object, {{"SPRITE", "sprite"}, {"SPRITE", "SPARK"}, {"DATA: 1", "DATA: 2147483647"},
                             {"X: 2.50", "X: 1e400"}, {"Z: -3.25", "Z: nan"}, {"DIFF: 2", "DIFF:-2"},
                             {"DIFF: 2", "DIFF: 2.0"}, {" ROL: 0.00", ""}, {"YAW: 90.00", "YAW: 90.00 EXTRA:"},
                             {"CLASS: SPRITE", "CLASS: DIFF:"}, {"PCH: 0.00", "PCH: 1,5"},
                             {"DATA: 1", "DATA:1"}, {"ROL: 0.00", "ROL:\t0.00"}, {"DIFF: 2", "DIFF: 2 #x"},
                             {"X: 2.50", "X: 2.50:"}, {"CLASS: SPRITE", "\tCLASS: SPRITE"}, {"Y: 0.00", "Y: -0.00"},
                             {"DIFF: 2", "DIFF:   -2 \t\r"}, {"CLASS: SPRITE", "CLASS:  SPRITE"}, {"X: 2.50", "X: #2.50"},
                             {"ROL: 0.00", "ROL: 1e2"}, {"DIFF: 2", "DIFF: 2 DIFF: 3"}, {"CLASS: SPRITE", "CLASS: SPRITE#"}});
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        LevelGenerator generator(seed, 5, 4);
        const LevelTexts texts = generator.texts();
        // Both models of a pair are read from this one string, which outlives them. The
        // hand-written text does not depend on the seed.
        for (const std::string& lev : {std::string(*texts.lev), walls}) {
            const LevelModel usual = readWith<model::LevReader>(lev, true), plain = readWith<model::LevReader>(lev, false);
            ASSERT_EQ(usual.sectors.size(), plain.sectors.size());
            for (std::size_t s = 0; s < usual.sectors.size(); ++s) {
                ASSERT_EQ(usual.sectors[s].vertices.size(), plain.sectors[s].vertices.size());
                for (std::size_t v = 0; v < usual.sectors[s].vertices.size(); ++v)
                    EXPECT_TRUE(sameBytes(usual.sectors[s].vertices[v].x, plain.sectors[s].vertices[v].x) &&
                                sameBytes(usual.sectors[s].vertices[v].z, plain.sectors[s].vertices[v].z) &&
                                usual.sectors[s].vertices[v].line == plain.sectors[s].vertices[v].line) << "seed " << seed << " vertex " << v;
                ASSERT_EQ(usual.sectors[s].walls.size(), plain.sectors[s].walls.size());
                for (std::size_t w = 0; w < usual.sectors[s].walls.size(); ++w)
                    EXPECT_TRUE(sameBytes(usual.sectors[s].walls[w], plain.sectors[s].walls[w])) << "seed " << seed << " wall " << w;
            }
            EXPECT_EQ(usual.wideNumbers[0].size(), plain.wideNumbers[0].size());
            expectSameFindings(usual, plain);
        }
        for (const std::string& obj : {std::string(*texts.obj), objects}) {
            const LevelModel usual = readWith<model::ObjectReader>(obj, true), plain = readWith<model::ObjectReader>(obj, false);
            ASSERT_EQ(usual.objects.size(), plain.objects.size());
            for (std::size_t i = 0; i < usual.objects.size(); ++i) {
                // Coordinates go by bits, as the edits write nan for Z and -0.00 for Y; the
                // remaining fields go by value.
                const LevelObject &a = usual.objects[i], &b = plain.objects[i];
                EXPECT_TRUE(a.kind == b.kind && a.className == b.className && a.data == b.data &&
                            sameBytes(a.x, b.x) && sameBytes(a.y, b.y) && sameBytes(a.z, b.z) && a.pitch == b.pitch &&
                            a.yaw == b.yaw && a.roll == b.roll && a.difficulty == b.difficulty &&
                            a.countedDifficulty == b.countedDifficulty && a.line == b.line && a.given == b.given &&
                            a.bad == b.bad && a.logicCount == b.logicCount && a.firstLogic == b.firstLogic)
                    << "seed " << seed << " object " << i;
            }
            EXPECT_EQ(usual.wideNumbers[1].size(), plain.wideNumbers[1].size());
            expectSameFindings(usual, plain);
        }
    }
    // The usual lines themselves take the fast form (outside a build without SIMD forms).
    LevelWall wall;
    LevelObject object;
    // The functions are expected to return true where GOB_SSE2 is set and false elsewhere, so the
    // same calls test both kinds of build.
    const bool fast = GOB_SSE2;
    EXPECT_EQ(model::accel::readUsualWall(model::Words(Wall.substr(0, Wall.size() - 1)), wall), fast);
    EXPECT_EQ(model::accel::readUsualObject(model::Words(Object.substr(0, Object.size() - 1)), object), fast);
    // These only receive results and are not read: the line passed below is a temporary that is
    // gone after its statement, so a view into it would dangle.
    std::string_view className, diffValue;
    EXPECT_EQ(model::accel::readUsualWallLine(Wall.substr(0, Wall.size() - 1), wall), fast);
    LevelVertex vertex;
    EXPECT_EQ(model::accel::readUsualVertexLine(Vertex.substr(0, Vertex.size() - 1), vertex), fast);
    EXPECT_EQ(model::accel::readObjectLineBytes(Object.substr(0, Object.size() - 1), object, className, diffValue), fast);
}

}  // namespace
}  // namespace gob::test
