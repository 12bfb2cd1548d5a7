#include "level/object_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "archive/member_reader.h"
#include "base/simd.h"
#include "base/vocabulary.h"
#include "level/accel/keyword_filter.h"
#include "level/accel/region_walk.h"
#include "level/line_pass.h"
#include "level/logic_line.h"
#include "level/numeric_field.h"

namespace gob {

namespace {

constexpr int LastEnemyLogic = EnemyLogicCount - 1;

// The keywords of the pass: the first eight found in one walk over the line, the rest (all
// ending in a colon) at the line's colons.
enum ObjectKey : unsigned {
    OpensComment,
    ClosesComment,
    Pods,
    Fmes,
    Sprs,
    Sounds,
    Objects,
    SeqEnd,
    Diff,
    MaxAlive,
    NumTerminate,
    Logic,
    Type,
    Vue,
    VueAppend,
    ObjectKeyCount
};
constexpr unsigned FirstColonKey = Diff;

constexpr std::array<std::string_view, FirstColonKey> PlainKeywords = {
    "/*", "*/", "PODS", "FMES", "SPRS", "SOUNDS", "OBJECTS", "SEQEND"};
constexpr std::array<std::string_view, ObjectKeyCount - FirstColonKey> ColonKeywords = {
    "DIFF:", "MAX_ALIVE:", "NUM_TERMINATE:", "LOGIC:", "TYPE:", "VUE:", "VUE_APPEND:"};

constexpr KeywordSet<PlainKeywords.size()> PlainKeys(PlainKeywords);
constexpr AnchoredKeywords<ColonKeywords.size()> ColonKeys(ColonKeywords);

std::uint32_t keywordsOf(std::string_view text) {
    return PlainKeys.find(text) | ColonKeys.find(text) << FirstColonKey;
}

constexpr bool has(std::uint32_t found, ObjectKey key) {
    return (found >> key) & 1u;
}

// trimLeadingBlanks through one load of eight bytes where the line has them: the number of
// blanks (mostly none to two, varying line by line) is then found without a branch on it.
[[gnu::always_inline]] inline std::string_view withoutLeadingBlanks(std::string_view line) {
    if (line.size() >= 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, line.data(), 8);
        bytes ^= 0x2020202020202020u;  // a blank becomes a zero byte
        if (bytes != 0) {
            const auto blanks = static_cast<std::size_t>(std::countr_zero(bytes)) / 8;
            return {line.data() + blanks, line.size() - blanks};  // blanks < 8: no check
        }
    }
    return trimLeadingBlanks(line);
}

// The difficulties a "DIFF:" code counts for (see difficultiesOf), bit d for difficulty d.
constexpr unsigned difficultyBits(std::int32_t code) {
    return unsigned{code < 2} | unsigned{code < 3 && code != -1} << 1 |
           unsigned{code > -1 || code == -3} << 2;
}

// Adds `amount` to the counter of each difficulty of the code (`counter(d)` points to the
// one of difficulty d), as addSaturated does; the other counters get 0, which leaves them as
// they are, so there is no branch per difficulty.
template <class Counter>
void addPerDifficulty(std::int32_t code, std::int64_t amount, Counter&& counter) {
    const unsigned bits = difficultyBits(code);
    for (unsigned d = 0; d < DifficultyCount; ++d)
        addSaturated(*counter(std::size_t{d}), ((bits >> d) & 1u) != 0 ? amount : 0);
}

constexpr std::string_view DiffKey = "DIFF:";

// The key at `at` of p, its letters in either case.
bool diffKeyAt(const char* p, std::size_t at) {
    constexpr std::uint32_t Folded = 'd' | 'i' << 8 | 'f' << 16 | 'f' << 24;
    std::uint32_t head = 0;
    std::memcpy(&head, p + at, 4);
    return (head | 0x20202020u) == Folded && p[at + 4] == ':';
}

#if GOB_SSE2
// Bit j set when the key may begin at p + j, for j below 16: a colon with an F before it.
// Reads the twenty bytes from p on.
std::uint64_t diffPlaces(const unsigned char* p) {
    const __m128i colon = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4)),
                                         _mm_set1_epi8(':'));
    const __m128i f = _mm_cmpeq_epi8(
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)), _mm_set1_epi8(0x20)),
        _mm_set1_epi8('f'));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(colon, f)));
}

