#include "report/map_wall_passes.h"

#include "report/map_keys.h"

namespace gob::report {
namespace {

std::uint8_t passesOf(const MapWall& w) {
    if (!w.focus) return passBit(WallPass::OtherLayer);
    std::uint8_t bits = passBit(w.adjoined ? WallPass::Adjoined : WallPass::Solid);
    if (w.trigger) bits |= passBit(WallPass::Trigger);
    return bits;
}

// Either direction is the same segment.
Key4 segmentKey(const MapWall& w) {
    const bool forward = w.a.x < w.b.x || (w.a.x == w.b.x && w.a.z <= w.b.z);
    const MapPoint& p = forward ? w.a : w.b;
    const MapPoint& q = forward ? w.b : w.a;
    return {p.x, p.z, q.x, q.z, 0};
}

// The segments met so far, each as the index of its first wall (plus one: 0 is an empty
// slot), in one flat table probed in turn; with each slot, what is known of its segment.
class SegmentTable {
  public:
    explicit SegmentTable(const MapScene& scene) : walls_(scene.walls) {
        std::size_t size = 16;
        while (size < 2 * walls_.size()) size *= 2;
        slots_.assign(size, 0);
        marks_.assign(size, 0);
    }
    // The slot of wall i's segment is brought into cache: a pass over many walls asks for
    // this a few walls ahead, so that it does not wait on each probe in turn.
    void prefetch(std::uint32_t i) const {
        __builtin_prefetch(&slots_[slotOf(segmentKey(walls_[i]))]);
    }
    // The marks of wall i's segment, its slot taken by i if the segment is new.
    std::uint8_t& marksOf(std::uint32_t i) {
        const std::size_t mask = slots_.size() - 1;
        const Key4 key = segmentKey(walls_[i]);
        for (std::size_t at = slotOf(key);; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = i + 1;
                return marks_[at];
            }
            if (segmentKey(walls_[slot - 1]) == key) return marks_[at];
        }
    }

  private:
    std::size_t slotOf(const Key4& key) const {
        return spreadHash(Key4Hash{}(key)) & (slots_.size() - 1);
    }
    const std::vector<MapWall>& walls_;
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint8_t> marks_;
};

// A segment's mark that a trigger runs along it; below it, the passes that drew it.
constexpr std::uint8_t HasTrigger = 0x80;

}  // namespace

std::vector<std::uint8_t> wallPasses(const MapScene& scene) {
    const auto count = static_cast<std::uint32_t>(scene.walls.size());
    std::vector<std::uint8_t> passes(count, 0);
    const auto shown = [&scene](std::uint32_t i) {
        return scene.wallHidden.empty() || !scene.wallHidden[i];
    };
    SegmentTable segments(scene);
    constexpr std::uint32_t Ahead = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i + Ahead < count) segments.prefetch(i + Ahead);
        const MapWall& w = scene.walls[i];
        if (shown(i) && w.focus && w.trigger) segments.marksOf(i) |= HasTrigger;
    }
    constexpr std::uint8_t UnderTrigger = passBit(WallPass::Adjoined) | passBit(WallPass::Solid);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i + Ahead < count) segments.prefetch(i + Ahead);
        if (!shown(i)) continue;
        std::uint8_t& marks = segments.marksOf(i);
        std::uint8_t bits = passesOf(scene.walls[i]) & static_cast<std::uint8_t>(~marks);
        if ((marks & HasTrigger) != 0) bits &= static_cast<std::uint8_t>(~UnderTrigger);
        marks |= bits;
        passes[i] = bits;
    }
    return passes;
}

}  // namespace gob::report
