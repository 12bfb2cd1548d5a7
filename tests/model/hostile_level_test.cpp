// Hostile members give findings, never a crash or a hang: huge counts and indices, empty
// sectors, a million vertices on one sector, non-finite and huge coordinates, unclosed
// blocks, lines of megabytes.
#include <gtest/gtest.h>

#include <cmath>

#include "model/check_ids.h"
#include "model/tiny_level.h"

namespace gob::test {
namespace {

// Feeds oversized, malformed and extreme member texts through the reader and the checks and looks
// at which findings come out. The table test takes each case through reading, checking and
// noteDropped, in that order, and asks that one expected kind is among the results and that the
// total stays bounded. The other two tests aim at one limit each: the placing of many objects in a
// single sector, and the cap on findings of one kind.
struct HostileCase {
    std::string name;
    std::string lev;
    std::string obj;
    std::string_view id;  // a finding that must be among the results
};

std::string millionVertexSector() {
    constexpr int n = 1'000'000;
    // The VERTICES count is one more than the million written below, which is the mismatch the
    // case expects.
    std::string lev = "TEXTURES 1\nTEXTURE: A.BM\nNUMSECTORS 1\nSECTOR 0\nNAME big\nVERTICES 1000001\n";
    lev.reserve(80u * n);
    for (int i = 0; i < n; ++i) lev += "X: " + std::to_string(i) + " Z: " + std::to_string(i % 2) + "\n";
    lev += "WALLS " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        // The modulo closes the outline: the last wall runs from vertex 999999 back to 0.
        lev += "WALL LEFT: " + std::to_string(i) + " RIGHT: " + std::to_string((i + 1) % n) +
               " MID: 0 TOP: 0 BOT: 0 SIGN: -1 ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n";
    }
    return lev;
}

TEST(HostileLevels, GiveFindingsNeverACrash) {
    namespace id = check_id;
    const std::string sectorHead = "NUMSECTORS 1\nSECTOR 0\nVERTICES 2\n";
    const std::vector<HostileCase> cases = {
        {"huge counts", "NUMSECTORS 99999999999999999999999\nTEXTURES -2147483649\n", "OBJECTS 4294967296\n",
         id::CountMismatch},
        {"indices of 2^31", sectorHead + "X: 0 Z: 0\nX: 1 Z: 0\nWALLS 1\nWALL LEFT: 2147483648 RIGHT: -2147483649 MID: 2147483647 TOP: 0 BOT: 0 SIGN: 0 ADJOIN: 2147483648 MIRROR: 2147483648 WALK: 0 FLAGS: 0 0 0 LIGHT: 0\n",
         "CLASS: SPRITE DATA: 2147483648 X: 0 Y: 0 Z: 0 PCH: 0 YAW: 0 ROL: 0 DIFF: -2147483649\n", id::AdjoinRange},
        {"empty sectors", "NUMSECTORS 3\nSECTOR 0\nSECTOR 1\nSECTOR 2\nVERTICES 0\nWALLS 0\n",
         "CLASS: SPIRIT X: 0 Z: 0\n", id::OpenOutline},
        {"non-finite coordinates", sectorHead + "X: nan Z: inf\nX: 1e308 Z: -1e308\nWALLS 2\nWALL LEFT: 0 RIGHT: 1\nWALL LEFT: 1 RIGHT: 0\n",
         "CLASS: SPRITE DATA: 0 X: 1e308 Y: nan Z: -1e308 DIFF: 1\nCLASS: SPRITE X: 1e309\n", id::BadNumber},
        {"huge coordinates", sectorHead + "X: 1e308 Z: 1e308\nX: -1e308 Z: -1e308\nWALLS 2\nWALL LEFT: 0 RIGHT: 1\nWALL LEFT: 1 RIGHT: 0\n",
         "CLASS: SPRITE DATA: 0 X: 1e307 Y: 0 Z: 1e307 DIFF: 1\n", id::ObjectOutside},
        {"unclosed SEQ and comment", "/* open\n", "CLASS: SPIRIT\nSEQ\nLOGIC: PLAYER\nSEQ\nCLASS: SPIRIT\nSEQ\n", id::Unclosed},
        {"a line of megabytes", "LEVELNAME " + std::string(3u << 20, 'x') + "\n", std::string(2u << 20, ' ') + "SEQ\n",
         id::LongLine},
        {"a million vertices on one sector", millionVertexSector(),
         "CLASS: SPIRIT DATA: 0 X: 0.5 Y: 0 Z: 0.25 DIFF: 1\nCLASS: SPIRIT DATA: 0 X: 5e5 Y: 0 Z: 9 DIFF: 1\n", id::CountMismatch},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one INF text, itself with a huge count, a NUM one over the signed 32-bit
        // range and a SEQ left open.
        LevelModel model = readLevelModelFromText("HOSTILE", {c.lev, c.obj, std::string("ITEMS 99999999999\nITEM: LINE NAME: x NUM: 2147483648\nSEQ\n")});
        FindingList all = std::move(model.findings);
        checkLevel(model, FileIndex{}, all);
        all.noteDropped();
        const auto& found = all.all();
        // Other kinds may come along, as one hostile text can break several rules; only the
        // expected one is required.
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Finding& f) { return f.id == c.id; }));
        // Bounds the total at 40 kinds' worth of kept findings: 40,000, with the cap of 1000 that
        // the last test shows.
        EXPECT_LE(found.size(), 40u * FindingList::MaxKeptPerKind);
    }
}

