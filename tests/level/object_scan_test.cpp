/*
 * Feeds short object texts line by line to an ObjectScanner and checks the statistics it leaves.
 * The scanner carries state from line to line: the last difficulty code, how many enemy logics the
 * object has had, and a generator waiting for its pair lines. The tests therefore depend on line
 * order, and several put two objects in a row to show what must not pass from one to the next.
 */
#include "level/object_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scan_test_support.h"

namespace gob {
namespace {

// The numbers are rows of logicCounts, and a Triple holds one row's easy, medium and hard counts
// in that order.
constexpr std::size_t Troop = 1, Storm1 = 2, Commando = 3, IOfficer = 0, Shield = 39, Code = 52;
using Triple = std::array<std::int32_t, 3>;

// Each call starts from fresh statistics. No closing call follows the last line, so the scanner
// must have entered its results by then.
LevelStats scanned(std::string_view text) {
    LevelStats stats;
    ObjectScanner scanner(stats);
    forEachTextLine(text, [&](std::string_view line) { scanner.line(line); });
    return stats;
}

// The code stands before SEQ, as the scanner must know it when the logic lines come. Each body
// line has to bring its own line end, or SEQEND would join the last one.
std::string object(std::string_view diff, std::string_view body) {
    return "OBJ: CLASS: SPRITE DATA: 0 X: 0 DIFF: " + std::string(diff) + "\n SEQ\n" +
           std::string(body) + " SEQEND\n";
}

TEST(ObjectScan, DifficultyCodes) {
    struct Case {
        std::string line;
        Triple counts;
    };
    // Codes past the ends act like the nearest kind: -4 counts as -2, and 7 or 12 as 3. A missing
    // code reads as 0, which counts for all three settings.
    const std::vector<Case> cases = {
        {"DIFF: 1", {1, 1, 1}},
        {"DIFF: -1", {1, 0, 0}},
        {"DIFF: 2", {0, 1, 1}},
        {"DIFF: -2", {1, 1, 0}},
        {"DIFF: 3", {0, 0, 1}},
        {"DIFF: -3", {1, 1, 1}},
        {"DIFF: 0", {1, 1, 1}},
        {"DIFF: -4", {1, 1, 0}},
        {"DIFF: 7", {0, 0, 1}},
        // The code ends at its first blank; a trailing blank or text after it is no part of it.
        {"DIFF: -1 ", {1, 0, 0}},
        {"DIFF: 12 X", {0, 0, 1}},
        {"DIFF: -1\r", {1, 0, 0}},
        {"DIFF:", {1, 1, 1}},
        {"DIFF: \r", {1, 1, 1}},
        {"diff:  2", {0, 1, 1}},
    };
    for (const Case& c : cases) {
        // A single logic line after the code adds one to each setting the code covers, so the row
        // is the code's effect. It is counted without any SEQ around it.
        const LevelStats stats = scanned(c.line + "\nLOGIC: STORM1\n");
        EXPECT_EQ(stats.logicCounts[Storm1], c.counts) << c.line;
    }
    EXPECT_EQ(diffCodeOf("OBJ: DIFF: 12 X"), 12);
    EXPECT_EQ(diffCodeOf("DIFF:"), 0);
    EXPECT_EQ(diffCodeOf("NO KEY 5"), 0);
}

TEST(ObjectScan, LogicNamesKeysAndComments) {
    const LevelStats stats = scanned(
        object("1", "  LOGIC: I_OFFICERR\n") + object("1", "  LOGIC: I_OFFICER7\n") +
        object("1", "  LOGIC: I_OFFICERX\n") + object("-1", "  LOGIC: I_OFFICERB\n") +
        "LOGIC: CODE3\nTYPE: ITEM SHIELD\nLOGIC: SHIELD # a note\nlogic: shield\n"
        "# LOGIC: SHIELD\n/* LOGIC: SHIELD\nLOGIC: SHIELD */\nLOGIC: UNKNOWN\nLOGIC:SHIELD\n");
    // Three officers under code 1 add to all settings and the one under -1 adds to easy alone,
    // hence 4, 3, 3. The suffix does not keep an officer from being counted, not even an X.
    EXPECT_EQ(stats.logicCounts[IOfficer], (Triple{4, 3, 3}));
    EXPECT_EQ(stats.keyCounts[0], (Triple{1, 1, 1}));
    EXPECT_EQ(stats.keyCounts[1], (Triple{1, 0, 0}));
    EXPECT_EQ(stats.keyCounts[2], (Triple{0, 0, 0}));
    EXPECT_EQ(stats.keyCounts[3], (Triple{1, 1, 1}));
    EXPECT_EQ(stats.logicCounts[Code], (Triple{1, 0, 0}));
    // The loose lines have no code of their own, so the -1 of the last object still holds and they
    // count for easy only. The three are the TYPE line, the one with a note and the lower-case
    // one; lines in comments, including the closing one, and "LOGIC:SHIELD" without a blank add
    // nothing.
    EXPECT_EQ(stats.logicCounts[Shield], (Triple{3, 0, 0}));
}

TEST(ObjectScan, HeaderCountsAndVues) {
    const LevelStats stats = scanned(
        "PODS 3\nSPRS 4\nFMES 5\nSOUNDS 6\nOBJECTS 7\n VUE: A.VUE X\n VUE_APPEND: B.VUE Y\n"
        "/* VUE: C */\n");
    EXPECT_EQ(stats.podCount, 3);
    EXPECT_EQ(stats.spriteCount, 4);
    EXPECT_EQ(stats.frameCount, 5);
    EXPECT_EQ(stats.soundCount, 6);
    EXPECT_EQ(stats.objectCount, 7);
    // VUE: and VUE_APPEND: share one count.
    EXPECT_EQ(stats.vueCount, 2);
}

TEST(ObjectScan, MultipleLogicObjects) {
    const LevelStats stats = scanned(
        object("2", "  LOGIC: STORM1\n  LOGIC: COMMANDO\n  LOGIC: TROOP\n  LOGIC: SHIELD\n") +
        object("1", "  LOGIC: COMMANDO\n"));
    EXPECT_EQ(stats.multiLogicCount, 1);
    EXPECT_EQ(stats.multiLogicCounts[0][Storm1], 0);
    // The object is booked under its first enemy logic, STORM1, when COMMANDO follows. Here the
    // setting is the first index and the logic the second, the other way round from logicCounts.
    EXPECT_EQ(stats.multiLogicCounts[1][Storm1], 1);
    EXPECT_EQ(stats.multiLogicCounts[2][Storm1], 1);
    EXPECT_EQ(stats.logicCounts[Storm1], (Triple{0, 1, 1}));
    // This comes from the second object alone: an object's second and third enemy logics are not
    // entered in logicCounts.
    EXPECT_EQ(stats.logicCounts[Commando], (Triple{1, 1, 1}));
    EXPECT_EQ(stats.logicCounts[Troop], (Triple{0, 0, 0}));
    EXPECT_EQ(stats.logicCounts[Shield], (Triple{0, 1, 1})) << "items never change the state";
}

TEST(ObjectScan, GeneratorPairs) {
    struct Case {
        std::string body;
        std::array<std::int32_t, 4> stats;  // Medium statistics 0 to 3 for STORM1
    };
    // A NUM_TERMINATE below MAX_ALIVE caps it, in either order: 4 and 2 are booked as 2 and 2,
    // while 4 and 10 stay. A value of -1 is no cap; it adds nothing to the sum and one to
    // statistic 3.
    const std::vector<Case> cases = {
        {"MAX_ALIVE: 4\nNUM_TERMINATE: 10\n", {1, 4, 10, 0}},
        {"MAX_ALIVE: 4\nNUM_TERMINATE: 2\n", {1, 2, 2, 0}},
        {"NUM_TERMINATE: 2\nMAX_ALIVE: 4\n", {1, 2, 2, 0}},
        {"NUM_TERMINATE: -1\nMAX_ALIVE: 4\n", {1, 4, 0, 1}},
        {"MAX_ALIVE: 4\nNUM_TERMINATE: -1\n", {1, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        const LevelStats stats = scanned(object("2", "LOGIC: GENERATOR STORM1\n" + c.body));
        EXPECT_EQ(stats.generatorCount, 1) << c.body;
        EXPECT_EQ(stats.logicCounts[Storm1], (Triple{0, 0, 0})) << c.body;
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(stats.generatorStats[s][1][Storm1], c.stats[s]) << c.body << " stat " << s;
            EXPECT_EQ(stats.generatorStats[s][0][Storm1], 0) << c.body;
        }
    }
    // Pair lines without a generator before them are ignored.
    const LevelStats outside = scanned("MAX_ALIVE: 4\nNUM_TERMINATE: 10\n");
    EXPECT_EQ(outside.generatorStats, LevelStats{}.generatorStats);
}

// A TROOP generator without its pair lines leaves no open mark that takes the next object's
// logic; so does a generator whose logic line names nothing known.
TEST(ObjectScan, GeneratorsNeverSwallowTheNextObject) {
    const std::vector<std::string> firstObjects = {
        object("1", "LOGIC: GENERATOR TROOP\n"),
        object("1", "LOGIC: GENERATOR NOBODY\n"),
        object("1", "LOGIC: STORM1\nLOGIC: COMMANDO\nLOGIC: GENERATOR TROOP\n"),
        object("1", "LOGIC: GENERATOR SHIELD\nMAX_ALIVE: 4\nNUM_TERMINATE: 10\n"),
    };
    for (const std::string& first : firstObjects) {
        const LevelStats stats = scanned(first + object("1", "LOGIC: TROOP\n"));
        EXPECT_EQ(stats.logicCounts[Troop], (Triple{1, 1, 1})) << first;
        EXPECT_EQ(stats.generatorCount, 1) << first;
        // The generator count rises at the logic line, but the table is entered only with a pair
        // line that belongs to a known enemy. The three objects without pair lines and the SHIELD
        // one thus leave it untouched.
        EXPECT_EQ(stats.generatorStats, LevelStats{}.generatorStats) << first;
    }
}

TEST(ObjectScan, GeneratorTakesItsLogicInAnyState) {
    // The third enemy logic of an object is a generator: it is counted under its own logic.
    const LevelStats stats =
        scanned(object("1",
                       "LOGIC: STORM1\nLOGIC: COMMANDO\nLOGIC: GENERATOR TROOP\nMAX_ALIVE: 3\n"
                       "NUM_TERMINATE: 5\n"));
    EXPECT_EQ(stats.generatorStats[GeneratorsStat][0][Troop], 1);
    EXPECT_EQ(stats.generatorStats[NumTerminateStat][0][Troop], 5);

    // As an object's second logic a generator is a multiple-logic object and no generator.
    const LevelStats second = scanned(object("1", "LOGIC: STORM1\nLOGIC: GENERATOR TROOP\n"));
    EXPECT_EQ(second.generatorCount, 0);
    EXPECT_EQ(second.multiLogicCount, 1);
}

TEST(ObjectScan, PairBelongsToOneGenerator) {
    const LevelStats stats =
        scanned(object("1", "LOGIC: GENERATOR STORM1\nMAX_ALIVE: 4\n") +
                object("1", "LOGIC: GENERATOR COMMANDO\nNUM_TERMINATE: 2\nMAX_ALIVE: 5\n") +
                // After a multiple-logic object, a second generator in the same object.
                object("1",
                       "LOGIC: STORM1\nLOGIC: COMMANDO\nLOGIC: GENERATOR TROOP\nMAX_ALIVE: 6\n"
                       "LOGIC: GENERATOR TROOP\nMAX_ALIVE: 1\nNUM_TERMINATE: 9\n"));
    EXPECT_EQ(stats.generatorCount, 4);
    EXPECT_EQ(stats.generatorStats[MaxAliveStat][0][Storm1], 4);
    // The NUM_TERMINATE of 2 in the next object must not complete STORM1's unfinished pair.
    EXPECT_EQ(stats.generatorStats[NumTerminateStat][0][Storm1], 0);
    // COMMANDO's 5 is capped by its own earlier 2.
    EXPECT_EQ(stats.generatorStats[MaxAliveStat][0][Commando], 2);
    EXPECT_EQ(stats.generatorStats[NumTerminateStat][0][Commando], 2);
    EXPECT_EQ(stats.generatorStats[GeneratorsStat][0][Troop], 2);
    // The first TROOP generator brings 6 without a NUM_TERMINATE, the second brings 1, which 9
    // does not cap: 6 + 1 = 7.
    EXPECT_EQ(stats.generatorStats[MaxAliveStat][0][Troop], 7);
    EXPECT_EQ(stats.generatorStats[NumTerminateStat][0][Troop], 9);
}

TEST(ObjectScan, CountersSaturate) {
    std::string text =
        object("1", "LOGIC: GENERATOR STORM1\nMAX_ALIVE: 2000000000\nNUM_TERMINATE: 2000000000\n");
    // Two such generators would sum to 4000000000, which does not fit in 32 bits, so the counter
    // must stop at its upper limit rather than wrap.
    text += text;
    const LevelStats stats = scanned(text);
    EXPECT_EQ(stats.generatorStats[MaxAliveStat][0][Storm1], 2147483647);
    EXPECT_EQ(stats.generatorStats[NumTerminateStat][0][Storm1], 2147483647);
}

}  // namespace
}  // namespace gob
