/*
 * Feeds small INF texts to InfScanner line by line and checks the counts it leaves in a
 * LevelStats. One test runs single CLASS: lines through a table of expected classes, the other
 * runs a short member where the item count, the keywords and block comments act on each other.
 * Both go through scanned(), which starts from fresh statistics and a fresh scanner, so a comment
 * left open in one text cannot reach the next.
 */
#include "level/inf_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_test_support.h"

namespace gob {
namespace {

// The scanner is built on stats and writes its counts there, so stats has to exist before it, and
// the returned value already holds the result of every line.
LevelStats scanned(std::string_view text) {
    LevelStats stats;
    InfScanner scanner(stats);
    forEachTextLine(text, [&](std::string_view line) { scanner.line(line); });
    return stats;
}

// MoveFloor indexes elevatorCounts and the others index infKeywordCounts, so they must change if
// the entries of those arrays are reordered.
constexpr std::size_t MoveFloor = 5, Message = 7, Text = 2, Stop = 11, SetBits = 12, ClearBits = 13;

TEST(InfScan, ClassLines) {
    struct Case {
        std::string line;
        int elevator;  // ElevatorClasses entry counted, or -1
        int trigger;   // TriggerClasses entry counted, or -1
        int chutes;
    };
    // The two lines padded with 40 spaces differ only in their ending: a comment still counts
    // class 18, while a further word makes the line count nothing.
    const std::vector<Case> cases = {
        {"CLASS: ELEVATOR MOVE_FLOOR", 5, -1, 0},
        {"  class: elevator move_floor  ", 5, -1, 0},
        {"CLASS: ELEVATOR MOVE_FLOOR # old", 5, -1, 0},
        {"CLASS: ELEVATOR MOVE_FLOOR\r", 5, -1, 0},
        {"CLASS: ELEVATOR   DOOR_INV", 20, -1, 0},
        {"CLASS: TRIGGER SWITCH1", -1, 2, 0},
        {"CLASS: TRIGGER", -1, 0, 0},
        {"CLASS: TRIGGER\r", -1, 0, 0},
        {"CLASS: TELEPORTER CHUTE", -1, -1, 1},
        {"CLASS: ELEVATOR", -1, -1, 0},
        {"CLASS: ELEVATOR MOVE_FLOOR EXTRA", -1, -1, 0},
        {"CLASS: ELEVATOR NO_SUCH", -1, -1, 0},
        {"CLASS:", -1, -1, 0},
        {"CLASS:X", -1, -1, 0},
        {"/* CLASS: ELEVATOR MOVE_FLOOR */", -1, -1, 0},
        {"# CLASS: ELEVATOR MOVE_FLOOR", -1, -1, 0},
        // Texts not written plainly, or longer than the quick reading takes, read the same.
        {"CLASS:  ELEVATOR DOOR", 18, -1, 0},
        {"CLASS: ELEVATOR  DOOR  ", 18, -1, 0},
        {"CLASS: ELEVATOR DOOR" + std::string(40, ' ') + "# x", 18, -1, 0},
        {"CLASS: ELEVATOR DOOR" + std::string(40, ' ') + "X", -1, -1, 0},
        {"CLASS: ELEVATOR change_WALL_light", 1, -1, 0},
        {"CLASS: ELEVATOR DOOR#x", 18, -1, 0},
        {"CLASS: ELEVATOR DOO", -1, -1, 0},
        {"CLASS: ELEVATOR DOOR_MIDX", -1, -1, 0},
        {"CLASS: TRIGGER \xFF", -1, 0, 0},
        {"CLASS: TRIGGERS SWITCH1", -1, -1, 0},
        {"CLASS: TRIGGER\tSWITCH1", -1, -1, 0},
        {"CLASS: TRIGGER  # none", -1, 0, 0},
        {"STOP: 1 CLASS: TRIGGER", -1, -1, 0},
    };
    for (const Case& c : cases) {
        const LevelStats stats = scanned(c.line + "\n");
        std::array<std::int32_t, ElevatorClassCount> elevators{};
        std::array<std::int32_t, TriggerClassCount> triggers{};
        // The sign is tested before the cast because -1 would become a huge index. With -1 the
        // array stays all zeros, and comparing whole arrays also catches a count that lands on a
        // wrong entry.
        if (c.elevator >= 0) elevators[static_cast<std::size_t>(c.elevator)] = 1;
        if (c.trigger >= 0) triggers[static_cast<std::size_t>(c.trigger)] = 1;
        EXPECT_EQ(stats.elevatorCounts, elevators) << c.line;
        EXPECT_EQ(stats.triggerCounts, triggers) << c.line;
        EXPECT_EQ(stats.teleporterChuteCount, c.chutes) << c.line;
        EXPECT_EQ(stats.infKeywordCounts, (std::array<std::int32_t, InfKeywordCount>{})) << c.line;
    }
}

TEST(InfScan, ItemsAndKeywords) {
    const LevelStats stats = scanned(
        "ITEMS 0\nITEMS 50\nITEMS 60\n"
        "MESSAGE: 1 ELEV1 SET_BITS 1 8\n"
        "message: 2 elev2 clear_bits 1 8 set_bits\n"
        "SET_BITS 3\n"
        "STOP: 0 TEXT: 5\n"
        "STOP: 1 HOLD\n"
        "/*\nSTOP: 2\n*/\n"
        "CLASS: ELEVATOR MOVE_FLOOR TEXT:\n");
    // ITEMS 0 is not taken as a count, and 60 comes too late to replace 50.
    EXPECT_EQ(stats.infItemCount, 50);
    EXPECT_EQ(stats.infKeywordCounts[Message], 2);
    // Three lines hold SET_BITS and two STOP: lines stand outside the comment, yet the totals are
    // 2 and 1: another keyword on the same line can keep one from being counted.
    EXPECT_EQ(stats.infKeywordCounts[SetBits], 2);
    EXPECT_EQ(stats.infKeywordCounts[ClearBits], 1);
    EXPECT_EQ(stats.infKeywordCounts[Text], 1);
    EXPECT_EQ(stats.infKeywordCounts[Stop], 1);
    // The word after MOVE_FLOOR spoils the class, as EXTRA does in ClassLines.
    EXPECT_EQ(stats.elevatorCounts[MoveFloor], 0);
    // An unclosed comment makes the rest comment lines.
    EXPECT_EQ(scanned("ITEMS 5\n/* open\nITEMS 7\nSTOP: 1\n").infKeywordCounts[Stop], 0);
}

}  // namespace
}  // namespace gob
