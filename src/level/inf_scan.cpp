#include "level/inf_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "archive/member_reader.h"
#include "base/simd.h"
#include "base/vocabulary.h"
#include "level/accel/byte_masks.h"
#include "level/accel/class_table.h"
#include "level/accel/keyword_filter.h"
#include "level/accel/keyword_probes.h"
#include "level/accel/region_walk.h"
#include "level/line_pass.h"
#include "level/numeric_field.h"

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

constexpr bool has(std::uint32_t found, unsigned key) {
    return (found >> key) & 1u;
}

#if GOB_SSE2
constexpr ClassTexts Classes;

// The counter by a pointer chosen without a branch: class lines of all groups come mixed.
void countClass(const ClassText& text, InfCounts& stats) {
    std::int32_t* const counters = text.group == ClassGroup::Trigger ? stats.triggerCounts.data()
                                   : text.group == ClassGroup::Elevator
                                       ? stats.elevatorCounts.data()
                                       : &stats.teleporterChuteCount;
    countOne(counters[text.index]);
}
#endif

template <std::size_t N>
std::optional<CountedClass> matchOf(const std::array<std::string_view, N>& classes,
                                    std::string_view name, ClassGroup group) {
    for (std::size_t i = 0; i < N; ++i) {
        if (equalsUpper(name, classes[i])) return CountedClass{group, static_cast<std::uint8_t>(i)};
    }
    return std::nullopt;
}

void classifyPlain(std::string_view text, InfCounts& stats) {
    const std::optional<CountedClass> counted = countedClassOf(text);
    if (!counted) return;
    std::int32_t* const counters =
        counted->group == ClassGroup::Trigger    ? stats.triggerCounts.data()
        : counted->group == ClassGroup::Elevator ? stats.elevatorCounts.data()
                                                 : &stats.teleporterChuteCount;
    countOne(counters[counted->index]);
}

#if GOB_SSE2
// Bit j set where byte j of the block is `a` or `b`.
inline std::uint32_t bytesOf(__m128i block, char a, char b) {
    return blockBytes(block, a) | blockBytes(block, b);
}

inline __m128i upperBlock(__m128i block) {
    // A byte a to z is the one whose offset from "a", moved to the signed range, is below 26.
    const __m128i offset =
        _mm_add_epi8(_mm_sub_epi8(block, _mm_set1_epi8('a')), _mm_set1_epi8(-128));
    const __m128i lower = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 26), offset);
    return _mm_sub_epi8(block, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

inline std::uint64_t word64(__m128i block) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(block));
}

// From byte 32 - n on: n bytes 0xFF, then zeros.
alignas(16) constexpr std::array<unsigned char, 64> KeepBytes = [] {
    std::array<unsigned char, 64> bytes{};
    for (std::size_t i = 0; i < 32; ++i) bytes[i] = 0xFF;
    return bytes;
}();

// The class text as ClassTexts holds it, when it is written plainly within its first 32
// bytes: no blank before it, cut or ended within them. `low` and `high` hold the text's first
// 32 bytes; what they hold past its `n` bytes is never looked at. True when this decided the
// count.
bool classifyBlocks(__m128i low, __m128i high, std::size_t n, InfCounts& stats) {
    const std::uint32_t cuts = (bytesOf(low, '\r', '#') | bytesOf(high, '\r', '#') << 16) &
                               lowBits(std::min(n, ClassTextMax));
    if (cuts == 0 && n > ClassTextMax) return false;
    const std::size_t cut = cuts != 0 ? static_cast<std::size_t>(std::countr_zero(cuts)) : n;
    const std::uint32_t blanks =
        (blockBytes(low, ' ') | blockBytes(high, ' ') << 16) & lowBits(cut);
    const std::uint32_t words = ~blanks & lowBits(cut);
    if (words == 0) return true;
    if ((words & 1u) == 0) return false;
    const auto end = static_cast<std::size_t>(32 - std::countl_zero(words));
    // The text up to its last word, upper-cased, zeros after it.
    const auto keep = [](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(KeepBytes.data() + at));
    };
    const __m128i a = _mm_and_si128(upperBlock(low), keep(32 - end));
    const __m128i b = _mm_and_si128(upperBlock(high), keep(48 - end));
    const std::size_t slot = classSlot(word64(a), word64(_mm_unpackhi_epi64(a, a)), word64(b), end,
                                       Classes.multiplier());
    if (const ClassText* entry = Classes.inSlot(slot); entry != nullptr && entry->size == end) {
        const auto* bytes = reinterpret_cast<const __m128i*>(entry->bytes.data());
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(a, _mm_load_si128(bytes)),
                                           _mm_cmpeq_epi8(b, _mm_load_si128(bytes + 1)));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
            countClass(*entry, stats);
            return true;
        }
    }
    // A text of one word, or of two parted by one blank, that is none of them counts
    // nothing; the plain reading decides the others.
    const std::uint32_t gaps = blanks & lowBits(end);
    return (gaps & (gaps - 1)) == 0;
}

