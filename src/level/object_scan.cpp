#include "level/object_scan.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/vocabulary.h"
#include "archive/member_reader.h"
#include "level/line_pass.h"
#include "level/pair_filter.h"
#include "level/region_walk.h"

namespace gob {

namespace {

constexpr int LastEnemyLogic = EnemyLogicCount - 1;

// The keywords of the pass: the first eight found in one walk over the line, the rest (all
// ending in a colon) at the line's colons.
enum ObjectKey : unsigned {
    OpensComment,
    ClosesComment,
    Pods,
    Fmes,
    Sprs,
    Sounds,
    Objects,
    SeqEnd,
    Diff,
    MaxAlive,
    NumTerminate,
    Logic,
    Type,
    Vue,
    VueAppend,
    ObjectKeyCount
};
constexpr unsigned FirstColonKey = Diff;

constexpr std::array<std::string_view, FirstColonKey> PlainKeywords = {
    "/*", "*/", "PODS", "FMES", "SPRS", "SOUNDS", "OBJECTS", "SEQEND"};
constexpr std::array<std::string_view, ObjectKeyCount - FirstColonKey> ColonKeywords = {
    "DIFF:", "MAX_ALIVE:", "NUM_TERMINATE:", "LOGIC:", "TYPE:", "VUE:", "VUE_APPEND:"};

constexpr KeywordSet<PlainKeywords.size()> PlainKeys(PlainKeywords);
constexpr AnchoredKeywords<ColonKeywords.size()> ColonKeys(ColonKeywords);

std::uint32_t keywordsOf(std::string_view text) {
    return PlainKeys.find(text) | ColonKeys.find(text) << FirstColonKey;
}

constexpr bool has(std::uint32_t found, ObjectKey key) {
    return (found >> key) & 1u;
}

template <class Count>
void forEachDifficulty(std::int32_t code, Count&& count) {
    const DifficultySet set = difficultiesOf(code);
    for (int d = 0; d < DifficultyCount; ++d) {
        if (set[static_cast<std::size_t>(d)]) count(static_cast<std::size_t>(d));
    }
}

// Byte loops rather than library compares: the texts are a few bytes long, and a call per
// compare costs more than the compare.
bool sameBytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameBytes(text.data(), prefix.data(), prefix.size());
}

// The logics of each first letter and of each length (the last entry: that length or more),
// one bit per logic, so a name is compared only with the few logics that share both.
constexpr std::size_t LengthClasses = 32;
struct LogicPicker {
    std::array<std::uint64_t, 256> byFirst{};
    std::array<std::uint64_t, LengthClasses> byLength{};
};
static_assert(LogicNames.size() <= 64);

constexpr LogicPicker makeLogicPicker() {
    LogicPicker picker;
    for (std::size_t i = 0; i < LogicNames.size(); ++i) {
        const std::string_view logic = LogicNames[i];
        picker.byFirst[static_cast<unsigned char>(logic[0])] |= std::uint64_t{1} << i;
        picker.byLength[std::min(logic.size(), LengthClasses - 1)] |= std::uint64_t{1} << i;
    }
    return picker;
}
constexpr LogicPicker LogicPick = makeLogicPicker();

// The first logic of that name, or -1.
int logicIndex(std::string_view name) {
    if (name.empty()) return -1;
    std::uint64_t candidates = LogicPick.byFirst[static_cast<unsigned char>(name[0])] &
                               LogicPick.byLength[std::min(name.size(), LengthClasses - 1)];
    while (candidates != 0) {
        const int i = std::countr_zero(candidates);
        candidates &= candidates - 1;
        const std::string_view logic = LogicNames[static_cast<std::size_t>(i)];
        if (logic.size() == name.size() && sameBytes(logic.data(), name.data(), name.size()))
            return i;
    }
    return -1;
}

// The key colour of an officer name's last character: R, B, Y, a digit 1 to 9 (other).
int keyColour(char last) {
    switch (last) {
        case 'R':
            return 0;
        case 'B':
            return 1;
        case 'Y':
            return 2;
        default:
            return (last >= '1' && last <= '9') ? 3 : -1;
    }
}

}  // namespace

