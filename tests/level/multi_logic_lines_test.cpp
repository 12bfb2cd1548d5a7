/*
 * Checks how the start lines of multiple-logic objects are gathered after a scan. The object pass
 * run by chooseLevel only counts these objects and leaves the list at zero;
 * collectMultiLogicStartLines then reads the object member through the LevelSource and fills the
 * list, so it needs the counts of an earlier scan. One test feeds StartLineCollector directly,
 * without an archive.
 */
#include "level/multi_logic_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/object_scan.h"
#include "level/scan_driver.h"
#include "scan_test_support.h"

namespace gob {
namespace {

// Line numbers on the right. The object pass counts three objects, recorded at 3, 15 and 19
// (the line before each second enemy logic); the logic lines in the block comment and the
// line taken as a "DIFF:" line are not classified.
constexpr std::string_view Objects =
    "OBJECTS 4\n"                // 1
    "SEQ\n"                      // 2
    "  LOGIC: STORM1\n"          // 3
    "  LOGIC: COMMANDO\n"        // 4
    "SEQEND\n"                   // 5
    "/*\n"                       // 6
    "SEQ\n"                      // 7
    "  LOGIC: TROOP\n"           // 8
    "  LOGIC: TROOP\n"           // 9
    "*/ SEQEND\n"                // 10
    "SEQ\n"                      // 11
    "  LOGIC: REMOTE\n"          // 12
    "  DIFF: 1 LOGIC: TROOP\n"   // 13
    "  TYPE: ITEM SHIELD\n"      // 14
    "  # LOGIC: TROOP\n"         // 15
    "  LOGIC: BOSSK\n"           // 16
    "SEQEND\n"                   // 17
    "SEQ\n"                      // 18
    "  logic: kell\n"            // 19
    "  LOGIC: GENERATOR KELL\n"  // 20
    "  LOGIC: TURRET\n"          // 21
    "SEQEND\n";                  // 22

// The second object shows that an entry is a line number less one, not the place of the first
// logic: REMOTE is on 12 and BOSSK on 16, so 15 is recorded, though 15 is a "#" line.
TEST(MultiLogicLines, CollectsTheObjectsTheObjectPassCounted) {
    test::LevelFixture fixture({{"ONE.O", std::string(Objects)}, {"ONE.LEV", ""}}, {"ONE"});
    LevelStats stats;
    NullProgress progress;
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress));
    ASSERT_EQ(stats.multiLogicCount, 3);
    EXPECT_EQ(stats.multiLogicStartLines[0], 0);

    collectMultiLogicStartLines(stats, fixture.source());
    EXPECT_EQ(stats.multiLogicStartLines, (std::vector<std::int32_t>{3, 15, 19}));
    EXPECT_EQ(stats.multiLogicCount, 3);
    EXPECT_EQ(stats.logicCounts[2][0], 1) << "collection changes no statistic";

    // Collected lines are kept until the level is scanned again.
    fixture.rewrite({{"ONE.O", "SEQ\nLOGIC: TROOP\nLOGIC: TROOP\nSEQEND\n" + std::string(Objects)},
                     {"ONE.LEV", ""}});
    // A fresh collection would give 2, 7, 19 and 23 here, as the added object takes four lines.
    // The old values show that a filled list is not read again.
    collectMultiLogicStartLines(stats, fixture.source());
    EXPECT_EQ(stats.multiLogicStartLines, (std::vector<std::int32_t>{3, 15, 19}));
}

TEST(MultiLogicLines, NothingToCollectWithoutMultipleLogicObjects) {
    test::LevelFixture fixture({{"ONE.O", "SEQ\nLOGIC: TROOP\nSEQEND\n"}}, {"ONE"});
    LevelStats stats;
    NullProgress progress;
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress));
    collectMultiLogicStartLines(stats, fixture.source());
    // With a count of zero the list keeps its ten zeros; it is neither emptied nor shortened.
    EXPECT_EQ(stats.multiLogicStartLines, std::vector<std::int32_t>(10, 0));
}

TEST(MultiLogicLines, NeverWritesPastTheList) {
    std::vector<std::int32_t> lines(2, 0);
    StartLineCollector collector(lines);
    forEachTextLine(Objects, [&](std::string_view line) { collector.line(line); });
    // Two slots for three objects: 19 is dropped, and the recorded count stops at 2 too.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{3, 15}));
    EXPECT_EQ(collector.recorded(), 2);
}

}  // namespace
}  // namespace gob
