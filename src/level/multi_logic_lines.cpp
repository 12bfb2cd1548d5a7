/*
 * Finds where multiple-logic objects start by running the current level's object member through
 * the object scanner a second time. Each line goes to the scanner first, which then tells whether
 * that line completed such an object. The list is sized from the count already in the statistics,
 * so that count must be set beforehand.
 */
#include "level/multi_logic_lines.h"

#include <limits>

#include "archive/member_reader.h"
#include "level/object_scan.h"
#include "level/scan_driver.h"

namespace gob {

// The object pass itself, counting into statistics of its own: the collection sees exactly
// the lines, comment rules and keyword precedence that produced multiLogicCount.
struct StartLineCollector::Classifier {
    // Declared before the scanner, which is constructed from it.
    LevelStats scratch;
    ObjectScanner scanner{scratch};
};

StartLineCollector::StartLineCollector(std::vector<std::int32_t>& startLines)
    : startLines_(startLines), classifier_(std::make_unique<Classifier>()) {}

// Defined here because unique_ptr needs the complete Classifier to destroy it.
StartLineCollector::~StartLineCollector() = default;

void StartLineCollector::line(std::string_view line) {
    if (lineNumber_ < std::numeric_limits<std::int32_t>::max()) ++lineNumber_;
    classifier_->scanner.line(line);
    if (!classifier_->scanner.completedMultiLogic()) return;
    if (static_cast<std::size_t>(recorded_) >= startLines_.size()) return;
    startLines_[static_cast<std::size_t>(recorded_)] = lineNumber_ - 1;
    ++recorded_;
}

void collectMultiLogicStartLines(LevelStats& stats, const LevelSource& source) {
    if (stats.multiLogicCount <= 0) return;
    // A positive first entry means the list is already filled.
    if (!stats.multiLogicStartLines.empty() && stats.multiLogicStartLines.front() > 0) return;
    const std::int32_t level = stats.currentLevel;
    if (level < 1 || level > source.catalogue.levelCount()) return;

    // Entries that no object reaches stay 0.
    stats.multiLogicStartLines.assign(static_cast<std::size_t>(stats.multiLogicCount), 0);
    MemberReader reader;
    reader.openMember(source.archivePath, source.archive, source.catalogue.name(level) + ".O");
    StartLineCollector collector(stats.multiLogicStartLines);
    std::string_view line;
    while (reader.nextLine(line)) collector.line(line);
    reader.closeMember();
}

}  // namespace gob