// The first key of a text of at least Blocks * 16 + 4 bytes, Blocks * 16 places at a time;
// the last window ends at the text's end and overlaps the one before.
template <std::size_t Blocks>
std::size_t firstDiffKey(std::string_view text) {
    constexpr std::size_t Places = Blocks * 16;
    constexpr std::size_t Reads = Places + DiffKey.size() - 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const auto pick = [bytes](std::size_t base) {
        std::uint64_t picked = 0;
        for (std::size_t b = 0; b < Blocks; ++b)
            picked |= diffPlaces(bytes + base + 16 * b) << (16 * b);
        return picked;
    };
    for (std::size_t base = 0;; base += Places) {
        std::uint64_t picked = 0;
        if (base + Reads <= n) {
            picked = pick(base);
        } else {
            if (base + DiffKey.size() > n) return std::string_view::npos;
            const std::size_t from = n - Reads;
            picked = pick(from) & (~std::uint64_t{0} << (base - from));
            base = from;
        }
        while (picked != 0) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(picked));
            picked &= picked - 1;
            if (diffKeyAt(text.data(), at)) return at;
        }
        if (base + Reads >= n) return std::string_view::npos;
    }
}
#endif

// Where "DIFF:" (letters in either case) first begins in the text, or npos. The colon and
// the F before it pick the candidates, 64 or 16 places at a time; a text too short for a
// block of sixteen is read byte by byte.
std::size_t firstDiffKey(std::string_view text) {
#if GOB_SSE2
    if (text.size() >= 64 + DiffKey.size() - 1) return firstDiffKey<4>(text);
    if (text.size() >= 16 + DiffKey.size() - 1) return firstDiffKey<1>(text);
#endif
    for (std::size_t at = 0; at + DiffKey.size() <= text.size(); ++at) {
        if (diffKeyAt(text.data(), at)) return at;
    }
    return std::string_view::npos;
}

// The code after "DIFF:" (see diffCodeAfterKey): the usual one, a sign perhaps and one to
// nine digits ending the text or followed by a blank, is read here.
std::int32_t diffCodeOfRest(std::string_view rest) {
    const std::size_t n = rest.size();
    if (n > 1) {
        std::size_t at = 1;  // one character after the colon is dropped
        while (at < n && rest[at] == ' ') ++at;
        const bool negative = at < n && rest[at] == '-';
        const std::size_t digits = at < n && (negative || rest[at] == '+') ? at + 1 : at;
        std::int32_t code = 0;
        std::size_t end = digits;
        while (end < n && end - digits < 9 && rest[end] >= '0' && rest[end] <= '9')
            code = code * 10 + (rest[end++] - '0');
        if (end > digits && (end == n || rest[end] == ' ')) return negative ? -code : code;
    }
    return diffCodeAfterKey(rest);
}

}  // namespace

namespace {

// classifyLogic, inlined into the object rules.
[[gnu::always_inline]] inline bool classify(std::string_view line, ClassificationState& state,
                                            ObjectCounts& stats) {
    LogicLine named;
    readLogicLine(line, named);

    // A generator line names its logic itself, whatever the sequence state; the second logic
    // of an object is never taken as a generator.
    const bool generatorLine = named.generator && state.logicState != 2;
    if (generatorLine) {
        addSaturated(stats.generatorCount, 1);
        state.generatorLogic = PendingGenerator;
        state.pairOpen = false;  // an unfinished pair of the previous generator ends here
        state.pairValue = 0;
    }
    if (named.keyColour >= 0 && state.logicState == 1) {
        auto& keys = stats.keyCounts[static_cast<std::size_t>(named.keyColour)];
        addPerDifficulty(state.difficultyCode, 1, [&](std::size_t d) { return &keys[d]; });
    }

    const int i = named.logic;
    if (i < 0) return false;
    const bool enemy = i <= LastEnemyLogic;

    if (generatorLine) {
        if (enemy && state.logicState == 1) {
            state.logicState = 2;
            state.firstLogic = i;
        }
        state.generatorLogic = i;
        return false;
    }
    if (enemy && state.logicState == 0) return false;
    if (enemy && state.logicState == 2) {
        const auto first = static_cast<std::size_t>(state.firstLogic);
        addPerDifficulty(state.difficultyCode, 1,
                         [&](std::size_t d) { return &stats.multiLogicCounts[d][first]; });
        addSaturated(stats.multiLogicCount, 1);
        state.logicState = 0;
        state.firstLogic = 0;
        return true;
    }
    if (enemy && state.logicState == 1) {
        state.logicState = 2;
        state.firstLogic = i;
    }
    if (state.generatorLogic == PendingGenerator) {
        state.generatorLogic = i;  // the generator's logic is not a placed object
        return false;
    }
    auto& counts = stats.logicCounts[static_cast<std::size_t>(i)];
    addPerDifficulty(state.difficultyCode, 1, [&](std::size_t d) { return &counts[d]; });
    return false;
}

}  // namespace

