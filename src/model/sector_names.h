// The sectors that bear each name, letter case aside: the one index through which the checks
// and the map find the sectors an INF line names. Built once per level; each lookup then
// costs the same whatever the level's size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/level_model.h"

namespace gob {

class SectorNameIndex {
  public:
    explicit SectorNameIndex(const LevelModel& model);

    // The group of the sectors bearing name `id` (a name of the model's table), or -1 when
    // no sector bears it. Names that differ only in letter case share a group.
    std::int32_t groupOf(NameId id) const {
        return id < groupOfName_.size() ? groupOfName_[id] : -1;
    }
    std::size_t groupCount() const { return groupStart_.empty() ? 0 : groupStart_.size() - 1; }
    // The sectors of a group, in level order.
    std::span<const std::int32_t> sectorsOf(std::int32_t group) const;
    // The sectors bearing name `id`; empty when none does.
    std::span<const std::int32_t> sectorsNamed(NameId id) const { return sectorsOf(groupOf(id)); }
    // The group of sector `s`, -1 for a sector without a name.
    std::int32_t groupOfSector(std::size_t s) const { return groupOfSector_[s]; }

  private:
    std::vector<std::int32_t> groupOfName_;    // per NameId
    std::vector<std::int32_t> groupOfSector_;  // per sector
    std::vector<std::uint32_t> groupStart_;    // group g: sectors_[start[g], start[g + 1])
    std::vector<std::int32_t> sectors_;
};

}  // namespace gob
