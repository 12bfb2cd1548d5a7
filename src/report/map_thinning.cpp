// What a map leaves out because it could not be seen: markers that would cover their like,
// and the walls of sectors smaller than a pixel. (The sectors' names find their room, or are
// left out, in map_labels.)
#include "report/map_thinning.h"

#include <algorithm>
#include <array>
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
// falls into the nearest edge cell), each cell a list for each look threaded through `next`.

// A marker's pixel key packed into one number: a quarter pixel each way in 28 bits, the look
// in 8 (kept above zero, the empty slot). Equal keys pack equal, so the set of them holds the
// keys themselves and a probe never reaches into the markers. 0 when the marker lies too far
// off the page, or has a look too large, to be packed.
// std::round of a number below 2^30 in size, by the integer conversion rather than a call.
std::int64_t roundedSmall(double v) {
    auto i = static_cast<std::int64_t>(v);
    const double rest = v - static_cast<double>(i);
    if (rest >= 0.5) ++i;
    if (rest <= -0.5) --i;
    return i;
}

std::uint64_t packedPixel(double x, double y, std::uint32_t tag) {
    constexpr double Limit = 1 << 30;
    constexpr std::int64_t Reach = 1 << 27;
    if (!(std::fabs(x * 4) < Limit && std::fabs(y * 4) < Limit) || tag >= 255) return 0;
    const std::int64_t qx = roundedSmall(x * 4), qy = roundedSmall(y * 4);
    if (!(qx > -Reach && qx < Reach && qy > -Reach && qy < Reach)) return 0;
    const auto ux = static_cast<std::uint64_t>(qx + Reach);
    const auto uy = static_cast<std::uint64_t>(qy + Reach);
    return (std::uint64_t{tag + 1} << 56) | (ux << 28) | uy;
}

// The packed keys seen so far, in one flat table probed in turn; the caller fetches the
// slots of the keys to come a few keys ahead, as a large level's probes each miss the cache.
class PackedSet {
  public:
    explicit PackedSet(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        slots_.assign(size, 0);
    }
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[slotOf(key)]); }
    // True when the key was not there yet.
    bool insert(std::uint64_t key) {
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
    std::size_t slotOf(std::uint64_t key) const { return spreadHash(key) & (slots_.size() - 1); }
    std::vector<std::uint64_t> slots_;
};

// Whether every marker's key packs (packedPixel), so that PackedSet can tell repeats.
bool allPack(const MapScene& scene, const MapLayout& l) {
    for (const MapMarker& m : scene.markers)
        if (packedPixel(l.pageX(m.at.x), l.pageY(m.at.z), markerTag(m)) == 0) return false;
    return true;
}

}  // namespace

