// The input is each of a level's three members at once (".LEV", ".O" and ".INF"): whatever
// they hold, a full scan, a fast scan, a rescan over the cached geometry and the collection of
// multiple-logic start lines end, stay inside their tables and keep the record consistent.
// The scans run in memory, the member regions reading the input's bytes, in the driver's
// order: no file is read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text_lines.h"
#include "level/level_stats.h"
#include "level/multi_logic_lines.h"
#include "level/scan_driver.h"
#include "level/text_scan.h"

namespace {

constexpr std::int32_t FuzzLevel = 1;   // the input in all three members
constexpr std::int32_t EmptyLevel = 2;  // chosen in between, so the next choice rescans

// One choice of a level as the scan driver makes it, over the given member text, with the
// passes' regions walk that the driver runs.
void chooseInMemory(gob::LevelStats& stats, std::int32_t level, std::string_view text,
                    bool fastLoad) {
    stats.currentLevel = level;
    gob::resetScanCounters(stats);
    stats.ensureLevelRows(2);
    gob::scanLevelTexts(stats, level, gob::LevelTexts{text, text, text}, fastLoad,
                        gob::LineFeed::Regions);
    stats.difficultySettings = std::string(gob::difficultySettingsOf(stats));
}

// What collectMultiLogicStartLines does, over the same member text.
void collectInMemory(gob::LevelStats& stats, std::string_view text) {
    if (stats.multiLogicCount <= 0) return;
    stats.multiLogicStartLines.assign(static_cast<std::size_t>(stats.multiLogicCount), 0);
    gob::StartLineCollector collector(stats.multiLogicStartLines);
    gob::forEachTextLine(text, [&](std::string_view line) { return collector.line(line), true; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    gob::LevelStats stats;
    chooseInMemory(stats, EmptyLevel, {}, true);
    chooseInMemory(stats, FuzzLevel, input, true);  // fast form
    chooseInMemory(stats, EmptyLevel, {}, false);
    chooseInMemory(stats, FuzzLevel, input, false);  // full
    const gob::LevelGeometry full = stats.geometry();
    collectInMemory(stats, input);

    if (stats.levelGeometry.size() != 2 || stats.sectorFlagCounts.size() != 2) std::abort();
    if (stats.multiLogicCount > 0) {
        if (stats.multiLogicStartLines.size() != static_cast<std::size_t>(stats.multiLogicCount)) {
            std::abort();
        }
        // Every object the object pass counted has its page, in rising line order.
        std::int32_t previous = 0;
        for (const std::int32_t line : stats.multiLogicStartLines) {
            if (line <= previous) std::abort();
            previous = line;
        }
    }
    // A rescan after another level reads only the header and keeps the cached row.
    chooseInMemory(stats, EmptyLevel, {}, false);
    chooseInMemory(stats, FuzzLevel, input, false);
    if (!(stats.geometry() == full)) std::abort();
    return 0;
}
