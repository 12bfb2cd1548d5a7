// The place of a level a finding concerns, told by its member and line.
#include "model/finding_places.h"

#include <gtest/gtest.h>

#include "model/tiny_level.h"

namespace gob::test {
namespace {

TEST(FindingPlaces, LinesOfEachMemberGiveTheirPlace) {
    const TinyLevel level;
    const LevelModel model = level.read();
    struct Case {
        std::string member;
        std::int32_t line;
        std::int32_t sector, wall, object;
    };
    const std::string& lev = level.lev;
    const std::string& obj = level.obj;
    const std::string& inf = level.inf;
    const std::vector<Case> cases = {
        {"TINY.LEV", lineOf(lev, "PALETTE"), -1, -1, -1},  // the header
        {"TINY.LEV", lineOf(lev, "SECTOR 0"), 0, -1, -1},
        {"TINY.LEV", lineOf(lev, " NAME room_b") + 3, 1, -1, -1},    // an altitude of room_b
        {"TINY.LEV", lineOf(lev, "ADJOIN: 1 MIRROR: 3"), 0, 1, -1},  // a WALL line
        {"TINY.LEV", lineOf(lev, "ADJOIN: 0 MIRROR: 1"), 1, 3, -1},
        {"TINY.LEV", 10000, -1, -1, -1},  // past the last sector
        {"TINY.O", lineOf(obj, "SPRS 1"), -1, -1, -1},
        {"TINY.O", lineOf(obj, "LOGIC: STORM1"), -1, -1, 1},
        {"TINY.O", lineOf(obj, "CLASS: FRAME"), -1, -1, 2},
        {"TINY.INF", lineOf(inf, "STOP: 0 HOLD"), 1, -1, -1},   // a sector item of room_b
        {"TINY.INF", lineOf(inf, "CLIENT: room_b"), 0, 1, -1},  // a line item: room_a, wall 1
        {"TINY.INF", 0, -1, -1, -1},                            // the member as a whole
        {"OTHER.BM", 3, -1, -1, -1},
    };
    std::vector<Finding> findings;
    for (const Case& c : cases)
        findings.push_back(Finding{c.member, c.line, Severity::Error, "x", "m"});
    placeFindings(model, findings);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].member + ":" + std::to_string(cases[i].line));
        EXPECT_EQ(findings[i].sector, cases[i].sector);
        EXPECT_EQ(findings[i].wall, cases[i].wall);
        EXPECT_EQ(findings[i].object, cases[i].object);
    }
}

}  // namespace
}  // namespace gob::test
