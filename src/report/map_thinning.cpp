// What a map leaves out because it could not be seen: markers that would cover their like,
// and the walls of sectors smaller than a pixel. (The sectors' names find their room, or are
// left out, in map_labels.)
#include "report/map_thinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "report/map_page.h"
#include "report/map_style.h"

namespace gob::report {
namespace {

// Markers left out where one would lie closer than its radius to a marker of its kind kept
// before it: it would hide most of that one, and say nothing the first does not. The kept
// ones are found through a grid of cells a radius wide over the map area (a marker beyond it
// falls into the nearest edge cell), each cell a list threaded through `next`. Each marker's
// place on the page and look are worked out once, in arrays walked in turn.
struct MarkerSpot {
    PagePoint at;
    std::uint32_t tag;
};

struct SpotPixel {
    const std::vector<MarkerSpot>* spots;
    Key4 operator()(std::uint32_t i) const {
        const MarkerSpot& s = (*spots)[i];
        return {std::round(s.at.x * 4), std::round(s.at.y * 4), 0, 0, s.tag};
    }
};

// The markers' pixel keys packed into one number each: a quarter pixel each way in 28 bits,
// the look in 8 (kept above zero, the empty slot). Equal keys pack equal, so the set of them
// holds the keys themselves and a probe never reaches into the markers. Empty when a marker
// lies too far off the page, or has a look too large, to be packed.
std::vector<std::uint64_t> packedPixels(const std::vector<MarkerSpot>& spots) {
    constexpr double Reach = 1 << 27;
    std::vector<std::uint64_t> packed;
    packed.reserve(spots.size());
    for (const MarkerSpot& s : spots) {
        const double qx = std::round(s.at.x * 4), qy = std::round(s.at.y * 4);
        if (!(std::fabs(qx) < Reach && std::fabs(qy) < Reach) || s.tag >= 255) return {};
        const auto ux = static_cast<std::uint64_t>(static_cast<std::int64_t>(qx + Reach));
        const auto uy = static_cast<std::uint64_t>(static_cast<std::int64_t>(qy + Reach));
        packed.push_back((std::uint64_t{s.tag + 1} << 56) | (ux << 28) | uy);
    }
    return packed;
}

// The packed keys seen so far, in one flat table probed in turn; the slots of the keys to come
// are fetched a few keys ahead, as a large level's probes each miss the cache.
class PackedSet {
  public:
    explicit PackedSet(const std::vector<std::uint64_t>& keys) : keys_(keys) {
        std::size_t size = 16;
        while (size < 2 * keys.size()) size *= 2;
        slots_.assign(size, 0);
    }
    // True when the key of marker i was not there yet.
    bool insert(std::size_t i) {
        if (i + Ahead < keys_.size()) __builtin_prefetch(&slots_[slotOf(keys_[i + Ahead])]);
        const std::uint64_t key = keys_[i];
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = slotOf(key);; at = (at + 1) & mask) {
            if (slots_[at] == 0) {
                slots_[at] = key;
                return true;
            }
            if (slots_[at] == key) return false;
        }
    }

