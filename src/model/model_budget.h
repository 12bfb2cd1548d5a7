// The memory a level's model may take. Hostile members can make a model many times their
// size (a line of "SECTOR" is a sector); past a budget that no real level comes near, the
// read stops with a clear message instead of taking the machine's memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "model/level_model.h"

namespace gob {

// Far beyond the model of any level the game can load (those take a few megabytes).
inline constexpr std::size_t DefaultModelBudget = std::size_t{2} << 30;

// A level's model may also take no more than about its members' size (levels of the usual
// kind take less than that), and at least MinModelBudget, so that a command's memory stays
// within about twice the members' size whatever they hold: a line of "SECTOR" is a sector
// of some 200 bytes.
inline constexpr std::size_t MinModelBudget = std::size_t{32} << 20;
inline constexpr double ModelBytesPerMemberByte = 1.25;
// The budget of a level whose three members hold `memberBytes`, within `budget`.
std::size_t modelBudgetFor(std::int64_t memberBytes, std::size_t budget = DefaultModelBudget);

// At most this much is reserved ahead from a count a member declares (NUMSECTORS, OBJECTS,
// ITEMS), and never more than the member's bytes can hold: a count can lie.
inline constexpr double ReservedShareOfBudget = 0.25;

// Measures one part of a model as it is read (the three members are read side by side, each
// into a part, or one after the other into one model), against a budget shared by the parts.
// What the part held when the meter was made is not counted again: it is already in `used`.
// within() is cheap enough to call after every line: it measures once every MeasureEvery
// lines, and then only what is new since. While lines are still to come, an array that may
// fill before the next measure counts at the size it will grow to, so that the budget
// holds when an array moves to a larger block, not only after it.
class ModelMeter {
  public:
    static constexpr std::uint32_t MeasureEvery = 1024;

    ModelMeter(const LevelModel& part, std::atomic<std::int64_t>& used, std::size_t budget)
        : part_(part), used_(used), budget_(static_cast<std::int64_t>(budget)) {
        reported_ = partBytes();
    }

    // False once the parts together hold more than the budget.
    bool within() {
        if (++lines_ % MeasureEvery != 0) return !over_;
        return measure(true);
    }
    // Mid-read: the arrays' coming growth counted too. The last measure, at the member's end,
    // takes the part as it stands.
    bool measure(bool linesToCome = false);
    std::size_t budget() const { return static_cast<std::size_t>(budget_); }

  private:
    std::int64_t partBytes();  // what the part holds now
    std::int64_t comingGrowth() const;

    const LevelModel& part_;
    std::atomic<std::int64_t>& used_;
    std::int64_t budget_;
    std::uint32_t lines_ = 0;
    bool over_ = false;
    std::int64_t reported_ = 0;        // what this part has added to used_
    std::size_t sectorsMeasured_ = 0;  // sectors before the last one, measured once
    std::int64_t sectorBytes_ = 0;     // their vertices and walls
};

// What the model takes in memory, about: its arrays as allocated, and its names.
std::int64_t modelBytes(const LevelModel& model);

}  // namespace gob
