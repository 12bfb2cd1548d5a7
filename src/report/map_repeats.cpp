/*
 * Detects repeated sectors by hashing outline and look, then comparing field by field wherever a
 * stored hash matches. The table holds indices into scene.sectors, so a replaced sector stays in
 * its place, emptied, while others are still being added. dropRepeatedSectors shifts those indices
 * and so has to come after the last placeSector. Markers need no lasting table: one pass over a
 * list flags those whose exact place and look came before.
 */
#include "report/map_repeats.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "report/map_page.h"

namespace gob::report {
namespace {

bool sameWall(const MapWall& p, const MapWall& q) {
    return p.a.x == q.a.x && p.a.z == q.a.z && p.b.x == q.b.x && p.b.z == q.b.z &&
           p.adjoined == q.adjoined && p.focus == q.focus && p.trigger == q.trigger &&
           p.startsLoop == q.startsLoop;
}

// Texture, light and index are not compared: sectors that differ only in these count as repeats.
// Walls are compared in stored order, so the same outline begun at another wall does not match.
bool sameSector(const MapScene& scene, const MapSector& a, const MapSector& b) {
    if (a.floorAltitude != b.floorAltitude || a.layer != b.layer || a.focus != b.focus ||
        a.elevator != b.elevator || a.trigger != b.trigger || a.wallCount != b.wallCount ||
        a.loopWalls != b.loopWalls || a.name != b.name) {
        return false;
    }
    for (std::uint32_t w = 0; w < a.wallCount; ++w) {
        if (!sameWall(scene.walls[a.firstWall + w], scene.walls[b.firstWall + w])) return false;
    }
    return true;
}

std::uint64_t sectorHash(const MapScene& scene, const MapSector& s) {
    std::uint64_t h = hashMix(s.wallCount, s.floorAltitude);
    // The flags add distinct eighths that total less than one, so they cannot run into the next
    // layer: layer 2 with focus and trigger gives 2.375.
    h = hashMix(h, s.layer + (s.focus ? 0.25 : 0) + (s.elevator ? 0.5 : 0) + (s.trigger ? 0.125 : 0));
    // The name too: copies of one outline under different names are different sectors.
    h ^= std::hash<std::string_view>{}(s.name) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    for (std::uint32_t w = 0; w < s.wallCount; ++w) {
        const MapWall& wall = scene.walls[s.firstWall + w];
        for (const double v : {wall.a.x, wall.a.z, wall.b.x, wall.b.z}) h = hashMix(h, v);
    }
    return h;
}

}  // namespace

void RepeatFilter::growSectors() {
    auto old = std::move(sectors_);
    // Doubling from 16 keeps the size a power of two, which the probing mask needs.
    sectors_.assign(2 * old.size(), {0, NoSector});
    const std::size_t mask = sectors_.size() - 1;
    for (const auto& slot : old) {
        if (slot.second == NoSector) continue;
        std::size_t at = spreadHash(slot.first) & mask;
        while (sectors_[at].second != NoSector) at = (at + 1) & mask;
        sectors_[at] = slot;
    }
}

// No two sectors kept are the same, so at most one of those of the hash matches.
void RepeatFilter::placeSector(MapScene& scene, MapSector& sector) {
    // At most half full, the table has an empty slot to end each probe: with 16 slots, the ninth
    // kept sector grows it to 32.
    if (2 * (sectorCount_ + 1) > sectors_.size()) growSectors();
    const std::uint64_t h = sectorHash(scene, sector);
    // The place the sector takes once the caller appends it, which has to happen before the next
    // call.
    const auto index = static_cast<std::uint32_t>(scene.sectors.size());
    const std::size_t mask = sectors_.size() - 1;
    for (std::size_t at = spreadHash(h) & mask;; at = (at + 1) & mask) {
        auto& slot = sectors_[at];
        if (slot.second == NoSector) {
            slot = {h, index};
            ++sectorCount_;
            return;
        }
        if (slot.first != h) continue;
        MapSector& earlier = scene.sectors[slot.second];
        if (!sameSector(scene, earlier, sector)) continue;
        scene.walls.resize(sector.firstWall);
        sector.firstWall = earlier.firstWall;
        earlier.wallCount = 0;
        // The next copy must be compared with this sector, as the emptied one no longer has a wall
        // count to match.
        slot.second = index;
        return;
    }
}

Key4 RepeatFilter::MarkerPlace::operator()(std::uint32_t i) const {
    const MapMarker& m = (*markers)[i];
    return {m.at.x, m.at.z, 0, 0, markerTag(m)};
}

// The slots of the markers to come are fetched a few markers ahead, as a large level's
// lookups each miss the cache.
std::vector<bool> RepeatFilter::repeatedMarkers(const std::vector<MapMarker>& markers) {
    IndexSet<MarkerPlace> seen(markers.size(), MarkerPlace{&markers});
    constexpr std::size_t Ahead = 16;
    std::vector<bool> repeated(markers.size(), false);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (i + Ahead < markers.size()) seen.prefetch(static_cast<std::uint32_t>(i + Ahead));
        if (!seen.insert(static_cast<std::uint32_t>(i))) repeated[i] = true;
    }
    return repeated;
}

void dropRepeatedSectors(MapScene& scene) {
    std::erase_if(scene.sectors, [](const MapSector& s) { return s.wallCount == 0; });
}

}  // namespace gob::report
