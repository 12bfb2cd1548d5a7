// What the drawing of a level and its thinning share: where a level point lies on the page,
// a sector's box there, and the set of keys of what was drawn already.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "report/map_clip.h"
#include "report/map_layout.h"
#include "report/map_repeats.h"
#include "report/map_scene.h"

namespace gob::report {

inline PagePoint toPage(const MapLayout& l, const MapPoint& p) {
    return {l.pageX(p.x), l.pageY(p.z)};
}

// The box of the sector's walls on the page; empty (all 0) for a sector of no wall.
inline PageRect pageBox(const MapScene& scene, const MapSector& s, const MapLayout& l) {
    const double inf = std::numeric_limits<double>::infinity();
    double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
    for (std::uint32_t w = 0; w < s.wallCount; ++w) {
        const MapWall& wall = scene.walls[s.firstWall + w];
        for (const PagePoint at : {toPage(l, wall.a), toPage(l, wall.b)}) {
            minX = std::min(minX, at.x);
            maxX = std::max(maxX, at.x);
            minY = std::min(minY, at.y);
            maxY = std::max(maxY, at.y);
        }
    }
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

// What tells a marker's look from another's at one place: its kind, the key it shows, and
// whether it is greyed with another layer.
inline std::uint32_t markerTag(const MapMarker& m) {
    const std::uint32_t look =
        static_cast<std::uint32_t>(m.kind) * 8 + static_cast<std::uint32_t>(m.keyColour + 1);
    return look * 2 + (m.focus ? 1u : 0u);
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
        for (std::size_t at = spread(Key4Hash{}(key)) & mask;; at = (at + 1) & mask) {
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
    // The key hash mixes whole doubles, whose low bits are often zero; the table takes low bits.
    static std::size_t spread(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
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
}  // namespace gob::report
