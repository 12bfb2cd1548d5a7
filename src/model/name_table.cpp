#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "model/level_model.h"

namespace gob {
namespace {
// Blocks grow from small (most levels have a few hundred names) to this size.
constexpr std::size_t FirstBlockBytes = 1024;
constexpr std::size_t MaxBlockBytes = 64 * 1024;
}

NameTable::NameTable() { views_.emplace_back(); }

std::size_t NameTable::recentSlot(std::string_view text) {
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    const auto middle = static_cast<unsigned char>(text[text.size() / 2]);
    return (text.size() * 31 + first * 7 + middle * 3 + last) % RecentSlots;
}

NameId NameTable::intern(std::string_view text) {
    if (text.empty()) return NoName;
    text = text.substr(0, MaxNameBytes);
    NameId& recent = recent_[recentSlot(text)];
    if (recent != NoName && views_[recent] == text) return recent;
    if (const auto found = ids_.find(text); found != ids_.end()) {
        recent = found->second;
        return recent;
    }
    if (blocks_.empty() || blockSize_ - blockUsed_ < text.size()) {
        blockSize_ = std::min(MaxBlockBytes, blocks_.empty() ? FirstBlockBytes : 2 * blockSize_);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, text.data(), text.size());
    blockUsed_ += text.size();
    const std::string_view kept{at, text.size()};
    const auto id = static_cast<NameId>(views_.size());
    views_.push_back(kept);
    ids_.emplace(kept, id);
    recent = id;
    return id;
}

std::vector<NameId> NameTable::merge(const NameTable& other) {
    std::vector<NameId> ids(other.size(), NoName);
    for (std::size_t i = 1; i < other.size(); ++i) ids[i] = intern(other.text(static_cast<NameId>(i)));
    return ids;
}

std::string LevelModel::numberText(LevelMember member, LineNumber line, std::uint16_t field,
                                   std::int64_t value) const {
    if (value != std::numeric_limits<std::int32_t>::max() &&
        value != std::numeric_limits<std::int32_t>::min())
        return std::to_string(value);
    const std::vector<WideNumber>& wide = wideNumbers[static_cast<std::size_t>(member)];
    auto at = std::lower_bound(wide.begin(), wide.end(), line,
                               [](const WideNumber& n, LineNumber l) { return n.line < l; });
    for (; at != wide.end() && at->line == line; ++at)
        if (at->field == field) return std::string(text(at->text));
    return std::to_string(value);
}

}  // namespace gob
