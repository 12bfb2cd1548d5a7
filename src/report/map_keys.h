// A flat set of keys of four numbers and a tag (a wall segment, a marker at its place), and
// the hash they share.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <vector>

namespace gob::report {

inline std::uint64_t hashMix(std::uint64_t h, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return h ^ (bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

// A hash of whole doubles, whose low bits are often zero, spread for a table that takes low
// bits.
inline std::size_t spreadHash(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

// Four numbers and a tag: a wall segment, or a marker at a pixel.
struct Key4 {
    double a, b, c, d;
    std::uint32_t tag;
    bool operator==(const Key4& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tag == o.tag;
    }
};
struct Key4Hash {
    std::size_t operator()(const Key4& k) const {
        std::uint64_t h = k.tag;
        for (const double v : {k.a, k.b, k.c, k.d}) h = hashMix(h, v);
        return static_cast<std::size_t>(h);
    }
};

// Keys seen, in one flat table probed in turn: a large level's walls and markers are each
// looked up once per pass, and a node per key would cost more than the drawing they spare.
class KeySet {
  public:
    explicit KeySet(std::size_t expected) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        keys_.resize(size);
        used_.assign(size, false);
    }
    // True when the key was not there yet.
    bool insert(const Key4& key) {
        if (2 * (count_ + 1) > keys_.size()) grow();
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = spreadHash(Key4Hash{}(key)) & mask;; at = (at + 1) & mask) {
            if (!used_[at]) {
                keys_[at] = key;
                used_[at] = true;
                ++count_;
                return true;
            }
            if (keys_[at] == key) return false;
        }
    }

  private:
    void grow() {
        std::vector<Key4> keys = std::move(keys_);
        std::vector<bool> used = std::move(used_);
        keys_.assign(2 * keys.size(), Key4{});
        used_.assign(2 * keys.size(), false);
        count_ = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (used[i]) insert(keys[i]);
    }
    std::vector<Key4> keys_;
    std::vector<bool> used_;
    std::size_t count_ = 0;
};

// The same for keys that things held elsewhere have (the markers of a scene): the table holds
// their indices, each beside 32 bits of its key's hash, and asks `keyOf(index)` for a key only
// where those bits match: a slot is an eighth of a key's room, and a probe passes over the
// keys of others without reaching into what holds them.
template <class KeyOf>
class IndexSet {
  public:
    IndexSet(std::size_t expected, KeyOf keyOf) : keyOf_(std::move(keyOf)) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, Empty);
    }
    KeyOf& keyOf() { return keyOf_; }
    // Asks for the slot where the index's key is looked up to be brought into cache: a pass
    // over many keys calls this a few keys ahead, so it does not wait on each probe in turn.
    void prefetch(std::uint32_t index) const {
        const auto hash = static_cast<std::uint32_t>(spreadHash(Key4Hash{}(keyOf_(index))));
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    // True when no index of the same key was there yet; the index is then added.
    bool insert(std::uint32_t index) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        const Key4 key = keyOf_(index);
        const auto hash = static_cast<std::uint32_t>(spreadHash(Key4Hash{}(key)));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots_[at];
            if (slot == Empty) {
                slots_[at] = (std::uint64_t{hash} << 32) | index;
                ++count_;
                return true;
            }
            if (static_cast<std::uint32_t>(slot >> 32) == hash &&
                keyOf_(static_cast<std::uint32_t>(slot)) == key)
                return false;
        }
    }

  private:
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    void grow() {
        std::vector<std::uint64_t> slots = std::move(slots_);
        slots_.assign(2 * slots.size(), Empty);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t slot : slots) {
            if (slot == Empty) continue;
            std::size_t at = static_cast<std::uint32_t>(slot >> 32) & mask;
            while (slots_[at] != Empty) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }
    KeyOf keyOf_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

}  // namespace gob::report
