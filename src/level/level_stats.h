// The statistics of the current level and the per-level geometry cache.
// The scan driver sets the per-scan counters back before each scan; each pass sets back its
// own header values at its start. The per-level rows live for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/vocabulary.h"

namespace gob {

inline constexpr int SectorFlagCount = 21;
inline constexpr int KeyColourCount = 4;  // 0 red, 1 blue, 2 yellow, 3 other
inline constexpr int GeneratorStatCount = 4;
inline constexpr int ElevatorClassCount = 21;
inline constexpr int TriggerClassCount = 5;
inline constexpr int InfKeywordCount = 14;
inline constexpr int InitialStartLineSlots = 10;

// Indices of generatorStats[s][d][i].
enum GeneratorStat : int {
    GeneratorsStat = 0,    // generators
    MaxAliveStat = 1,      // sum of MAX_ALIVE values
    NumTerminateStat = 2,  // sum of NUM_TERMINATE values
    EternalStat = 3,       // generators with NUM_TERMINATE -1
};

// One level's geometry totals. An unscanned level holds zeros; a scanned level without
// LAYER lines holds minLayer 9 and maxLayer -9.
struct LevelGeometry {
    std::int32_t vertices = 0;
    std::int32_t walls = 0;
    std::int32_t maxWallsPerSector = 0;
    std::int32_t minLayer = 0;
    std::int32_t maxLayer = 0;

    bool operator==(const LevelGeometry&) const = default;
};

using SectorFlagRow = std::array<std::int32_t, SectorFlagCount>;

// Easy, Medium and Hard values of one figure.
using DifficultyCounts = std::array<std::int32_t, DifficultyCount>;

template <class T, std::size_t N, std::size_t M>
using Table2 = std::array<std::array<T, M>, N>;

// The part of LevelStats each pass fills, and the only part it is given: the three passes
// of a scan run side by side on disjoint members, by their types.

// Geometry pass (".LEV").
struct GeometryCounts {
    // Header texts keep their letter case and a trailing CR.
    std::string editorText;
    std::string gentimeText;
    std::string authorText;
    std::int32_t textureCount = 0;
    std::int32_t sectorCount = 0;

    // Per-level rows, row = level index - 1, sized to the catalogue by ensureLevelRows.
    // geometryCached[r] is set by a full pass that read the member to its end; from then on
    // a scan of that level reads only the header and leaves both rows alone.
    std::vector<LevelGeometry> levelGeometry;
    std::vector<SectorFlagRow> sectorFlagCounts;
    std::vector<bool> geometryCached;

    bool operator==(const GeometryCounts&) const = default;

    // Grows the per-level rows to hold levels 1 to levelCount; existing rows keep their values.
    void ensureLevelRows(std::int32_t levelCount) {
        if (levelCount <= 0 || static_cast<std::size_t>(levelCount) <= levelGeometry.size()) return;
        const auto n = static_cast<std::size_t>(levelCount);
        levelGeometry.resize(n);
        sectorFlagCounts.resize(n, SectorFlagRow{});
        geometryCached.resize(n, false);
    }

    bool hasRow(std::int32_t level) const {
        return level >= 1 && static_cast<std::size_t>(level) <= levelGeometry.size();
    }
};

// Object pass (".O").
struct ObjectCounts {
    std::int32_t objectCount = 0;
    std::int32_t podCount = 0;
    std::int32_t frameCount = 0;
    std::int32_t spriteCount = 0;
    std::int32_t soundCount = 0;
    std::int32_t vueCount = 0;
    std::int32_t generatorCount = 0;
    std::int32_t multiLogicCount = 0;
    Table2<std::int32_t, LogicCount, DifficultyCount> logicCounts{};    // [logic][difficulty]
    Table2<std::int32_t, KeyColourCount, DifficultyCount> keyCounts{};  // [colour][difficulty]
    // [statistic][difficulty][enemy logic]
    std::array<Table2<std::int32_t, DifficultyCount, EnemyLogicCount>, GeneratorStatCount>
        generatorStats{};
    Table2<std::int32_t, DifficultyCount, EnemyLogicCount> multiLogicCounts{};  // [d][first logic]

    bool operator==(const ObjectCounts&) const = default;