bool classifyLogic(std::string_view line, LogicState& state, LevelStats& stats) {
    line = line.substr(0, line.find('\r'));
    line = trimBlanks(line.substr(0, line.find('#')));
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return false;
    std::string_view name = trimBlanks(line.substr(blank + 1));

    // A generator line names its logic itself, whatever the sequence state; the second logic
    // of an object is never taken as a generator.
    bool generatorLine = false;
    if (name.size() > 8 && startsWith(name, "GENERATOR")) {
        name = trimBlanks(name.substr(9));
        if (state.logicState != 2) {
            addSaturated(stats.generatorCount, 1);
            state.generatorLogic = PendingGenerator;
            state.pairOpen = false;  // an unfinished pair of the previous generator ends here
            state.pairValue = 0;
            generatorLine = true;
        }
    }
    if (name.size() > 3 && startsWith(name, "ITEM")) name = trimBlanks(name.substr(4));
    if (name.empty()) return false;

    if (name.size() == LogicNames[0].size() + 1 && startsWith(name, LogicNames[0])) {
        const int colour = keyColour(name.back());
        if (colour >= 0 && state.logicState == 1) {
            forEachDifficulty(state.difficultyCode, [&](std::size_t d) {
                addSaturated(stats.keyCounts[static_cast<std::size_t>(colour)][d], 1);
            });
        }
        name = LogicNames[0];
    }
    if (name.size() == 5 && startsWith(name, "CODE")) name = "CODE";

    const int i = logicIndex(name);
    if (i < 0) return false;
    const bool enemy = i <= LastEnemyLogic;

    if (generatorLine) {
        if (enemy && state.logicState == 1) {
            state.logicState = 2;
            state.firstLogic = i;
        }
        state.generatorLogic = i;
        return false;
    }
    if (enemy && state.logicState == 0) return false;
    if (enemy && state.logicState == 2) {
        const auto first = static_cast<std::size_t>(state.firstLogic);
        forEachDifficulty(state.difficultyCode, [&](std::size_t d) {
            addSaturated(stats.multiLogicCounts[d][first], 1);
        });
        addSaturated(stats.multiLogicCount, 1);
        state.logicState = 0;
        state.firstLogic = 0;
        return true;
    }
    if (enemy && state.logicState == 1) {
        state.logicState = 2;
        state.firstLogic = i;
    }
    if (state.generatorLogic == PendingGenerator) {
        state.generatorLogic = i;  // the generator's logic is not a placed object
        return false;
    }
    forEachDifficulty(state.difficultyCode, [&](std::size_t d) {
        addSaturated(stats.logicCounts[static_cast<std::size_t>(i)][d], 1);
    });
    return false;
}

ObjectScanner::ObjectScanner(LevelStats& stats) : stats_(stats) {
    stats_.podCount = 0;
    stats_.frameCount = 0;
    stats_.spriteCount = 0;
    stats_.soundCount = 0;
    stats_.multiLogicCount = 0;
}

bool ObjectScanner::enemyGeneratorOpen() const {
    // A generator of an item has no statistics: its pair lines are passed over.
    return state_.generatorLogic >= 0 && state_.generatorLogic <= LastEnemyLogic;
}

// The first rule in this order that the line's keywords meet takes the line.
bool ObjectScanner::line(std::string_view line) {
    const std::string_view text = trimLeadingBlanks(line);
    return this->line(text, keywordsOf(text));
}

bool ObjectScanner::line(std::string_view line, std::uint32_t found) {
    const std::string_view text = trimLeadingBlanks(line);
    trackComments(comments_, has(found, OpensComment), has(found, ClosesComment));
    if (comments_.inComment || (!text.empty() && text.front() == '#')) return false;

    if (has(found, Pods)) {
        stats_.podCount = numericField(text);
    } else if (has(found, Fmes)) {
        stats_.frameCount = numericField(text);
    } else if (has(found, Sprs)) {
        stats_.spriteCount = numericField(text);
    } else if (has(found, Sounds)) {
        stats_.soundCount = numericField(text);
    } else if (has(found, Objects)) {
        stats_.objectCount = numericField(text);
    } else if (has(found, Diff)) {
        // Only the text from the first "DIFF:" on decides.
        constexpr std::size_t KeySize = ColonKeywords[Diff - FirstColonKey].size();
        state_.difficultyCode = diffCodeAfterKey(
            text.substr(ColonKeys.findOne(text, Diff - FirstColonKey) + KeySize));
    } else if (has(found, MaxAlive) && enemyGeneratorOpen()) {
        maxAlive(text);
    } else if (has(found, NumTerminate) && enemyGeneratorOpen()) {
        numTerminate(text);
    } else if (has(found, Logic) || has(found, Type)) {
        return classifyLogic(upperInto(upper_, text), state_, stats_);
    } else if (has(found, Vue) || has(found, VueAppend)) {
        addSaturated(stats_.vueCount, 1);
    } else if (has(found, SeqEnd)) {
        // The object ends: a generator still waiting for its logic or its pair ends with it.
        state_.logicState = 1;
        state_.generatorLogic = NoGenerator;
        state_.pairOpen = false;
        state_.pairValue = 0;
    }
    return false;
}