bool classifyShort(std::string_view text, InfCounts& stats) {
    const std::size_t n = text.size();
    const __m128i low = loadBlock(text.data(), n);
    const __m128i high = n > 16 ? loadBlock(text.data() + 16, n - 16) : _mm_setzero_si128();
    return classifyBlocks(low, high, n, stats);
}

inline __m128i load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

}  // namespace

std::optional<CountedClass> countedClassOf(std::string_view text) {
    std::size_t cut = 0;
    while (cut < text.size() && text[cut] != '\r' && text[cut] != '#') ++cut;
    text = trimBlanks(text.substr(0, cut));
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        if (equalsUpper(text, "TRIGGER")) return CountedClass{ClassGroup::Trigger, 0};
        return std::nullopt;
    }
    const std::string_view kind = text.substr(0, blank);
    const std::string_view name = trimLeadingBlanks(text.substr(blank + 1));
    if (equalsUpper(kind, "TELEPORTER") && equalsUpper(name, "CHUTE"))
        return CountedClass{ClassGroup::Chute, 0};
    if (equalsUpper(kind, "ELEVATOR")) return matchOf(ElevatorClasses, name, ClassGroup::Elevator);
    if (equalsUpper(kind, "TRIGGER")) return matchOf(TriggerClasses, name, ClassGroup::Trigger);
    return std::nullopt;
}

void classifyClass(std::string_view text, InfCounts& stats) {
#if GOB_SSE2
    if (classifyShort(text, stats)) return;
#endif
    classifyPlain(text, stats);
}

InfScanner::InfScanner(InfCounts& stats) : stats_(stats) {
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
    if (!outsideComments(comments_, keywords & 1u, keywords & 2u)) return;
    const std::size_t blanks = leadingBlanks(line);
    const std::string_view text(line.data() + blanks, line.size() - blanks);
    if (!text.empty() && text.front() == '#') return;
    if (stats_.infItemCount == 0 && (keywords & (1u << ItemsMark)) != 0) {
        stats_.infItemCount = numericField(text);
        return;
    }
    if (has(keywords >> FirstColonBit, Class)) {
        // The class text follows the line's first colon and the one character after it.
        const std::size_t colon = firstOf<':'>(text);
        // A line given the bit without a colon is read from its second byte, as find() and
        // its npos + 2 always read it.
        const std::size_t start = colon < text.size() ? colon + 2 : 1;
        if (start < text.size()) classifyClass({text.data() + start, text.size() - start}, stats_);
        return;
    }
    countKeywords(keywords);
}

