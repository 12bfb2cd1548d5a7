// The object pass over a level's ".O" member: resource counts, objects per logic name and
// difficulty, officers' keys, generators, multiple-logic objects and VUE lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/member_regions.h"
#include "level/accel/keyword_filter.h"
#include "level/difficulty.h"
#include "level/level_source.h"
#include "level/level_stats.h"
#include "level/line_rules.h"

namespace gob {

// generatorLogic when no generator is open, and the pending mark of a generator whose logic
// has not been named yet. Neither is a logic index.
inline constexpr std::int32_t NoGenerator = -1;
inline constexpr std::int32_t PendingGenerator = -2;

// The classification state of one pass over an object member.
struct ClassificationState {
    // 1: no enemy logic since the last SEQEND; 2: one seen (firstLogic); 0: the object was
    // already counted as a multiple-logic object.
    std::int32_t logicState = 1;
    std::int32_t firstLogic = 0;
    std::int32_t generatorLogic = NoGenerator;  // or PendingGenerator, or the logic index
    bool pairOpen = false;            // one of MAX_ALIVE / NUM_TERMINATE of the open generator read
    std::int32_t pairValue = 0;       // the value of that line
    std::int32_t difficultyCode = 0;  // of the last "DIFF:" line

    bool operator==(const ClassificationState&) const = default;
};

// Where an object pass stands between two lines: all that the lines before leave for the
// lines after.
struct ObjectScanState {
    ClassificationState classes;
    CommentState comments;

    // The lines after either state count the same: firstLogic counts only while an enemy
    // logic is open, and whether the last line was in a comment is decided anew by the next.
    bool continuesAs(const ObjectScanState& other) const {
        const auto first = [](const ClassificationState& s) {
            return s.logicState == 2 ? s.firstLogic : 0;
        };
        ClassificationState a = classes, b = other.classes;
        a.firstLogic = first(a);
        b.firstLogic = first(b);
        return a == b && comments.commentDepth == other.comments.commentDepth;
    }
};

// The header counts of the pass, which a line sets rather than adds to: bit k of
// ObjectScanner::headerSet() for the k-th of podCount, frameCount, spriteCount, soundCount
// and objectCount.
inline constexpr int HeaderCountFields = 5;

// Classifies one line holding "LOGIC:" or "TYPE:", letters in either case (see LogicLine).
// Returns true when the line made its object a multiple-logic object (the object's second
// enemy logic).
bool classifyLogic(std::string_view line, ClassificationState& state, ObjectCounts& stats);

// Takes the member's lines one at a time. Construction sets back the counts this pass owns.
// The multiple-logic start lines are collected by running this same scanner over the member.
class ObjectScanner {
  public:
    explicit ObjectScanner(ObjectCounts& stats);

    void line(std::string_view line);
    // The same, given the keywords of the pass's table that the line holds.
    void line(std::string_view line, std::uint32_t keywords);
    // Whether the last line given to line() made its object a multiple-logic object (its
    // second enemy logic): where the multiple logics list finds its pages.
    bool completedMultiLogic() const { return completedMultiLogic_; }
    bool done() const { return false; }  // every line of the member can count
    void finish(bool) {}

    // The member's lines that can change anything, region by region: what calling line()
    // for every line does, quicker.
    void walk(MemberRegions& regions, FilterWidth width = FilterWidth::Widest);

    const ClassificationState& state() const { return state_; }

    // For a scan of part of a member (see object_parts.h).
    ObjectScanState scanState() const { return {state_, comments_}; }
    void resume(const ObjectScanState& from) {
        state_ = from.classes;
        comments_ = from.comments;
    }
    // The header counts set since the scan began or the last clearHeaderSet().
    std::uint32_t headerSet() const { return headerSet_; }
    void clearHeaderSet() { headerSet_ = 0; }
    // Counts the lines from here on into `counts` (their set-back is the caller's).
    void countInto(ObjectCounts& counts) { stats_ = &counts; }
    // The magnitudes of every amount added to the generator sums that take any value (the
    // others only ever grow by one), summed: while the counts before a scan and this stay
    // below the 32-bit limit, no sum was held at it, so sums of parts add up exactly.
    std::int64_t signedVolume() const { return signedVolume_; }
    // A "DIFF:" line and a SEQEND line both taken: from there on the state no longer depends
    // on the state the scan started from, only on the comments.
    bool settled() const { return settled_ == (SettledByDiff | SettledBySeqEnd); }
    // walk(), in two stretches: up to and including the line that settles the scan, then
    // `settledAt` is called with the bytes walked so far if they lie in the first region
    // (else empty), then the rest. A scan that never settles never calls it.
    template <class Settled>
    void walkSettling(MemberRegions& regions, Settled&& settledAt);

  private:
    // `diffAt`: where the line's first "DIFF:" begins when the caller knows, or npos.
    bool rules(std::string_view line, std::uint32_t keywords, std::size_t diffAt);
    void maxAlive(std::string_view text);
    void numTerminate(std::string_view text);
    void pairStep(std::int32_t value);
    bool enemyGeneratorOpen() const;

    static constexpr std::uint8_t SettledByDiff = 1, SettledBySeqEnd = 2;

    struct Walk;
    struct SettlingWalk;
    bool walkRegionSettling(std::string_view region, std::size_t& rest);
    void walkRest(std::string_view region);

    ObjectCounts* stats_;
    ClassificationState state_;
    bool completedMultiLogic_ = false;
    std::uint8_t settled_ = 0;
    std::uint32_t headerSet_ = 0;
    std::int64_t signedVolume_ = 0;
    CommentState comments_;
};

template <class Settled>
void ObjectScanner::walkSettling(MemberRegions& regions, Settled&& settledAt) {
    std::string_view region;
    bool first = true;
    bool settling = true;
    while (regions.next(region)) {
        if (settling) {
            std::size_t rest = 0;
            if (!walkRegionSettling(region, rest)) {
                first = false;
                continue;
            }
            settling = false;
            settledAt(first ? region.substr(0, rest) : std::string_view());
            region = region.substr(rest);
        }
        walkRest(region);
    }
}

// Opens "<name>.O", feeds its lines to an ObjectScanner and writes the progress texts.
// Returns the read error, if any.
std::optional<std::string> runObjectPass(LevelStats& stats, const LevelSource& source,
                                         std::int32_t level, ProgressSink& progress);

}  // namespace gob