void thinMarkers(MapScene& scene, const MapLayout& l) {
    const double radius = map_style::MarkerRadius * l.unit;
    const auto cells = [radius](double extent) {
        return static_cast<std::int64_t>(std::ceil(extent / radius)) + 1;
    };
    const std::int64_t columns = cells(l.map.width), rows = cells(l.map.height);
    // floor((v - from) / radius) held to the grid, without a call for the floor.
    const auto cellOf = [radius](double v, double from, std::int64_t n) {
        const double at = (v - from) / radius;
        if (!(at >= 1)) return std::int64_t{0};
        if (at >= static_cast<double>(n - 1)) return n - 1;
        return static_cast<std::int64_t>(at);
    };
    // The looks met, numbered in turn: each has a grid of its own (looks beyond 255 share
    // theirs with the look of their low byte).
    std::array<std::int32_t, 256> lookOf{};
    lookOf.fill(-1);
    std::int32_t looks = 0;
    for (const MapMarker& m : scene.markers) {
        std::int32_t& look = lookOf[markerTag(m) & 255];
        if (look < 0) look = looks++;
    }
    // The kept markers, copied into an array of their own: far fewer than all, so the lists
    // the grid threads through them stay in cache.
    struct Kept {
        double x, y;
        std::uint32_t tag;
        std::int32_t next;
    };
    const std::int64_t grid = columns * rows;
    std::vector<std::int32_t> heads(static_cast<std::size_t>(grid * looks), -1);
    std::vector<Kept> kept;
    const std::size_t count = scene.markers.size();
    scene.markerHidden.assign(count, false);
    const bool packs = allPack(scene, l);
    std::optional<PackedSet> samePacked;
    std::optional<IndexSet<MarkerPixel>> samePixel;
    if (packs)
        samePacked.emplace(count);
    else
        samePixel.emplace(count, MarkerPixel{&scene, &l});
    // Each marker's place worked out once, some markers ahead of its turn, so that the slots
    // its turn reads (of the repeats' set, of the grid, of the kept list) are fetched by then.
    struct Probe {
        double x = 0, y = 0;
        std::uint64_t key = 0;
        std::uint32_t tag = 0;
        std::int64_t cx = 0, cy = 0;
        const std::int32_t* ofLook = nullptr;
    };
    constexpr std::size_t Ahead = 16;
    constexpr std::size_t Near = 6;  // the kept marker heading the cell fetched this far ahead
    std::array<Probe, Ahead> ring;
    const auto probe = [&](std::size_t i) {
        const MapMarker& m = scene.markers[i];
        Probe& p = ring[i % Ahead];
        p.x = l.pageX(m.at.x);
        p.y = l.pageY(m.at.z);
        p.tag = markerTag(m);
        p.key = packs ? packedPixel(p.x, p.y, p.tag) : 0;
        p.cx = cellOf(p.x, l.map.x, columns);
        p.cy = cellOf(p.y, l.map.y, rows);
        p.ofLook = heads.data() + grid * lookOf[p.tag & 255];
        if (packs) samePacked->prefetch(p.key);
        for (std::int64_t gy = std::max<std::int64_t>(0, p.cy - 1);
             gy <= std::min(rows - 1, p.cy + 1); ++gy)
            __builtin_prefetch(p.ofLook + gy * columns + std::max<std::int64_t>(0, p.cx - 1));
    };
    for (std::size_t i = 0; i < std::min(count, Ahead); ++i) probe(i);
    for (std::size_t i = 0; i < count; ++i) {
        const Probe p = ring[i % Ahead];
        if (i + Ahead < count) probe(i + Ahead);
        if (i + Near < count) {
            const Probe& soon = ring[(i + Near) % Ahead];
            const std::int32_t first = soon.ofLook[soon.cy * columns + soon.cx];
            if (first >= 0) __builtin_prefetch(&kept[static_cast<std::size_t>(first)]);
        }
        const double x = p.x, y = p.y;
        const std::uint32_t tag = p.tag;
        // A marker of the same look at the same pixel is the one drawn there, and no overlap:
        // it is hidden, but not counted.
        const bool repeat =
            packs ? !samePacked->insert(p.key) : !samePixel->insert(static_cast<std::uint32_t>(i));
        if (repeat) {
            scene.markerHidden[i] = true;
            continue;
        }
        const std::int64_t cx = p.cx, cy = p.cy;
        const std::int32_t* ofLook = p.ofLook;
        // The marker's own cell first, where one that covers it lies most often.
        const auto coveredIn = [&](std::int64_t gx, std::int64_t gy) {
            for (std::int32_t k = ofLook[gy * columns + gx]; k >= 0;
                 k = kept[static_cast<std::size_t>(k)].next) {
                const Kept& o = kept[static_cast<std::size_t>(k)];
                if (o.tag != tag) continue;  // of another look of the same low byte
                const double ox = o.x - x, oy = o.y - y;
                if (ox * ox + oy * oy < radius * radius) return true;
            }
            return false;
        };
        bool covers = coveredIn(cx, cy);
        for (std::int64_t gy = std::max<std::int64_t>(0, cy - 1);
             gy <= std::min(rows - 1, cy + 1) && !covers; ++gy) {
            for (std::int64_t gx = std::max<std::int64_t>(0, cx - 1);
                 gx <= std::min(columns - 1, cx + 1) && !covers; ++gx) {
                if (gx != cx || gy != cy) covers = coveredIn(gx, gy);
            }
        }
        if (covers) {
            scene.markerHidden[i] = true;
            ++scene.leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)];
            continue;
        }
        std::int32_t& head =
            heads[static_cast<std::size_t>(grid * lookOf[tag & 255] + cy * columns + cx)];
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

void thinMap(MapScene& scene, const MapLayout& layout) {
    thinWalls(scene, layout);
    thinMarkers(scene, layout);
}

}  // namespace gob::report
