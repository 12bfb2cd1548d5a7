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
};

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

  private:
    struct Walk;
    // `diffAt`: where the line's first "DIFF:" begins when the caller knows, or npos.
    bool rules(std::string_view line, std::uint32_t keywords, std::size_t diffAt);
    void maxAlive(std::string_view text);
    void numTerminate(std::string_view text);
    void pairStep(std::int32_t value);
    bool enemyGeneratorOpen() const;

    ObjectCounts& stats_;
    ClassificationState state_;
    bool completedMultiLogic_ = false;
    CommentState comments_;
};

// Opens "<name>.O", feeds its lines to an ObjectScanner and writes the progress texts.
// Returns the read error, if any.
std::optional<std::string> runObjectPass(LevelStats& stats, const LevelSource& source,
                                         std::int32_t level, ProgressSink& progress);

}  // namespace gob
