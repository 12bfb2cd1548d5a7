// The INF pass over a level's ".INF" member: item count, elevators and triggers per class,
// teleporter chutes and keyword counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "level/line_rules.h"
#include "level/level_stats.h"
#include "level/scan_driver.h"

namespace gob {

// Counts the class text of one "CLASS:" line (upper-cased, the text after the colon and the
// one character after it): "ELEVATOR <class>", "TRIGGER <class>", a bare "TRIGGER" (the
// class of TriggerClasses entry 0) or "TELEPORTER CHUTE". Anything else counts nothing.
void classifyClass(std::string_view text, LevelStats& stats);

// Takes the member's lines one at a time. Construction sets back the counts this pass owns.
class InfScanner {
  public:
    explicit InfScanner(LevelStats& stats);
    void line(std::string_view line);

  private:
    void countKeywords(std::string_view text, std::uint32_t found);

    LevelStats& stats_;
    CommentState comments_;
    std::string upper_;
};

// Opens "<name>.INF", feeds every line to an InfScanner and writes the progress texts;
// the reader's error line when the member could not be read.
std::optional<std::string> runInfPass(LevelStats& stats, const LevelSource& source,
                                      std::int32_t level, ProgressSink& progress);

}  // namespace gob
