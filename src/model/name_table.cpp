/*
 * Stores each distinct name once and hands out a small id for it. intern copies new text into
 * character blocks; views_ gives the text of an id and ids_ the id of a text. Growing blocks_
 * moves only the owning pointers, so the characters stay where they are.
 */
#include <algorithm>
#include <cstring>

#include "model/level_model.h"

namespace gob {
namespace {
// Blocks grow from small (most levels have a few hundred names) to this size.
constexpr std::size_t FirstBlockBytes = 1024;
constexpr std::size_t MaxBlockBytes = 64 * 1024;
}

// Takes up id 0, so stored names start at 1.
NameTable::NameTable() { views_.emplace_back(); }

NameId NameTable::intern(std::string_view text) {
    if (text.empty()) return NoName;
    text = text.substr(0, MaxNameBytes);
    if (const auto found = ids_.find(text); found != ids_.end()) return found->second;
    // A new block is not checked against the text, so MaxNameBytes must not exceed
    // FirstBlockBytes. Sizes run 1024, 2048 and so on up to 65536.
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
    return id;
}

// The result is indexed by the other table's ids.
std::vector<NameId> NameTable::merge(const NameTable& other) {
    std::vector<NameId> ids(other.size(), NoName);
    for (std::size_t i = 1; i < other.size(); ++i) ids[i] = intern(other.text(static_cast<NameId>(i)));
    return ids;
}

}  // namespace gob