bool classifyLogic(std::string_view line, ClassificationState& state, ObjectCounts& stats) {
    return classify(line, state, stats);
}

ObjectScanner::ObjectScanner(ObjectCounts& stats) : stats_(&stats) {
    stats_->objectCount = 0;
    stats_->vueCount = 0;
    stats_->generatorCount = 0;
    stats_->podCount = 0;
    stats_->frameCount = 0;
    stats_->spriteCount = 0;
    stats_->soundCount = 0;
    stats_->multiLogicCount = 0;
}

bool ObjectScanner::enemyGeneratorOpen() const {
    // A generator of an item has no statistics: its pair lines are passed over.
    return state_.generatorLogic >= 0 && state_.generatorLogic <= LastEnemyLogic;
}

// The first rule in this order that the line's keywords meet takes the line.
void ObjectScanner::line(std::string_view line) {
    const std::string_view text = trimLeadingBlanks(line);
    this->line(text, keywordsOf(text));
}

// Inlined into the walk's loop, which then makes no call for most lines.
[[gnu::always_inline]] inline bool ObjectScanner::rules(std::string_view line, std::uint32_t found,
                                                        std::size_t diffAt) {
    const std::string_view text = withoutLeadingBlanks(line);
    // Most lines hold no mark outside a comment: then the rule leaves them outside.
    constexpr std::uint32_t Marks = 1u << OpensComment | 1u << ClosesComment;
    if ((found & Marks) != 0 || comments_.commentDepth > 0)
        trackComments(comments_, has(found, OpensComment), has(found, ClosesComment));
    else
        comments_.inComment = false;
    if (comments_.inComment || (!text.empty() && text.front() == '#')) return false;

    // The rules in the order they take a line, one bit each: the keyword bits as they stand
    // but SEQEND's, which goes behind all others, and without the pair keywords while no
    // enemy generator is open.
    static_assert(Pods < Fmes && Fmes < Sprs && Sprs < Sounds && Sounds < Objects &&
                  Objects < Diff && Diff < MaxAlive && MaxAlive < NumTerminate &&
                  NumTerminate < Logic && Logic < Type && Type < Vue && Vue < VueAppend);
    constexpr unsigned SeqEndRule = ObjectKeyCount;
    std::uint32_t rules = found & ~(Marks | 1u << SeqEnd);
    if (has(found, SeqEnd)) rules |= 1u << SeqEndRule;
    if (!enemyGeneratorOpen()) rules &= ~(1u << MaxAlive | 1u << NumTerminate);
    if (rules == 0) return false;

    switch (static_cast<unsigned>(std::countr_zero(rules))) {
        case Pods:
            stats_->podCount = numericField(text);
            headerSet_ |= 1u << (Pods - Pods);
            break;
        case Fmes:
            stats_->frameCount = numericField(text);
            headerSet_ |= 1u << (Fmes - Pods);
            break;
        case Sprs:
            stats_->spriteCount = numericField(text);
            headerSet_ |= 1u << (Sprs - Pods);
            break;
        case Sounds:
            stats_->soundCount = numericField(text);
            headerSet_ |= 1u << (Sounds - Pods);
            break;
        case Objects:
            stats_->objectCount = numericField(text);
            headerSet_ |= 1u << (Objects - Pods);
            break;
        case Diff: {
            // Only the text from the first "DIFF:" on decides.
            static_assert(ColonKeywords[Diff - FirstColonKey] == DiffKey);
            const std::size_t at = diffAt != std::string_view::npos
                                       ? diffAt - (line.size() - text.size())
                                       : firstDiffKey(text);
            state_.difficultyCode = diffCodeOfRest(text.substr(at + DiffKey.size()));
            settled_ |= SettledByDiff;
            break;
        }
        case MaxAlive:
            maxAlive(text);
            break;
        case NumTerminate:
            numTerminate(text);
            break;
        case Logic:
        case Type:
            return classify(text, state_, *stats_);
        case Vue:
        case VueAppend:
            addSaturated(stats_->vueCount, 1);
            break;
        case SeqEndRule:
            // The object ends: a generator still waiting for its logic or its pair ends with it.
            state_.logicState = 1;
            state_.generatorLogic = NoGenerator;
            state_.pairOpen = false;
            state_.pairValue = 0;
            settled_ |= SettledBySeqEnd;
            break;
        default:
            break;
    }
    return false;
}

