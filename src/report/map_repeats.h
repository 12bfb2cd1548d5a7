// Repeats in a map's scene: a sector whose outline and look are those of one placed before
// (a level built by copying a room in place), or an object of the same kind at the same place.
// Each is kept once, so such a level costs what one copy costs; for opaque paint the picture is
// the same, as the copy drawn last is the one kept.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "report/map_keys.h"
#include "report/map_scene.h"

namespace gob::report {

class RepeatFilter {
  public:
    // Called with a sector about to be added at the end of scene.sectors, its walls already at
    // the end of scene.walls. When it repeats an earlier sector, its walls are taken off again,
    // it takes the earlier one's walls, and the earlier one is emptied (wallCount 0) for
    // dropRepeatedSectors to remove.
    void placeSector(MapScene& scene, MapSector& sector);

    // Which markers repeat one before them.
    static std::vector<bool> repeatedMarkers(const std::vector<MapMarker>& markers);

  private:
    // The sectors kept so far, as their hash and index in the scene, in one flat table
    // probed in turn (a node per sector would cost more than the hashing).
    static constexpr std::uint32_t NoSector = ~std::uint32_t{0};
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sectors_ =
        std::vector<std::pair<std::uint64_t, std::uint32_t>>(16, {0, NoSector});
    std::size_t sectorCount_ = 0;
    void growSectors();

    // A marker's kind, key, layer and place.
    struct MarkerPlace {
        const std::vector<MapMarker>* markers = nullptr;
        Key4 operator()(std::uint32_t i) const;
    };
};

// Removes the sectors that RepeatFilter emptied, keeping the order of the rest.
void dropRepeatedSectors(MapScene& scene);

}  // namespace gob::report
