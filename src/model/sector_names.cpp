#include "model/sector_names.h"

#include <array>
#include <string>

#include "base/text.h"

namespace gob {

namespace {

// A name in upper case, in a buffer of the longest name's size.
class UpperName {
  public:
    std::string_view of(std::string_view text) {
        text = text.substr(0, NameTable::MaxNameBytes);
        for (std::size_t i = 0; i < text.size(); ++i) bytes_[i] = asciiUpper(text[i]);
        return {bytes_.data(), text.size()};
    }

  private:
    std::array<char, NameTable::MaxNameBytes> bytes_;
};

}  // namespace

SectorNameIndex::SectorNameIndex(const LevelModel& model) {
    const std::size_t names = model.names.size();
    // Per name id first, so that each distinct text is upper-cased once. Group g is name
    // g + 1 of a table of the upper-cased names: groups count in the order they first come.
    std::vector<std::int32_t> groupOfId(names, -1);
    NameTable groups;
    UpperName upper;
    groupOfSector_.assign(model.sectors.size(), -1);
    for (std::size_t s = 0; s < model.sectors.size(); ++s) {
        const NameId name = model.sectors[s].name.name;
        if (name == NoName || name >= names) continue;
        if (groupOfId[name] < 0) groupOfId[name] = static_cast<std::int32_t>(groups.intern(upper.of(model.text(name)))) - 1;
        groupOfSector_[s] = groupOfId[name];
    }
    const auto groupCount = static_cast<std::int32_t>(groups.size() - 1);
    // Every other name: the group of its upper-cased text, if a sector bears it.
    groupOfName_ = std::move(groupOfId);
    if (groupCount > 0) {
        for (std::size_t id = 1; id < names; ++id) {
            if (groupOfName_[id] >= 0) continue;
            if (const NameId found = groups.idOf(upper.of(model.text(static_cast<NameId>(id)))))
                groupOfName_[id] = static_cast<std::int32_t>(found) - 1;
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
