#include "level/inf_scan.h"

#include <algorithm>
#include <bit>

#include "base/vocabulary.h"
#include "level/line_pass.h"

namespace gob {

namespace {

constexpr unsigned MessageKeyword = 7;
constexpr unsigned SetBitsKeyword = 12;
constexpr unsigned ClearBitsKeyword = 13;
constexpr std::string_view BareTrigger = "TRIGGER \xFF";

// "CLASS:" and the InfKeywords before SET_BITS all end in a colon, so they are found at the
// line's colons; bit 0 is "CLASS:", InfKeywords follow from bit 1 on.
constexpr unsigned Class = 0, FirstKeyword = 1;

constexpr std::array<std::string_view, FirstKeyword + SetBitsKeyword> colonKeywords() {
    std::array<std::string_view, FirstKeyword + SetBitsKeyword> keys{"CLASS:"};
    for (std::size_t i = 0; i < SetBitsKeyword; ++i) keys[FirstKeyword + i] = InfKeywords[i];
    return keys;
}

constexpr AnchoredKeywords<FirstKeyword + SetBitsKeyword> ColonKeys(colonKeywords());
// Both marks in one walk over the line.
constexpr KeywordSet<2> CommentMarks(std::array<std::string_view, 2>{"/*", "*/"});

constexpr bool has(std::uint32_t found, unsigned key) {
    return (found >> key) & 1u;
}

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
    const std::string_view text = trimBlanks(line);
    const std::uint32_t marks = CommentMarks.find(text);
    trackComments(comments_, marks & 1u, marks & 2u);
    if (comments_.inComment || (!text.empty() && text.front() == '#')) return;

    // The keywords are matched in the line as it stands, blind to letter case.
    if (stats_.infItemCount == 0 && holdsUpper(text, "ITEMS")) {
        stats_.infItemCount = numericField(text);
        return;
    }
    const std::uint32_t found = ColonKeys.find(text);
    if (has(found, Class)) {
        // The class text follows the line's first colon and the one character after it.
        const std::string_view upper = upperInto(upper_, text);
        const std::size_t start = upper.find(':') + 2;
        classifyClass(
            start >= upper.size() ? std::string_view{} : trimTrailingBlanks(upper.substr(start)),
            stats_);
    } else {
        countKeywords(text, found);
    }
}

// Only the first keyword of the table that the line holds counts; SET_BITS and CLEAR_BITS
// count on "MESSAGE:" lines only.
void InfScanner::countKeywords(std::string_view text, std::uint32_t found) {
    const std::uint32_t held = (found >> FirstKeyword) & ((1u << SetBitsKeyword) - 1);
    if (held == 0) return;
    const auto i = static_cast<unsigned>(std::countr_zero(held));  // the first in table order
    addSaturated(stats_.infKeywordCounts[i], 1);
    if (i == MessageKeyword) {
        if (holdsUpper(text, InfKeywords[SetBitsKeyword]))
            addSaturated(stats_.infKeywordCounts[SetBitsKeyword], 1);
        if (holdsUpper(text, InfKeywords[ClearBitsKeyword]))
            addSaturated(stats_.infKeywordCounts[ClearBitsKeyword], 1);
    }
}

std::optional<std::string> runInfPass(LevelStats& stats, const LevelSource& source, std::int32_t level,
                ProgressSink& progress) {
    InfScanner scanner(stats);
    return runLinePass(scanner, source, level, ".INF", "Checking INF File ..", progress);
}

}  // namespace gob
