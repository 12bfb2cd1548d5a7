#include "level/inf_scan.h"

#include "app/vocabulary.h"
#include "archive/member_reader.h"

namespace gob {

namespace {

constexpr int MessageKeyword = 7;
constexpr int SetBitsKeyword = 12;
constexpr int ClearBitsKeyword = 13;
constexpr std::string_view BareTrigger = "TRIGGER \xFF";

template <std::size_t N>
void countMatches(const std::array<std::string_view, N>& classes, std::string_view name,
                  std::array<std::int32_t, N>& counts) {
    for (std::size_t i = 0; i < N; ++i) {
        if (classes[i] == name) addSaturated(counts[i], 1);
    }
}

}  // namespace

void classifyClass(std::string_view text, LevelStats& stats) {
    text = text.substr(0, text.find('\r'));
    text = trimBlanks(text.substr(0, text.find('#')));
    auto blank = text.find(' ');
    if (blank == std::string_view::npos) {
        if (text != "TRIGGER") return;
        text = BareTrigger;
        blank = text.find(' ');
    }
    const std::string_view kind = text.substr(0, blank);
    const std::string_view name = trimBlanks(text.substr(blank + 1));
    if (kind == "TELEPORTER" && name == "CHUTE") addSaturated(stats.teleporterChuteCount, 1);
    if (kind == "ELEVATOR") countMatches(ElevatorClasses, name, stats.elevatorCounts);
    if (kind == "TRIGGER") countMatches(TriggerClasses, name, stats.triggerCounts);
}

InfScanner::InfScanner(LevelStats& stats) : stats_(stats) {
    stats_.infItemCount = 0;
    stats_.teleporterChuteCount = 0;
}

void InfScanner::line(std::string_view line) {
    const std::string_view upper = upperInto(upper_, trimBlanks(line));
    trackComments(comments_, upper);
    if (comments_.inComment || (!upper.empty() && upper.front() == '#')) return;

    if (stats_.infItemCount == 0 && holds(upper, "ITEMS")) {
        stats_.infItemCount = numericField(upper);
    } else if (holds(upper, "CLASS:")) {
        // The class text follows the line's first colon and the one character after it.
        const std::size_t start = upper.find(':') + 2;
        classifyClass(
            start >= upper.size() ? std::string_view{} : trimTrailingBlanks(upper.substr(start)),
            stats_);
    } else {
        countKeywords(upper);
    }
}

// Only the first keyword of the table that the line holds counts; SET_BITS and CLEAR_BITS
// count on "MESSAGE:" lines only.
void InfScanner::countKeywords(std::string_view upper) {
    for (int i = 0; i < SetBitsKeyword; ++i) {
        if (!holds(upper, InfKeywords[static_cast<std::size_t>(i)])) continue;
        addSaturated(stats_.infKeywordCounts[static_cast<std::size_t>(i)], 1);
        if (i == MessageKeyword) {
            if (holds(upper, InfKeywords[SetBitsKeyword]))
                addSaturated(stats_.infKeywordCounts[SetBitsKeyword], 1);
            if (holds(upper, InfKeywords[ClearBitsKeyword]))
                addSaturated(stats_.infKeywordCounts[ClearBitsKeyword], 1);
        }
        return;
    }
}

void runInfPass(LevelStats& stats, const LevelSource& source, std::int32_t level,
                ProgressSink& progress) {
    MemberReader reader;
    reader.openMember(source.archivePath, source.archive, source.catalogue.name(level) + ".INF");
    InfScanner scanner(stats);
    progress.write("Checking INF File ..");
    std::string_view line;
    while (reader.nextLine(line)) scanner.line(line);
    reader.closeMember();
    progress.write("Done");
    progress.lineEnd();
}

}  // namespace gob