    // One generator statistic of an enemy logic, per difficulty.
    DifficultyCounts generatorCountsOf(int stat, int logic) const {
        DifficultyCounts v{};
        for (std::size_t d = 0; d < v.size(); ++d)
            v[d] =
                generatorStats[static_cast<std::size_t>(stat)][d][static_cast<std::size_t>(logic)];
        return v;
    }
    // Multiple-logic objects that begin with an enemy logic, per difficulty.
    DifficultyCounts multiLogicCountsOf(int logic) const {
        DifficultyCounts v{};
        for (std::size_t d = 0; d < v.size(); ++d)
            v[d] = multiLogicCounts[d][static_cast<std::size_t>(logic)];
        return v;
    }
};

// INF pass (".INF").
struct InfCounts {
    std::int32_t infItemCount = 0;
    std::array<std::int32_t, ElevatorClassCount> elevatorCounts{};
    std::array<std::int32_t, TriggerClassCount> triggerCounts{};
    std::int32_t teleporterChuteCount = 0;
    std::array<std::int32_t, InfKeywordCount> infKeywordCounts{};

    bool operator==(const InfCounts&) const = default;
};

// Everything the screens show of the current level: the passes' parts and what the driver
// derives from them.
struct LevelStats : GeometryCounts, ObjectCounts, InfCounts {
    std::int32_t currentLevel = 0;   // 1-based level index; 0 until a level is chosen
    std::int32_t levelSize = 0;      // sizes of the ".LEV", ".O" and ".INF" members, summed
    std::string difficultySettings;  // "Easy-Med-Hard", "Easy-Med", "Easy-Hard" or "NO"
    // Set by a scan that could not read one of the members: the reader's error line. The
    // counters are then incomplete and currentLevel is 0.
    std::optional<std::string> readError;

    // Line numbers (1-based) of the ".O" member at which the multiple-logic pages begin.
    // Entry 0 <= 0 (or an empty list) means: not collected for the current level.
    std::vector<std::int32_t> multiLogicStartLines =
        std::vector<std::int32_t>(InitialStartLineSlots, 0);

    bool operator==(const LevelStats&) const = default;

    // The rows of the current level; zeros when no level has been scanned.
    const LevelGeometry& geometry() const {
        static const LevelGeometry none{};
        return hasRow(currentLevel) ? levelGeometry[static_cast<std::size_t>(currentLevel - 1)]
                                    : none;
    }
    const SectorFlagRow& sectorFlags() const {
        static const SectorFlagRow none{};
        return hasRow(currentLevel) ? sectorFlagCounts[static_cast<std::size_t>(currentLevel - 1)]
                                    : none;
    }
};

// A per-sector ratio a / b in hundredths, rounded half to even: 17 / 4 gives 425.
// b = 0 gives 0. Computed and returned 64 bits wide, so every ratio of two 32-bit counts
// is exact: 30,000,000 walls in one sector give 3,000,000,000.
inline std::int64_t ratioHundredths(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    const std::int64_t num = static_cast<std::int64_t>(a) * 100;
    const std::int64_t den = b;
    std::int64_t q = num / den;
    const std::int64_t r = num % den;
    const std::int64_t twiceR = (r < 0 ? -r : r) * 2;
    const std::int64_t absDen = den < 0 ? -den : den;
    const bool negative = (num < 0) != (den < 0);
    if (r != 0 && (twiceR > absDen || (twiceR == absDen && (q % 2 != 0)))) q += negative ? -1 : 1;
    return q;
}

// The ratio a / b in the system's standard number form: a blank (or "-"), the shortest decimal
// text with at most two decimals, no "0" before the point of a value below 1, one trailing
// blank. 17 / 4 gives " 4.25 ", 1 / 2 gives " .5 ", 8 / 2 gives " 4 ", 1 / 3 gives " .33 ".
inline std::string ratioText(std::int32_t a, std::int32_t b) {
    const std::int64_t q = ratioHundredths(a, b);
    const std::int64_t mag = q < 0 ? -q : q;
    std::string text(1, q < 0 ? '-' : ' ');
    const std::int64_t whole = mag / 100;
    std::int64_t frac = mag % 100;
    if (whole != 0 || frac == 0) text += std::to_string(whole);
    if (frac != 0) {
        text += '.';
        text += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) text += static_cast<char>('0' + frac % 10);
    }
    text += ' ';
    return text;
}

}  // namespace gob
