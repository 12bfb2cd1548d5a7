// The logic and DIFF: rules of the object pass, read from the line's bytes, against their
// plain form on an upper-cased copy of the line: generated lines from every sequence state
// must leave the same state and statistics.
#include "level/logic_line.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "level/line_rules.h"
#include "level/object_scan.h"

namespace gob {
namespace {

using namespace std::literals;

// The plain form: the name read by classifyLogicLinePlain, the sequence rules as plain code.
void addPlain(std::int32_t code, std::int64_t amount, auto&& counter) {
    // The set holds one flag per difficulty, so a single code can raise several counters. The
    // callback returns a reference because addSaturated changes the counter in place.
    const DifficultySet set = difficultiesOf(code);
    for (std::size_t d = 0; d < set.size(); ++d)
        if (set[d]) addSaturated(counter(d), amount);
}

// Returns true only when a second enemy logic completes a multiple-logic object. In logicState 1
// the first enemy is awaited, in 2 it has been named, and in 0 further enemies are ignored. For
// example, enemies 5, 7 and 9 from state 1, with no generator pending, count logic 5, then a
// multiple logic under 5, then nothing.
bool plainClassify(std::string_view original, ClassificationState& state, LevelStats& stats) {
    const LogicLine named = classifyLogicLinePlain(original);
    bool generatorLine = false;
    // Once a first enemy is named, the word GENERATOR has no effect and the line's logic goes on
    // to the ordinary rules below.
    if (named.generator && state.logicState != 2) {
        addSaturated(stats.generatorCount, 1);
        state.generatorLogic = PendingGenerator;
        state.pairOpen = false;
        state.pairValue = 0;
        generatorLine = true;
    }
    // This comes before the return for lines without a logic, so a key colour counts even when no
    // logic was read.
    if (named.keyColour >= 0 && state.logicState == 1)
        addPlain(
            state.difficultyCode, 1, [&](std::size_t d) -> auto& {
                return stats.keyCounts[static_cast<std::size_t>(named.keyColour)][d];
            });
    const int i = named.logic;
    if (i < 0) return false;
    const bool enemy = i < EnemyLogicCount;
    // A generator's own logic is remembered but not added to logicCounts. An enemy here still
    // moves state 1 to 2, so the next enemy makes the object a multiple-logic one.
    if (generatorLine) {
        if (enemy && state.logicState == 1) {
            state.logicState = 2;
            state.firstLogic = i;
        }
        state.generatorLogic = i;
        return false;
    }
    if (enemy && state.logicState == 0) return false;
    // The count goes to the first enemy, not the one on this line, and must be made before
    // firstLogic is cleared.
    if (enemy && state.logicState == 2) {
        const auto first = static_cast<std::size_t>(state.firstLogic);
        addPlain(
            state.difficultyCode,
            1, [&](std::size_t d) -> auto& { return stats.multiLogicCounts[d][first]; });
        addSaturated(stats.multiLogicCount, 1);
        state.logicState = 0;
        state.firstLogic = 0;
        return true;
    }
    if (enemy && state.logicState == 1) {
        state.logicState = 2;
        state.firstLogic = i;
    }
    // An earlier generator line gave no logic, so this one supplies it and is not counted as an
    // object of its own. The enemy step above has already run, so the state may have moved to 2.
    if (state.generatorLogic == PendingGenerator) {
        state.generatorLogic = i;
        return false;
    }
    addPlain(
        state.difficultyCode, 1, [&](std::size_t d) -> auto& {
            return stats.logicCounts[static_cast<std::size_t>(i)][d];
        });
    return false;
}

// Keys, real words and near misses that are a letter short or long. The sv suffix on TROOP keeps
// its zero byte, which a view made from a plain literal would drop.
constexpr std::array<std::string_view, 30> Words = {
    "LOGIC:",      "TYPE:",      "GENERATOR",  "GENERATORX",  "GENERATO",
    "ITEM",        "ITEMS",      "I_OFFICER",  "I_OFFICERR",  "I_OFFICERB",
    "I_OFFICERY",  "I_OFFICER0", "I_OFFICER9", "I_OFFICERRR", "CODE",
    "CODE5",       "CODEX",      "CODE12",     "DETONATORS",  "SUPERCHARGE",
    "PROBE_DROID", "STORM1",     "STORM",      "TROOP\0"sv,   "D_TROOP",
    "#",           "\r",         "\t",         "\xC9T\xC9",   "A_VERY_LONG_NAME_OF_NO_LOGIC"};

class LineWriter {
  public:
    explicit LineWriter(std::uint32_t seed) : random_(seed) {}

    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's algorithm
    // open, so a seed may give other lines with another library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Joins one to five words with zero to two spaces. A gap of zero runs words together, as in
    // LOGIC:STORM1, which must not be read as a logic.
    std::string line() {
        std::string text(static_cast<std::size_t>(pick(3)), ' ');
        const int parts = pick(5) + 1;
        for (int p = 0; p < parts; ++p) {
            if (p > 0) text.append(static_cast<std::size_t>(pick(3)), ' ');
            const std::string_view word =
                pick(2) ? Words[static_cast<std::size_t>(pick(Words.size()))]
                        : LogicNames[static_cast<std::size_t>(pick(LogicNames.size()))];
            for (const char c : word) {
                const bool flip = pick(4) == 0 && c >= 'A' && c <= 'Z';
                text += flip ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        text.append(static_cast<std::size_t>(pick(3)), ' ');
        if (pick(4) == 0) text += '\r';
        return text;
    }

    // Each line holds at least one DIFF: key, sometimes a second, after up to 39 pieces of other
    // text. The values include signs, long digit runs, an empty one and forms that are not plain
    // whole numbers.
    std::string diffLine() {
        constexpr std::array<std::string_view, 16> Values = {
            "1", "-1", "+2",   "-3",  "3 X", "12",   "123456789", "1234567890",
            "-", "",   "&H1F", "2.5", "1e2", "4\t2", "7\r",       "-0"};
        // Text before the key of any length, with pieces that nearly make one.
        constexpr std::array<std::string_view, 6> Pieces = {
            "X: ", "1.00 ", "F: ", "DIF: ", "IFF: ", "dIfF :"};
        std::string text;
        for (int p = pick(3) == 0 ? 0 : pick(40); p > 0; --p)
            text += Pieces[static_cast<std::size_t>(pick(Pieces.size()))];
        text += pick(3) ? "DIFF:" : "diff:";
        text.append(static_cast<std::size_t>(pick(3)), ' ');
        text += Values[static_cast<std::size_t>(pick(Values.size()))];
        if (pick(4) == 0) text += " DIFF: 3";
        return text;
    }

    // Fields are drawn independently, so combinations that a real scan may not reach are compared
    // too. generatorLogic runs from -2 to LogicCount - 1 and difficultyCode from -4 to 4.
    ClassificationState state() {
        ClassificationState state;
        state.logicState = pick(3);
        state.firstLogic = pick(EnemyLogicCount);
        state.generatorLogic = pick(LogicCount + 2) - 2;
        state.pairOpen = pick(2) == 0;
        state.pairValue = pick(5);
        state.difficultyCode = pick(9) - 4;
        return state;
    }

  private:
    std::mt19937 random_;
};

// Starts from a fresh LogicLine each time, so nothing read from an earlier line can remain in the
// result.
LogicLine read(std::string_view line) {
    LogicLine named;
    readLogicLine(line, named);
    return named;
}

TEST(LogicLine, EveryLogicNameInEitherCase) {
    for (std::size_t i = 0; i < LogicNames.size(); ++i) {
        std::string lower(LogicNames[i]);
        for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        EXPECT_EQ(read("LOGIC: " + std::string(LogicNames[i])).logic, i);
        // The words generator and item before the name must be passed over, leaving the name
        // itself as the logic.
        EXPECT_EQ(read("type:  generator item " + lower + " # x").logic, i);
    }
    EXPECT_EQ(read("LOGIC:STORM1").logic, -1);
    EXPECT_FALSE(read("LOGIC:GENERATOR").generator);
    EXPECT_TRUE(read("LOGIC: GENERATOR").generator);
}

TEST(LogicLine, GeneratedLinesClassifyAsThePlainRules) {
    LineWriter writer(7);
    for (int n = 0; n < 40000; ++n) {
        const std::string line = writer.line();
        ClassificationState state = writer.state();
        // Copied before either form runs, because both change the state they are given.
        ClassificationState plainState = state;
        LevelStats stats;
        LevelStats plainStats;
        // The reading of the names is compared apart from the sequence rules, so a failure shows
        // which of the two disagrees.
        const LogicLine fast = read(line);
        const LogicLine plain = classifyLogicLinePlain(line);
        EXPECT_EQ(fast.generator, plain.generator) << line;
        EXPECT_EQ(fast.keyColour, plain.keyColour) << line;
        EXPECT_EQ(fast.logic, plain.logic) << line;
        const bool completed = classifyLogic(line, state, stats);
        EXPECT_EQ(completed, plainClassify(line, plainState, plainStats)) << line;
        EXPECT_TRUE(state == plainState) << line;
        EXPECT_TRUE(stats == plainStats) << line;
    }
}

TEST(LogicLine, DiffCodesAsThePlainRule) {
    LineWriter writer(11);
    for (int n = 0; n < 5000; ++n) {
        const std::string line = writer.diffLine();
        LevelStats stats;
        ObjectScanner scanner(stats);
        scanner.line(line);
        std::string buffer;
        // diffCodeOf is given an upper-cased line, since the key may be written as diff:, while
        // the scanner gets the original bytes.
        EXPECT_EQ(scanner.state().difficultyCode, diffCodeOf(upperInto(buffer, line))) << line;
    }
}

}  // namespace
}  // namespace gob
