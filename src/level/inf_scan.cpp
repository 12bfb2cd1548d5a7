#include "level/inf_scan.h"

#include <algorithm>
#include <bit>

#include "base/vocabulary.h"
#include "archive/member_reader.h"
#include "level/line_pass.h"
#include "level/pair_filter.h"
#include "level/region_walk.h"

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
// The keywords found by their first bytes: both comment marks, the item count's keyword, and
// the two that count on "MESSAGE:" lines only. The colon keywords follow them.
constexpr unsigned ItemsMark = 2;
constexpr unsigned SetBitsMark = 3, ClearBitsMark = 4;
constexpr std::array<std::string_view, 5> PlainKeywords = {
    "/*", "*/", "ITEMS", InfKeywords[SetBitsKeyword], InfKeywords[ClearBitsKeyword]};
constexpr KeywordSet<PlainKeywords.size()> PlainKeys(PlainKeywords);
constexpr unsigned FirstColonBit = 5;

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
    this->line(text, PlainKeys.find(text) | ColonKeys.find(text) << FirstColonBit);
}

// The keywords are matched in the line as it stands, blind to letter case.
void InfScanner::line(std::string_view line, std::uint32_t keywords) {
    const std::string_view text = trimBlanks(line);
    trackComments(comments_, keywords & 1u, keywords & 2u);
    if (comments_.inComment || (!text.empty() && text.front() == '#')) return;
    if (stats_.infItemCount == 0 && (keywords & (1u << ItemsMark)) != 0) {
        stats_.infItemCount = numericField(text);
        return;
    }
    takeKeywords(text, keywords);
}

// A line that no comment rule and no item count took, with its colon keywords.
void InfScanner::takeKeywords(std::string_view text, std::uint32_t keywords) {
    const std::uint32_t found = keywords >> FirstColonBit;
    if (has(found, Class)) {
        // The class text follows the line's first colon and the one character after it.
        const std::string_view upper = upperInto(upper_, text);
        const std::size_t start = upper.find(':') + 2;
        classifyClass(
            start >= upper.size() ? std::string_view{} : trimTrailingBlanks(upper.substr(start)),
            stats_);
    } else {
        countKeywords(keywords);
    }
}

// Only the first keyword of the table that the line holds counts; SET_BITS and CLEAR_BITS
// count on "MESSAGE:" lines only.
void InfScanner::countKeywords(std::uint32_t keywords) {
    const std::uint32_t found = keywords >> FirstColonBit;
    const std::uint32_t held = (found >> FirstKeyword) & ((1u << SetBitsKeyword) - 1);
    if (held == 0) return;
    const auto i = static_cast<unsigned>(std::countr_zero(held));  // the first in table order
    addSaturated(stats_.infKeywordCounts[i], 1);
    if (i == MessageKeyword) {
        if ((keywords >> SetBitsMark) & 1u) addSaturated(stats_.infKeywordCounts[SetBitsKeyword], 1);
        if ((keywords >> ClearBitsMark) & 1u)
            addSaturated(stats_.infKeywordCounts[ClearBitsKeyword], 1);
    }
}

namespace {

// The INF pass as walkRegion sees it: the plain keywords by their first three bytes (the
// item count's only until it is taken: "ITEM" begins every item), the colon keywords by the
// two bytes before the colon and the colon ("ITEM:", "NAME:", "SPEED:" and "CLIENT:" fit
// none). Keywords share a bucket where their mixed bytes make no word of a level.
constexpr FilterKey colonKey(std::size_t i, std::uint8_t bucket) {
    return {colonKeywords()[i], bucket, static_cast<std::uint8_t>(FirstColonBit + i), true};
}

constexpr std::array<FilterKey, 17> InfFilterKeys = {{
    {PlainKeywords[0], 0, 0},
    {PlainKeywords[1], 0, 1},
    {PlainKeywords[SetBitsMark], 1, SetBitsMark},
    {PlainKeywords[ClearBitsMark], 1, ClearBitsMark},
    colonKey(Class, 2),                          // CLASS:
    colonKey(FirstKeyword + 0, 2),               // ADJOIN:
    colonKey(FirstKeyword + 1, 3),               // PAGE:
    colonKey(FirstKeyword + 2, 4),               // TEXT:
    colonKey(FirstKeyword + 3, 3),               // TEXTURE:
    colonKey(FirstKeyword + 4, 3),               // ANGLE:
    colonKey(FirstKeyword + 5, 5),               // CENTER:
    colonKey(FirstKeyword + 6, 5),               // KEY:
    colonKey(FirstKeyword + MessageKeyword, 3),  // MESSAGE:
    colonKey(FirstKeyword + 8, 3),               // SLAVE:
    colonKey(FirstKeyword + 9, 6),               // SOUND:
    colonKey(FirstKeyword + 10, 4),              // START:
    colonKey(FirstKeyword + 11, 7),              // STOP:
}};
constexpr std::array<FilterKey, 18> HeaderFilterKeys = [] {
    std::array<FilterKey, 18> keys{};
    std::copy(InfFilterKeys.begin(), InfFilterKeys.end(), keys.begin());
    keys.back() = {PlainKeywords[ItemsMark], 1, ItemsMark};
    return keys;
}();
constexpr PairFilter InfFilter({0, 1, 2}, 2, -1, InfFilterKeys);
constexpr PairFilter HeaderFilter({0, 1, 2}, 2, -1, HeaderFilterKeys);

struct InfWalk {
    InfScanner& scanner;
    const LevelStats& stats;
    bool wide = PairFilter::avx2();

    const PairFilter& filter() const { return stats.infItemCount == 0 ? HeaderFilter : InfFilter; }
    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const {
        if (wide) return filter().windows(p, count, picked, feeds);
        for (std::size_t k = 0; k < count; ++k, p += WalkWindow) {
            picked[k] =
                PlainKeys.windowCandidates(p) | ColonKeys.windowAnchors(p + InfFilter.colonAt());
            feeds[k] = detail::feedMask(p);
        }
    }
    std::uint32_t keywordsAt(std::string_view region, std::size_t at) const {
        return filter().keywordsAt(region, at);
    }
    bool line(std::string_view line, std::uint32_t found) {
        scanner.line(line, found);
        return true;
    }
};

}  // namespace

void InfScanner::walk(MemberRegions& regions) {
    InfWalk pass{*this, stats_};
    walkMember(regions, pass);
}

std::optional<std::string> runInfPass(LevelStats& stats, const LevelSource& source,
                                      std::int32_t level, ProgressSink& progress) {
    InfScanner scanner(stats);
    return runLinePass(scanner, source, level, ".INF", "Checking INF File ..", progress);
}

}  // namespace gob
