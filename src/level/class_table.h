// A table of class names (as the INF pass counts them) that finds the entry a text names,
// letters a to z matching their upper-case letters, with one hash and one compare.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/byte_words.h"

namespace gob {

// A name of at most 24 bytes, upper-cased, zeros after it.
struct PackedName {
    std::array<std::uint64_t, 3> words{};
    std::size_t size = 0;
};
constexpr std::size_t PackedNameMax = 24;

// `text` (at most PackedNameMax bytes) packed and upper-cased. A name of eight bytes or more
// is read as whole words, its second word as the last eight bytes shifted down.
inline PackedName packUpper(std::string_view text) {
    PackedName name;
    const char* p = text.data();
    const std::size_t n = text.size();
    name.size = n;
    if (n < 8) {
        name.words[0] = upperBytes(loadBytes(p, n));
        return name;
    }
    name.words[0] = upperBytes(loadBytes(p, 8));
    if (n > 16) {
        name.words[1] = upperBytes(loadBytes(p + 8, 8));
        name.words[2] = upperBytes(loadBytes(p + 16, n - 16));
    } else if (n > 8) {
        name.words[1] = upperBytes(loadBytes(p + n - 8, 8) >> (8 * (16 - n)));
    }
    return name;
}

constexpr std::size_t nameSlot(const PackedName& name, std::uint64_t multiplier) {
    const std::uint64_t mixed = name.words[0] ^ (name.words[1] * 0x9E3779B97F4A7C15u) ^ name.size;
    return static_cast<std::size_t>((mixed * multiplier) >> 58);  // one of 64 slots
}

// The entries by a hash that gives each its own slot (the multiplier is searched once, as
// the table is built as a constant), so a name costs one compare.
template <std::size_t N>
class ClassTable {
  public:
    constexpr explicit ClassTable(const std::array<std::string_view, N>& names) {
        for (std::size_t k = 0; k < N; ++k) {
            if (names[k].size() > PackedNameMax) throw "a class name longer than 24 bytes";
            for (const char c : names[k]) {
                if (c >= 'a' && c <= 'z') throw "a class name that no upper-cased text equals";
                if (c == ' ' || c == '\r' || c == '#')
                    throw "a class name that no name read equals";
            }
            for (std::size_t i = 0; i < names[k].size(); i += 8)
                entries_[k].words[i / 8] = packedBytes(names[k].substr(i));
            entries_[k].size = names[k].size();
        }
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            multiplier_ = (seed * 0xD6E8FEB86659FD93u) | 1u;
            if (fill()) return;
        }
        throw "no multiplier gives each class name its own slot";
    }

    // The entry that `text` names, letters a to z matching their upper-case letters; -1
    // when none does.
    int find(std::string_view text) const {
        if (text.size() > PackedNameMax) return -1;
        const PackedName name = packUpper(text);
        const int k = slots_[nameSlot(name, multiplier_)] - 1;
        if (k < 0) return -1;
        const PackedName& entry = entries_[static_cast<std::size_t>(k)];
        return entry.size == name.size && entry.words == name.words ? k : -1;
    }

  private:
    constexpr bool fill() {
        slots_ = {};
        for (std::size_t k = 0; k < N; ++k) {
            std::int8_t& slot = slots_[nameSlot(entries_[k], multiplier_)];
            if (slot != 0) return false;
            slot = static_cast<std::int8_t>(k + 1);
        }
        return true;
    }

    std::array<PackedName, N> entries_{};
    std::array<std::int8_t, 64> slots_{};  // entry + 1, 0 for none
    std::uint64_t multiplier_ = 0;
};

}  // namespace gob
