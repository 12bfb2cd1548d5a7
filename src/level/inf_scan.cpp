#include "level/inf_scan.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/byte_words.h"
#include "base/vocabulary.h"
#include "archive/member_reader.h"
#include "level/class_table.h"
#include "level/line_pass.h"
#include "level/pair_filter.h"
#include "level/region_walk.h"

namespace gob {

namespace {

constexpr unsigned MessageKeyword = 7;
constexpr unsigned SetBitsKeyword = 12;
constexpr unsigned ClearBitsKeyword = 13;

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
constexpr PairFilter InfFilter(PlainKeywords, colonKeywords());
static_assert(InfFilter.usable());

constexpr bool has(std::uint32_t found, unsigned key) {
    return (found >> key) & 1u;
}

constexpr ClassTable<ElevatorClasses.size()> ElevatorTable(ElevatorClasses);
constexpr ClassTable<TriggerClasses.size()> TriggerTable(TriggerClasses);
constexpr std::array<std::string_view, 1> ChuteClass = {"CHUTE"};
constexpr ClassTable<ChuteClass.size()> ChuteTable(ChuteClass);

template <std::size_t N>
void countName(const ClassTable<N>& table, std::string_view name,
               std::array<std::int32_t, N>& counts) {
    if (const int k = table.find(name); k >= 0) countOne(counts[static_cast<std::size_t>(k)]);
}

// Counts a class text split into its kind word and the name after it (blanks around the
// name dropped). A bare "TRIGGER" comes here with no name: it stands for TriggerClasses
// entry 0, the one-byte text 255 that a name also may be.
void countParts(std::string_view kind, std::string_view name, bool bare, LevelStats& stats) {
    if (kind.size() < 7) return;
    const std::uint64_t head =
        upperBytes(loadBytes(kind.data(), std::min<std::size_t>(kind.size(), 8)));
    if (kind.size() == 7 && head == packedBytes("TRIGGER")) {
        if (bare)
            countOne(stats.triggerCounts[0]);
        else
            countName(TriggerTable, name, stats.triggerCounts);
    } else if (bare) {
        return;
    } else if (kind.size() == 8 && head == packedBytes("ELEVATOR")) {
        countName(ElevatorTable, name, stats.elevatorCounts);
    } else if (kind.size() == 10 && head == packedBytes("TELEPORT") &&
               upperBytes(loadBytes(kind.data() + 8, 2)) == packedBytes("ER") &&
               ChuteTable.find(name) == 0) {
        countOne(stats.teleporterChuteCount);
    }
}

// The class text cut at its first carriage return or "#", less blanks, and split at its
// first blank: the plain reading, for any text.
void splitPlain(std::string_view text, LevelStats& stats) {
    std::size_t cut = 0;
    while (cut < text.size() && text[cut] != '\r' && text[cut] != '#') ++cut;
    text = trimBlanks(text.substr(0, cut));
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        countParts(text, {}, true, stats);
    } else {
        countParts(text.substr(0, blank), trimLeadingBlanks(text.substr(blank + 1)), false, stats);
    }
}

#if defined(__SSE2__)
// Bytes 0 to 15 of p, or its first n and zeros after them where n is less: no byte past
// p + n - 1 is read.
inline __m128i loadBlock(const char* p, std::size_t n) {
    if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (n <= 8) return _mm_cvtsi64_si128(static_cast<long long>(loadBytes(p, n)));
    const std::uint64_t high = loadBytes(p + n - 8, 8) >> (8 * (16 - n));
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(loadBytes(p, 8)));
}

// Bits 0 to n - 1, for n up to 32.
inline std::uint32_t below32(std::size_t n) {
    return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

// The same split from the masks of the text's blanks and cut bytes, when its first 32 bytes
// hold all of it that counts (it is no longer, or it is cut within them). False otherwise.
bool splitShort(std::string_view text, LevelStats& stats) {
    const std::size_t n = text.size();
    const __m128i low = loadBlock(text.data(), n);
    const __m128i high = n > 16 ? loadBlock(text.data() + 16, n - 16) : _mm_setzero_si128();
    const auto mask = [](__m128i block, char a, char b) {
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(a)),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8(b)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
    };
    const std::uint32_t cuts = mask(low, '\r', '#') | mask(high, '\r', '#') << 16;
    if (cuts == 0 && n > 32) return false;
    const std::size_t cut = cuts != 0 ? static_cast<std::size_t>(std::countr_zero(cuts)) : n;
    const std::uint32_t blanks = (mask(low, ' ', ' ') | mask(high, ' ', ' ') << 16) & below32(cut);
    const std::uint32_t words = ~blanks & below32(cut);
    if (words == 0) return true;
    const auto first = static_cast<std::size_t>(std::countr_zero(words));
    const auto end = static_cast<std::size_t>(32 - std::countl_zero(words));
    const std::uint32_t gaps = blanks & ~below32(first) & below32(end);
    if (gaps == 0) {
        countParts({text.data() + first, end - first}, {}, true, stats);
        return true;
    }
    const auto kindEnd = static_cast<std::size_t>(std::countr_zero(gaps));
    const auto name = static_cast<std::size_t>(std::countr_zero(words & ~below32(kindEnd)));
    countParts({text.data() + first, kindEnd - first}, {text.data() + name, end - name}, false,
               stats);
    return true;
}
#endif

}  // namespace

// The class text, cut at its first carriage return or "#" and less blanks, is a kind word, a
// blank and a name, or the bare kind word "TRIGGER".
void classifyClass(std::string_view text, LevelStats& stats) {
#if defined(__SSE2__)
    if (splitShort(text, stats)) return;
#endif
    splitPlain(text, stats);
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
// Blanks after the text change nothing here: numericField and the class rule pass over them.
void InfScanner::line(std::string_view line, std::uint32_t keywords) {
    const std::size_t blanks = leadingBlanks(line);
    const std::string_view text(line.data() + blanks, line.size() - blanks);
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
        const std::size_t colon = firstOf<':'>(text);
        // A line given the bit without a colon is read from its second byte, as find() and
        // its npos + 2 always read it.
        const std::size_t start = colon < text.size() ? colon + 2 : 1;
        if (start < text.size()) classifyClass({text.data() + start, text.size() - start}, stats_);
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
    countOne(stats_.infKeywordCounts[i]);
    if (i == MessageKeyword) {
        if ((keywords >> SetBitsMark) & 1u) countOne(stats_.infKeywordCounts[SetBitsKeyword]);
        if ((keywords >> ClearBitsMark) & 1u) countOne(stats_.infKeywordCounts[ClearBitsKeyword]);
    }
}

namespace {

// The INF pass as walkRegion sees it: the keywords of PlainKeys by their first bytes (the
// item count's only until it is taken), the colon keywords by the byte before the colon.
struct InfWalk {
    InfScanner& scanner;
    const LevelStats& stats;
    bool wide = PairFilter::avx2();

    std::uint64_t candidates(const unsigned char* p) const {
        if (wide) return InfFilter.window(p);
        return PlainKeys.windowCandidates(p) | ColonKeys.windowAnchors(p + 1);
    }
    std::uint32_t keywordsAt(std::string_view region, std::size_t at) const {
        std::uint32_t found = PlainKeys.keywordsAt(region, at);
        if (stats.infItemCount != 0) found &= ~(1u << ItemsMark);
        if (at + 1 < region.size() && region[at + 1] == ':')
            found |= ColonKeys.keywordsEndingAt(region, at + 1) << FirstColonBit;
        return found;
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
