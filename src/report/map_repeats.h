// Repeats in a map's scene: a sector whose outline and look are those of one placed before
// (a level built by copying a room in place), or an object of the same kind at the same place.
// Each is kept once, so such a level costs what one copy costs; for opaque paint the picture is
// the same, as the copy drawn last is the one kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "report/map_scene.h"

namespace gob::report {

inline std::uint64_t hashMix(std::uint64_t h, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return h ^ (bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

class RepeatFilter {
  public:
    // Called with a sector about to be added at the end of scene.sectors, its walls already at
    // the end of scene.walls. When it repeats an earlier sector, its walls are taken off again,
    // it takes the earlier one's walls, and the earlier one is emptied (wallCount 0) for
    // dropRepeatedSectors to remove.
    void placeSector(MapScene& scene, MapSector& sector);

    // True when the same marker was placed before.
    bool repeatsMarker(const MapMarker& marker);

  private:
    std::unordered_multimap<std::uint64_t, std::uint32_t> sectors_;  // hash, index in the scene

    struct MarkerKey {
        MarkerKind kind;
        int keyColour;
        double x;
        double z;
        bool focus;
        bool operator==(const MarkerKey&) const = default;
    };
    struct MarkerHash {
        std::size_t operator()(const MarkerKey& k) const {
            const auto tag = (static_cast<std::uint64_t>(k.kind) * 8 +
                              static_cast<std::uint64_t>(k.keyColour + 1)) *
                                 2 +
                             (k.focus ? 1 : 0);
            return static_cast<std::size_t>(hashMix(hashMix(tag, k.x), k.z));
        }
    };
    std::unordered_set<MarkerKey, MarkerHash> markers_;
};

// Removes the sectors that RepeatFilter emptied, keeping the order of the rest.
void dropRepeatedSectors(MapScene& scene);

}  // namespace gob::report
