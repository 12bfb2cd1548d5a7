// The INF pass over a level's ".INF" member: item count, elevators and triggers per class,
// teleporter chutes and keyword counts.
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

// Counts the class text of one "CLASS:" line (the text after the colon and the one character
// after it, letters a to z matching their upper-case letters): "ELEVATOR <class>",
// "TRIGGER <class>", a bare "TRIGGER" (the class of TriggerClasses entry 0) or
// "TELEPORTER CHUTE". Anything else counts nothing.
void classifyClass(std::string_view text, InfCounts& stats);

// Takes the member's lines one at a time. Construction sets back the counts this pass owns.
class InfScanner {
  public:
    explicit InfScanner(InfCounts& stats);
    void line(std::string_view line);
    // The same, given the keywords the line holds: bit 0 "/*", bit 1 "*/", bit 2 "ITEMS",
    // bits 3 and 4 "SET_BITS" and "CLEAR_BITS", then the colon keywords from bit 5 on
    // ("CLASS:", then InfKeywords up to "STOP:" in table order).
    void line(std::string_view line, std::uint32_t keywords);
    // The same for a line of a region (MemberRegions), whose padding lets it load past the
    // line's end; what walk() calls.
    void walkLine(std::string_view line, std::uint32_t keywords);

    // The member's lines that can change anything, region by region: what calling line()
    // for every line does, quicker.
    void walk(MemberRegions& regions, FilterWidth width = FilterWidth::Widest);

    bool done() const { return false; }  // every line of the member can count
    void finish(bool) {}

    // For a scan of part of a member (see inf_parts.h): the block comments open where it
    // starts, and where it ends.
    void resume(const CommentState& from) { comments_ = from; }
    const CommentState& comments() const { return comments_; }

  private:
    void countKeywords(std::uint32_t keywords);

    InfCounts& stats_;
    CommentState comments_;
};

// Opens "<name>.INF", feeds its lines to an InfScanner and writes the progress texts.
// Returns the read error, if any.
std::optional<std::string> runInfPass(LevelStats& stats, const LevelSource& source,
                                      std::int32_t level, ProgressSink& progress);

}  // namespace gob
