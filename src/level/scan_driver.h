// The level scan driver: makes a chosen level the current one, runs the three passes over its
// ".LEV", ".O" and ".INF" members and derives the difficulty settings and the level size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/gob_directory.h"
#include "level/catalogue.h"
#include "level/difficulty.h"
#include "level/level_source.h"
#include "level/level_stats.h"

namespace gob {

// Makes the level at menu place `place` (1-based, through levelOrder) the current one.
// Returns false without scanning when it already is (or the place is out of range);
// otherwise sets the per-scan counters back, writes "** Checking Level Data **" and a line
// end after homing the cursor, scans (fast form when fastLoadKey is set), derives
// difficultySettings and levelSize, and returns true. When a member cannot be read, the scan
// still runs to its end, stats.readError holds the reader's first error line and no level is
// current, so the next choice scans again.
bool chooseLevel(LevelStats& stats, const LevelSource& source, std::int32_t place, bool fastLoadKey,
                 ProgressSink& progress);

// How the three passes of a scan share the machine: each on a thread of its own (the
// calling thread runs the geometry pass), one after the other on the calling thread, or by
// the level's size: three threads when its members together reach ThreadedPassBytes, and
// then an object or INF member of SplitMemberBytes or more cut into parts (member_parts.h)
// that threads, one per CPU, count side by side. Parts: the object and INF members cut into
// up to eight parts of a line or more whatever their size, counted on three threads or more.
enum class PassThreads { Three, One, BySize, Parts };

// The three passes over level `level` (1-based): geometry, objects, INF. Their set-backs are
// made in that order before any pass reads, and their progress texts (each pass's text, then
// "Done" once it has ended) are written in that order on the calling thread. Grows the
// per-level rows as needed. Does not set the per-scan tables back; chooseLevel does that
// before calling it. Returns the first read error of the passes, in pass order, if any.
std::optional<std::string> scanLevel(LevelStats& stats, const LevelSource& source,
                                     std::int32_t level, bool fastLoad, ProgressSink& progress,
                                     PassThreads threads = PassThreads::BySize);

// Sets back what the driver sets back before each scan.
void resetScanCounters(LevelStats& stats);

// "Easy-Med-Hard", "Easy-Med", "Easy-Hard" or "NO", from logicCounts alone.
std::string_view difficultySettingsOf(const LevelStats& stats);

// Sum of the sizes of the level's three members; a missing member adds 0. Saturates.
std::int32_t levelSizeOf(const LevelSource& source, std::int32_t level);

// Collects stats.multiLogicStartLines from the current level's ".O" member when entry 0 <= 0
// (or the list is empty) and multiLogicCount > 0: the list is made multiLogicCount entries
// long and entry k holds the line before the second enemy logic of the object that the object
// pass counted as multiple-logic object k + 1. The lines are classified exactly as the object
// pass classifies them, so the pages match the counts.
void collectMultiLogicStartLines(LevelStats& stats, const LevelSource& source);

}  // namespace gob
