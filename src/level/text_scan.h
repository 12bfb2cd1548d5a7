// The three passes of a scan over member texts held in memory, by either of the two ways a
// pass can take its lines: every line through the line rules, or the regions walk that hands
// only the lines that can matter to the same rules. Both must leave the same statistics; the
// differential test and its fuzz target hold them to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "level/level_stats.h"
#include "level/level_texts.h"

namespace gob {

enum class LineFeed { EveryLine, Regions };

// Sets back and scans as scanLevel does (without the driver's per-scan set-backs), level
// `level` of `stats` (rows grown as needed), on the calling thread. Lines longer than
// LongLineLimit count as their first LongLineLimit bytes, as the member regions give them.
// A member that is not there reads as an empty one.
void scanLevelTexts(LevelStats& stats, std::int32_t level, const LevelTexts& texts,
                    bool fastLoad, LineFeed feed);

}  // namespace gob
