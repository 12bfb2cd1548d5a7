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

// Every line through the line rules, or the regions walk with the widest prefilter the
// processor runs, or with the narrow one every processor runs, or the widest with the
// regions' padding full of keywords (a walk that read padding as member data would count
// them).
enum class LineFeed { EveryLine, Regions, NarrowRegions, KeywordPadding };

// What the padding is filled with under LineFeed::KeywordPadding: every pass's keywords,
// no line feed.
inline constexpr std::string_view KeywordPaddingFill =
    "WALLS 7 FLAGS 9 9 VERTICES 3 LAYER 5 /* */ LOGIC: STORM1 TYPE: I_OFFICERR DIFF: 2 "
    "MAX_ALIVE: 4 NUM_TERMINATE: 3 VUE: SEQEND CLASS: TRIGGER SWITCH1 ITEMS 2 MESSAGE: "
    "SET_BITS CLEAR_BITS ADJOIN: KEY: NUMSECTORS 1 TEXTURES 2 PODS 1 OBJECTS 1 # ";

// Sets back and scans as scanLevel does (without the driver's per-scan set-backs), level
// `level` of `stats` (rows grown as needed), on the calling thread. Lines longer than
// LongLineLimit count as their first LongLineLimit bytes, as the member regions give them.
// A member that is not there reads as an empty one.
void scanLevelTexts(LevelStats& stats, std::int32_t level, const LevelTexts& texts,
                    bool fastLoad, LineFeed feed);

}  // namespace gob