void ObjectScanner::line(std::string_view line, std::uint32_t found) {
    completedMultiLogic_ = rules(line, found, std::string_view::npos);
}

// Statistic 1 gets the smaller of the pair's values: MAX_ALIVE is cut to an earlier
// NUM_TERMINATE value, or NUM_TERMINATE takes back the excess of an earlier MAX_ALIVE.
void ObjectScanner::maxAlive(std::string_view text) {
    std::int32_t n = numericField(text);
    if (state_.pairOpen && state_.pairValue > -1 && n > state_.pairValue) n = state_.pairValue;
    const auto g = static_cast<std::size_t>(state_.generatorLogic);
    auto& stats = stats_->generatorStats;
    addPerDifficulty(state_.difficultyCode, 1,
                     [&](std::size_t d) { return &stats[GeneratorsStat][d][g]; });
    addPerDifficulty(state_.difficultyCode, n,
                     [&](std::size_t d) { return &stats[MaxAliveStat][d][g]; });
    signedVolume_ += std::abs(std::int64_t{n});
    pairStep(n);
}

void ObjectScanner::numTerminate(std::string_view text) {
    const std::int32_t n = numericField(text);
    const auto g = static_cast<std::size_t>(state_.generatorLogic);
    auto& stats = stats_->generatorStats;
    if (n == -1) {
        addPerDifficulty(state_.difficultyCode, 1,
                         [&](std::size_t d) { return &stats[EternalStat][d][g]; });
    } else {
        // The excess is taken back before the value is added, as the pair's rule has it.
        if (state_.pairOpen && n < state_.pairValue) {
            const std::int64_t excess = static_cast<std::int64_t>(n) - state_.pairValue;
            addPerDifficulty(state_.difficultyCode, excess,
                             [&](std::size_t d) { return &stats[MaxAliveStat][d][g]; });
            signedVolume_ -= excess;
        }
        addPerDifficulty(state_.difficultyCode, n,
                         [&](std::size_t d) { return &stats[NumTerminateStat][d][g]; });
        signedVolume_ += std::abs(std::int64_t{n});
    }
    pairStep(n);
}

void ObjectScanner::pairStep(std::int32_t value) {
    if (state_.pairOpen) {
        state_.generatorLogic = NoGenerator;
        state_.pairOpen = false;
        state_.pairValue = 0;
    } else {
        state_.pairOpen = true;
        state_.pairValue = value;
    }
}

