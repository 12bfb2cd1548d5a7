// The ids of the names a reader met lately. Most items of a member repeat a few names (item
// and class kinds, object classes, logics): found here, such a name costs no lookup in the
// name table, whose slots are spread over far more memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/level_model.h"

namespace gob {

class RecentNames {
  public:
    // Whether `text` (already cut as the table cuts it) was noted; its id in `id`.
    bool find(std::string_view text, NameId& id) const {
        const Entry& e = slots_[slotOf(text)];
        if (e.id == NoName || e.text != text) return false;
        id = e.id;
        return true;
    }
    // `text` must stay valid while it is noted: the table's own text of the name.
    void note(std::string_view text, NameId id) { slots_[slotOf(text)] = {text, id}; }

    // The id of `text` in `names`, from the recent names when it is one of them.
    NameId intern(NameTable& names, std::string_view text) {
        text = text.substr(0, NameTable::MaxNameBytes);
        NameId id = NoName;
        if (find(text, id)) return id;
        id = names.intern(text);
        if (id != NoName) note(names.text(id), id);
        return id;
    }

  private:
    struct Entry {
        std::string_view text;
        NameId id = NoName;
    };
    static constexpr std::size_t Slots = 32;
    // From the length and the bytes at both ends: the names such a cache holds differ there.
    static std::size_t slotOf(std::string_view t) {
        if (t.empty()) return 0;
        const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(t[i])); };
        const std::size_t last = t.size() - 1;
        const std::uint64_t key = t.size() | byte(0) << 8 | byte(last > 0 ? 1 : 0) << 16 |
                                  byte(last) << 24 | byte(last > 0 ? last - 1 : 0) << 32;
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 59);
    }
    std::array<Entry, Slots> slots_{};
};

}  // namespace gob