// Only the first keyword of the table that the line holds counts; SET_BITS and CLEAR_BITS
// count on "MESSAGE:" lines only.
inline void InfScanner::countKeywords(std::uint32_t keywords) {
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

// "CLASS:" as the first six bytes of a load give it, bit 5 set on its letters.
constexpr std::uint64_t ClassFold = 0x2020202020u;
constexpr std::uint64_t ClassHead = packedBytes("class:");

// line(line, keywords) for the usual line of the walk, with no comment mark in or around it
// and the item count taken: its blanks, "#", first colon and class text read from loads of
// sixteen bytes that the region's padding allows past the line.
inline void InfScanner::walkLine(std::string_view line, std::uint32_t keywords) {
#if GOB_SSE2
    constexpr std::uint32_t Marks = 1u << 0 | 1u << 1 | 1u << ItemsMark;
    const std::size_t size = line.size();
    if ((keywords & Marks) == 0 && comments_.commentDepth == 0 && size != 0) {
        const std::uint32_t blanks = blockBytes(load16(line.data()), ' ');
        const auto lead = static_cast<std::size_t>(std::countr_zero(~blanks));
        if (lead < std::min<std::size_t>(size, 16)) {
            comments_.inComment = false;
            const char* text = line.data() + lead;
            const std::size_t n = size - lead;
            if (*text == '#') return;
            if (!has(keywords >> FirstColonBit, Class)) return countKeywords(keywords);
            // Mostly the line begins with the keyword, and its colon is the first.
            std::uint64_t head = 0;
            std::memcpy(&head, text, 8);
            const bool leading = ((head | ClassFold) & 0xFFFFFFFFFFFFu) == ClassHead && n > 6;
            const std::uint32_t colons =
                leading
                    ? 1u << 5
                    : (blockBytes(load16(text), ':') | blockBytes(load16(text + 16), ':') << 16) &
                          lowBits(std::min(n, ClassTextMax));
            if (colons != 0) {
                static_assert(ClassTextMax <= RegionPadding,
                              "the class text's loads stay in the region's padding");
                const auto start = static_cast<std::size_t>(std::countr_zero(colons)) + 2;
                if (start >= n) return;
                // The class text lies inside the line, so 32 bytes from it are readable.
                if (!classifyBlocks(load16(text + start), load16(text + start + 16), n - start,
                                    stats_))
                    classifyPlain({text + start, n - start}, stats_);
                return;
            }
        }
    }
#endif
    this->line(line, keywords);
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
constexpr FilterConfig InfFilterConfig{.offsets = {0, 1, 2}, .colonAt = 2, .alsoAt = -1};
constexpr KeywordFilter InfFilter(InfFilterConfig, InfFilterKeys);
constexpr KeywordFilter HeaderFilter(InfFilterConfig, HeaderFilterKeys);

#if GOB_SSE2
// The walk's exact test of a picked position: both sets of the filters in one.
constexpr std::array<ProbeKey, PlainKeywords.size() + colonKeywords().size()> ProbeKeys = [] {
    std::array<ProbeKey, PlainKeywords.size() + colonKeywords().size()> keys{};
    for (std::size_t k = 0; k < PlainKeywords.size(); ++k)
        keys[k] = {PlainKeywords[k], false, static_cast<unsigned>(k)};
    for (std::size_t k = 0; k < colonKeywords().size(); ++k)
        keys[PlainKeywords.size() + k] = {colonKeywords()[k], true,
                                          static_cast<unsigned>(FirstColonBit + k)};
    return keys;
}();
constexpr KeywordProbes Probes(ProbeKeys);
static_assert(InfFilter.colonAt() == 2 && HeaderFilter.colonAt() == 2,
              "the probes' colon keywords end two bytes after the position");
#endif

struct InfWalk {
    InfScanner& scanner;
    const InfCounts& stats;
    bool wide;
    // The item count's keyword only while the count is not taken, as filter() picks it.
    std::uint32_t keys = ~std::uint32_t{0};

    const KeywordFilter& filter() const {
        return stats.infItemCount == 0 ? HeaderFilter : InfFilter;
    }
    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const {
        if (wide) return filter().candidates(p, count, picked, feeds);
        for (std::size_t k = 0; k < count; ++k, p += WalkWindow) {
            picked[k] =
                PlainKeys.windowCandidates(p) | ColonKeys.windowAnchors(p + InfFilter.colonAt());
            feeds[k] = detail::feedMask(p);
        }
    }
    std::uint32_t keywordsAt(std::string_view region, std::size_t at) const {
#if GOB_SSE2
        if (at >= KeywordProbes::Before && region.size() - at >= KeywordProbes::After)
            return Probes.at(region.data() + at) & keys;
#endif
        return filter().keywordsAt(region, at);
    }
    bool line(std::string_view line, std::uint32_t found) {
        scanner.walkLine(line, found);
        keys = stats.infItemCount == 0 ? ~std::uint32_t{0} : ~(1u << ItemsMark);
        return true;
    }
};

}  // namespace

void InfScanner::walk(MemberRegions& regions, FilterWidth width) {
    InfWalk pass{*this, stats_, KeywordFilter::wide(width)};
    walkMember(regions, pass);
}

std::optional<std::string> runInfPass(LevelStats& stats, const LevelSource& source,
                                      std::int32_t level, ProgressSink& progress) {
    InfScanner scanner(stats);
    return runLinePass(scanner, source, level, ".INF", "Checking INF File ..", progress);
}

}  // namespace gob
