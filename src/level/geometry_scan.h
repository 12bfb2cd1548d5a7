// The geometry pass over a level's ".LEV" member: header texts, texture and sector counts,
// and the level's cached row of geometry totals and sector flag counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/member_regions.h"
#include "level/accel/keyword_filter.h"
#include "level/level_source.h"
#include "level/level_stats.h"
#include "level/line_rules.h"

namespace gob {

// Takes the member's lines one at a time (the scanner interface of the three passes: line,
// done, finish; see line_pass.h). Construction sets back the values this pass owns.
class GeometryScanner {
  public:
    GeometryScanner(GeometryCounts& stats, std::int32_t level, bool fastLoad);

    void line(std::string_view line);
    // The same, given the keywords of the pass's table that the line holds.
    void line(std::string_view line, std::uint32_t keywords);
    // True once the pass needs no more lines: the sector count of a cached or fast pass.
    bool done() const { return done_; }

    // The member's lines that can change anything, region by region: what calling line()
    // for every line until done() does, quicker.
    void walk(MemberRegions& regions, FilterWidth width = FilterWidth::Widest);

    // Ends the pass: writes the level's geometry row unless it was cached, and marks it
    // cached when this pass read the body and the member could be read (`complete`).
    void finish(bool complete);

  private:
    enum class HeaderResult { NotTaken, Taken, SectorCount };
    bool take(std::string_view line, std::uint32_t keywords);  // false: no more lines needed
    HeaderResult headerLine(std::string_view text, std::uint32_t found, bool commentLine);
    void bodyLine(std::string_view text, std::uint32_t found);
    void countFlags(std::string_view text);
    void countShortFlags(std::string_view text);
    void countFlagWord(std::uint32_t word);

    GeometryCounts& stats_;
    bool done_ = false;
    std::int32_t row_ = -1;  // -1 when the level has no row
    bool cached_ = false;
    bool fastLoad_ = false;
    bool readsBody_ = false;
    CommentState comments_;
    std::string upper_;

    std::int32_t vertexTotal_ = 0;
    std::int32_t wallTotal_ = 0;
    std::int32_t largestWalls_ = 0;
    std::int32_t lowestLayer_ = 9;
    std::int32_t highestLayer_ = -9;
};

// The flag word at the start of `text`, read by the number rule of the line fields, as an
// unsigned 32-bit value: a negative word reads as 0, a larger one saturates. It differs from
// numericField in that alone: flags are bits, and a count's rounding and sign mean nothing
// for them (see numeric_field.h for the system's three number readers).
std::uint32_t readFlagWord(std::string_view text);

// Opens "<name>.LEV", feeds its lines to a GeometryScanner and writes the progress texts.
// Returns the read error, if any.
std::optional<std::string> runGeometryPass(LevelStats& stats, const LevelSource& source,
                                           std::int32_t level, bool fastLoad,
                                           ProgressSink& progress);

}  // namespace gob