  private:
    static constexpr std::size_t Ahead = 16;
    std::size_t slotOf(std::uint64_t key) const { return spreadHash(key) & (slots_.size() - 1); }
    const std::vector<std::uint64_t>& keys_;
    std::vector<std::uint64_t> slots_;
};

void thinMarkers(MapScene& scene, const MapLayout& l) {
    const double radius = map_style::MarkerRadius * l.unit;
    const auto cells = [radius](double extent) {
        return static_cast<std::int64_t>(std::ceil(extent / radius)) + 1;
    };
    const std::int64_t columns = cells(l.map.width), rows = cells(l.map.height);
    const auto cellOf = [radius](double v, double from, std::int64_t n) {
        const double at = std::floor((v - from) / radius);
        if (!(at > 0)) return std::int64_t{0};
        return std::min(n - 1, static_cast<std::int64_t>(at));
    };
    // The kept markers, copied into an array of their own: far fewer than all, so the lists
    // the grid threads through them stay in cache.
    struct Kept {
        double x, y;
        std::uint32_t tag;
        std::int32_t next;
    };
    std::vector<std::int32_t> heads(static_cast<std::size_t>(columns * rows), -1);
    std::vector<Kept> kept;
    scene.markerHidden.assign(scene.markers.size(), false);
    std::vector<MarkerSpot> spots;
    spots.reserve(scene.markers.size());
    for (const MapMarker& m : scene.markers)
        spots.push_back({{l.pageX(m.at.x), l.pageY(m.at.z)}, markerTag(m)});
    const std::vector<std::uint64_t> packed = packedPixels(spots);
    std::optional<PackedSet> samePacked;
    std::optional<IndexSet<SpotPixel>> samePixel;
    if (packed.size() == spots.size())
        samePacked.emplace(packed);
    else
        samePixel.emplace(spots.size(), SpotPixel{&spots});
    for (std::size_t i = 0; i < scene.markers.size(); ++i) {
        const double x = spots[i].at.x;
        const double y = spots[i].at.y;
        const std::uint32_t tag = spots[i].tag;
        // A marker of the same look at the same pixel is the one drawn there, and no overlap:
        // it is hidden, but not counted.
        if (samePacked ? !samePacked->insert(i)
                       : !samePixel->insert(static_cast<std::uint32_t>(i))) {
            scene.markerHidden[i] = true;
            continue;
        }
        const std::int64_t cx = cellOf(x, l.map.x, columns), cy = cellOf(y, l.map.y, rows);
        bool covers = false;
        for (std::int64_t gy = std::max<std::int64_t>(0, cy - 1);
             gy <= std::min(rows - 1, cy + 1) && !covers; ++gy) {
            for (std::int64_t gx = std::max<std::int64_t>(0, cx - 1);
                 gx <= std::min(columns - 1, cx + 1) && !covers; ++gx) {
                for (std::int32_t k = heads[static_cast<std::size_t>(gy * columns + gx)]; k >= 0;
                     k = kept[static_cast<std::size_t>(k)].next) {
                    const Kept& o = kept[static_cast<std::size_t>(k)];
                    if (o.tag != tag) continue;
                    const double ox = o.x - x, oy = o.y - y;
                    if (ox * ox + oy * oy < radius * radius) {
                        covers = true;
                        break;
                    }
                }
            }
        }
        if (covers) {
            scene.markerHidden[i] = true;
            ++scene.leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)];
            continue;
        }
        std::int32_t& head = heads[static_cast<std::size_t>(cy * columns + cx)];
        kept.push_back({x, y, tag, head});
        head = static_cast<std::int32_t>(kept.size() - 1);
    }
}

// The walls of a sector smaller than a pixel each way: strokes far wider than the sector
// itself, none telling anything its fill does not. The walls of every larger sector stay,
// however short, and so do the walls of the sector beside it that it shares, and those of a
// sector whose walls close no loop (there is no fill to show it).
void thinWalls(MapScene& scene, const MapLayout& l) {
    scene.wallHidden.assign(scene.walls.size(), false);
    for (const MapSector& s : scene.sectors) {
        if (s.wallCount == 0 || s.loopWalls == 0) continue;
        const PageRect box = pageBox(scene, s, l);
        if (box.width >= 1 || box.height >= 1) continue;
        for (std::uint32_t w = 0; w < s.wallCount; ++w) scene.wallHidden[s.firstWall + w] = true;
        scene.leftOut[static_cast<std::size_t>(LeftOut::TinySectorWall)] +=
            static_cast<std::int32_t>(
                std::min<std::uint32_t>(s.wallCount, std::numeric_limits<std::int32_t>::max()));
    }
}

}  // namespace

void thinMap(MapScene& scene, const MapLayout& layout) {
    thinWalls(scene, layout);
    thinMarkers(scene, layout);
}

}  // namespace gob::report