// One sector of many walls holding many objects: each object is placed, none said to lie
// outside, and no budget meant for overlapping sectors runs out.
TEST(HostileLevels, OneLargeSectorPlacesEveryObject) {
    constexpr int n = 25'000;
    std::string lev =
        "TEXTURES 1\nTEXTURE: A.BM\nNUMSECTORS 1\nSECTOR 0\nVERTICES " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        lev += "X: " + std::to_string(1000 * std::cos(a)) +
               " Z: " + std::to_string(1000 * std::sin(a)) + "\n";
    }
    lev += "WALLS " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        lev += "WALL LEFT: " + std::to_string(i) + " RIGHT: " + std::to_string((i + 1) % n) + "\n";
    std::string obj;
    // A grid of 100 columns and 250 rows: x from -450 to 441, z from -375 to 372. Its farthest
    // corner is about 586 from the centre, well inside the circle of radius 1000.
    for (int i = 0; i < n; ++i)
        obj += "CLASS: SPIRIT X: " + std::to_string(i % 100 * 9 - 450) +
               " Z: " + std::to_string(i / 100 * 3 - 375) + "\n";
    // Lies within the square around the circle but about 1400 from the centre, so a test of the
    // bounding box alone would not find it outside.
    obj += "CLASS: SPIRIT X: 990 Z: 990\n";  // outside
    LevelModel model = readLevelModelFromText("BIG", {lev, obj, std::nullopt});
    // Only checkObjects writes here; the reader's findings stay in the model and do not count.
    FindingList found;
    checkObjects(model, found);
    ASSERT_EQ(found.all().size(), 1u) << found.all()[0].message;
    EXPECT_EQ(found.all()[0].line, n + 1);
    EXPECT_NE(found.all()[0].message.find("lies inside no sector"), std::string::npos);
}

// A member of a million bad lines keeps a thousand findings of the kind and counts the rest.
TEST(HostileLevels, FindingsOfOneKindAreCappedButCounted) {
    std::string lev;
    for (int i = 0; i < 100'000; ++i) lev += "JUNK\n";
    LevelModel model = readLevelModelFromText("JUNK", {lev, "", ""});
    // Adds the closing note, so it must come before the list is looked at.
    model.findings.noteDropped();
    const auto& found = model.findings.all();
    const auto junk = std::count_if(found.begin(), found.end(),
                                    [](const Finding& f) { return f.id == check_id::UnknownLine; });
    EXPECT_EQ(junk, FindingList::MaxKeptPerKind + 1);  // the kept ones and the note
    EXPECT_GE(model.findings.warningCount(), 100'000);
    // 100,000 lines less the 1000 kept.
    EXPECT_EQ(found.back().message, "99000 more findings of this kind not shown");
}

}  // namespace
}  // namespace gob::test