namespace {

// The object pass as walkRegion sees it: the plain keywords by their first, second and
// fourth byte ("SEQEND" is no " SEQ" line, "SPRS" no "SPRITE"), the colon keywords by the
// byte before the colon and the colon. Keywords share a bucket where their mixed bytes make
// no word of a level. The fourth byte is classed by its low nibble alone: the few words
// that it lets through more are told apart by keywordsAt.
constexpr std::array<FilterKey, ObjectKeyCount> ObjectFilterKeys = {{
    {PlainKeywords[OpensComment], 0, OpensComment},
    {PlainKeywords[ClosesComment], 0, ClosesComment},
    {PlainKeywords[Pods], 1, Pods},
    {PlainKeywords[Fmes], 1, Fmes},
    {PlainKeywords[Sprs], 2, Sprs},
    {PlainKeywords[Sounds], 2, Sounds},
    {PlainKeywords[Objects], 3, Objects},
    {PlainKeywords[SeqEnd], 3, SeqEnd},
    {ColonKeywords[Diff - FirstColonKey], 4, Diff, true},
    {ColonKeywords[MaxAlive - FirstColonKey], 4, MaxAlive, true},
    {ColonKeywords[NumTerminate - FirstColonKey], 4, NumTerminate, true},
    {ColonKeywords[Logic - FirstColonKey], 4, Logic, true},
    {ColonKeywords[Type - FirstColonKey], 4, Type, true},
    {ColonKeywords[Vue - FirstColonKey], 4, Vue, true},
    {ColonKeywords[VueAppend - FirstColonKey], 4, VueAppend, true},
}};
constexpr KeywordFilter ObjectFilter(
    {.offsets = {0, 1, 3}, .colonAt = 1, .alsoAt = -1, .lastByLowNibble = true}, ObjectFilterKeys);

}  // namespace

struct ObjectScanner::Walk {
    ObjectScanner& scanner;
    bool wide;

    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const {
        if (wide) return ObjectFilter.candidates(p, count, picked, feeds);
        for (std::size_t k = 0; k < count; ++k, p += WalkWindow) {
            picked[k] =
                PlainKeys.windowCandidates(p) | ColonKeys.windowAnchors(p + ObjectFilter.colonAt());
            feeds[k] = detail::feedMask(p);
        }
    }
    static std::uint32_t keywordsAt(std::string_view region, std::size_t at) {
        return ObjectFilter.keywordsAt(region, at);
    }
    // A "DIFF:" at the line's first candidate is its first: none stands before that.
    [[gnu::always_inline]] bool line(std::string_view line, std::uint32_t found,
                                     const LeadKeywords& lead) {
        constexpr std::size_t DiffLead = DiffKey.size() - 1 - ObjectFilter.colonAt();
        scanner.rules(line, found,
                      has(lead.keywords, Diff) ? lead.at - DiffLead : std::string_view::npos);
        return true;
    }
};

void ObjectScanner::walk(MemberRegions& regions, FilterWidth width) {
    Walk pass{*this, KeywordFilter::wide(width)};
    walkMember(regions, pass);
}

// The walk that stops after the line that settles the scan; `restAt` is then where the
// lines after it begin.
struct ObjectScanner::SettlingWalk {
    Walk walk;
    std::string_view region;
    std::size_t restAt = 0;

    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const {
        walk.candidates(p, count, picked, feeds);
    }
    static std::uint32_t keywordsAt(std::string_view region, std::size_t at) {
        return Walk::keywordsAt(region, at);
    }
    bool line(std::string_view line, std::uint32_t found, const LeadKeywords& lead) {
        walk.line(line, found, lead);
        if (!walk.scanner.settled()) return true;
        const auto end = static_cast<std::size_t>(line.data() + line.size() - region.data());
        restAt = std::min(end + 1, region.size());
        return false;
    }
};

bool ObjectScanner::walkRegionSettling(std::string_view region, std::size_t& rest) {
    SettlingWalk pass{{*this, KeywordFilter::wide(FilterWidth::Widest)}, region};
    if (walkRegion(region, pass)) return false;
    rest = pass.restAt;
    return true;
}

void ObjectScanner::walkRest(std::string_view region) {
    Walk pass{*this, KeywordFilter::wide(FilterWidth::Widest)};
    walkRegion(region, pass);
}

std::optional<std::string> runObjectPass(LevelStats& stats, const LevelSource& source,
                                         std::int32_t level, ProgressSink& progress) {
    ObjectScanner scanner(stats);
    return runLinePass(scanner, source, level, ".O", "Checking Object File ..", progress);
}

}  // namespace gob
