// A yes/no answer per name of a model's table, worked out once per name: the checks ask the
// same question of the same few names for every item, and a flat array indexed by NameId
// answers it without a hash lookup.
#pragma once

#include <cstdint>
#include <vector>

#include "model/level_model.h"

namespace gob {

class NameMemo {
  public:
    explicit NameMemo(const NameTable& names) : answers_(names.size(), Unknown) {}

    // The answer for `id`, from `decide()` the first time it is asked.
    template <class Decide>
    bool get(NameId id, Decide&& decide) {
        if (id >= answers_.size()) return decide();
        std::uint8_t& a = answers_[id];
        if (a == Unknown) a = decide() ? Yes : No;
        return a == Yes;
    }
    // True the first time `id` is seen.
    bool firstTime(NameId id) {
        if (id >= answers_.size()) return true;
        const bool first = answers_[id] == Unknown;
        answers_[id] = Yes;
        return first;
    }

  private:
    static constexpr std::uint8_t Unknown = 0, No = 1, Yes = 2;
    std::vector<std::uint8_t> answers_;
};

}  // namespace gob
