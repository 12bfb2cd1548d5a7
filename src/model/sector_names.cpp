#include "model/sector_names.h"

#include <string>
#include <unordered_map>

#include "base/text.h"

namespace gob {

SectorNameIndex::SectorNameIndex(const LevelModel& model) {
    const std::size_t names = model.names.size();
    // Per name id first, so that each distinct text is upper-cased once.
    std::vector<std::int32_t> groupOfId(names, -1);
    std::unordered_map<std::string, std::int32_t> groups;
    std::int32_t groupCount = 0;
    groupOfSector_.assign(model.sectors.size(), -1);
    for (std::size_t s = 0; s < model.sectors.size(); ++s) {
        const NameId name = model.sectors[s].name.name;
        if (name == NoName || name >= names) continue;
        if (groupOfId[name] < 0) {
            const auto [at, fresh] = groups.try_emplace(toUpper(model.text(name)), groupCount);
            if (fresh) ++groupCount;
            groupOfId[name] = at->second;
        }
        groupOfSector_[s] = groupOfId[name];
    }
    // Every other name: the group of its upper-cased text, if a sector bears it.
    groupOfName_ = std::move(groupOfId);
    if (!groups.empty()) {
        for (std::size_t id = 1; id < names; ++id) {
            if (groupOfName_[id] >= 0) continue;
            const auto found = groups.find(toUpper(model.text(static_cast<NameId>(id))));
            if (found != groups.end()) groupOfName_[id] = found->second;
        }
    }
    groupStart_.assign(static_cast<std::size_t>(groupCount) + 1, 0);
    for (const std::int32_t g : groupOfSector_)
        if (g >= 0) ++groupStart_[static_cast<std::size_t>(g) + 1];
    for (std::size_t g = 0; g < static_cast<std::size_t>(groupCount); ++g)
        groupStart_[g + 1] += groupStart_[g];
    sectors_.resize(groupStart_.back());
    std::vector<std::uint32_t> fill(groupStart_.begin(), groupStart_.end() - 1);
    for (std::size_t s = 0; s < groupOfSector_.size(); ++s) {
        const std::int32_t g = groupOfSector_[s];
        if (g >= 0) sectors_[fill[static_cast<std::size_t>(g)]++] = static_cast<std::int32_t>(s);
    }
}

std::span<const std::int32_t> SectorNameIndex::sectorsOf(std::int32_t group) const {
    if (group < 0 || static_cast<std::size_t>(group) >= groupCount()) return {};
    const auto g = static_cast<std::size_t>(group);
    return std::span(sectors_).subspan(groupStart_[g], groupStart_[g + 1] - groupStart_[g]);
}

}  // namespace gob