// Statistic 1 gets the smaller of the pair's values: MAX_ALIVE is cut to an earlier
// NUM_TERMINATE value, or NUM_TERMINATE takes back the excess of an earlier MAX_ALIVE.
void ObjectScanner::maxAlive(std::string_view text) {
    std::int32_t n = numericField(text);
    if (state_.pairOpen && state_.pairValue > -1 && n > state_.pairValue) n = state_.pairValue;
    const auto g = static_cast<std::size_t>(state_.generatorLogic);
    forEachDifficulty(state_.difficultyCode, [&](std::size_t d) {
        addSaturated(stats_.generatorStats[GeneratorsStat][d][g], 1);
        addSaturated(stats_.generatorStats[MaxAliveStat][d][g], n);
    });
    pairStep(n);
}

void ObjectScanner::numTerminate(std::string_view text) {
    const std::int32_t n = numericField(text);
    const auto g = static_cast<std::size_t>(state_.generatorLogic);
    if (n == -1) {
        forEachDifficulty(state_.difficultyCode, [&](std::size_t d) {
            addSaturated(stats_.generatorStats[EternalStat][d][g], 1);
        });
    } else {
        const bool cut = state_.pairOpen && n < state_.pairValue;
        const std::int64_t excess = static_cast<std::int64_t>(n) - state_.pairValue;
        forEachDifficulty(state_.difficultyCode, [&](std::size_t d) {
            if (cut) addSaturated(stats_.generatorStats[MaxAliveStat][d][g], excess);
            addSaturated(stats_.generatorStats[NumTerminateStat][d][g], n);
        });
    }
    pairStep(n);
}

void ObjectScanner::pairStep(std::int32_t value) {
    if (state_.pairOpen) {
        state_.generatorLogic = NoGenerator;
        state_.pairOpen = false;
        state_.pairValue = 0;
    } else {
        state_.pairOpen = true;
        state_.pairValue = value;
    }
}

namespace {

// The object pass as walkRegion sees it: the plain keywords by their first, second and
// fourth byte ("SEQEND" is no " SEQ" line, "SPRS" no "SPRITE"), the colon keywords by the
// byte before the colon and the colon. Keywords share a bucket where their mixed bytes make
// no word of a level.
constexpr std::array<FilterKey, ObjectKeyCount> ObjectFilterKeys = {{
    {PlainKeywords[OpensComment], 0, OpensComment},
    {PlainKeywords[ClosesComment], 0, ClosesComment},
    {PlainKeywords[Pods], 1, Pods},
    {PlainKeywords[Fmes], 1, Fmes},
    {PlainKeywords[Sprs], 2, Sprs},
    {PlainKeywords[Sounds], 2, Sounds},
    {PlainKeywords[Objects], 3, Objects},
    {PlainKeywords[SeqEnd], 3, SeqEnd},
    {ColonKeywords[Diff - FirstColonKey], 4, Diff, true},
    {ColonKeywords[MaxAlive - FirstColonKey], 4, MaxAlive, true},
    {ColonKeywords[NumTerminate - FirstColonKey], 4, NumTerminate, true},
    {ColonKeywords[Logic - FirstColonKey], 4, Logic, true},
    {ColonKeywords[Type - FirstColonKey], 4, Type, true},
    {ColonKeywords[Vue - FirstColonKey], 4, Vue, true},
    {ColonKeywords[VueAppend - FirstColonKey], 4, VueAppend, true},
}};
constexpr PairFilter ObjectFilter({0, 1, 3}, 1, -1, ObjectFilterKeys);

struct ObjectWalk {
    ObjectScanner& scanner;
    bool wide = PairFilter::avx2();

    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const {
        if (wide) return ObjectFilter.windows(p, count, picked, feeds);
        for (std::size_t k = 0; k < count; ++k, p += WalkWindow) {
            picked[k] =
                PlainKeys.windowCandidates(p) | ColonKeys.windowAnchors(p + ObjectFilter.colonAt());
            feeds[k] = detail::feedMask(p);
        }
    }
    static std::uint32_t keywordsAt(std::string_view region, std::size_t at) {
        return ObjectFilter.keywordsAt(region, at);
    }
    bool line(std::string_view line, std::uint32_t found) {
        scanner.line(line, found);
        return true;
    }
};

}  // namespace

void ObjectScanner::walk(MemberRegions& regions) {
    ObjectWalk pass{*this};
    walkMember(regions, pass);
}

std::optional<std::string> runObjectPass(LevelStats& stats, const LevelSource& source,
                                         std::int32_t level, ProgressSink& progress) {
    ObjectScanner scanner(stats);
    return runLinePass(scanner, source, level, ".O", "Checking Object File ..", progress);
}

}  // namespace gob
