// The level catalogue: which levels the archive holds, their titles and menu order.
// Levels are the ".LEV" members; "JEDI.LVL" supplies titles and the order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_directory.h"

namespace gob {

struct LevelCatalogue {
    // Level i (1-based, directory order of the ".LEV" members) is entry i - 1.
    std::vector<std::string> levelNames;   // base names, letter case as stored
    std::vector<std::string> levelTitles;  // parallel to levelNames; empty until titled
    // Place k (1-based) of the menu offers level levelOrder[k - 1] (a 1-based level index).
    // Every level appears exactly once.
    std::vector<std::int32_t> levelOrder;

    std::int32_t levelCount() const { return static_cast<std::int32_t>(levelNames.size()); }
    const std::string& name(std::int32_t level) const { return levelNames[static_cast<std::size_t>(level - 1)]; }
    const std::string& title(std::int32_t level) const { return levelTitles[static_cast<std::size_t>(level - 1)]; }
    std::int32_t levelAt(std::int32_t place) const { return levelOrder[static_cast<std::size_t>(place - 1)]; }
};

// What one line of "JEDI.LVL" gives: a title and the base name it belongs to.
struct LevelListLine {
    std::string_view title;  // blanks trimmed, letter case as written
    std::string_view key;    // the base name as written, blanks trimmed; matched case-blind
};

// The one reading of a level-list line, the menu's and the checks': blanks (spaces only)
// trimmed; a comment ("#" first), the "LEVELS n" line and a line without a comma or with
// nothing after it give nothing. The key is the text after the first comma up to a second
// one; without a second comma it runs to the line's end, less a carriage return there.
std::optional<LevelListLine> readLevelListLine(std::string_view line);

// Levels in directory order, titles empty, place k holding level k.
LevelCatalogue collectLevelNames(const Archive& archive);

// Applies the lines of "JEDI.LVL" (each without its line feed, CR kept) to a catalogue:
// titles from the first line naming a level, places in the order of the lines; finish()
// gives the remaining places to the unnamed levels in directory order.
class LevelListApplier {
public:
    explicit LevelListApplier(LevelCatalogue& catalogue);
    void line(std::string_view line);
    void finish();

private:
    LevelCatalogue& catalogue_;
    std::vector<std::int32_t> placed_;    // levels in the order the list named them
    std::vector<bool> hasPlace_;          // per level
};

// The whole build: collectLevelNames, then "JEDI.LVL" read through the member reader when
// the archive holds it.
LevelCatalogue buildCatalogue(std::string_view archivePath, const Archive& archive);

}  // namespace gob
