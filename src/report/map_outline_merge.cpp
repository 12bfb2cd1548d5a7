#include "report/map_outline_merge.h"

#include <optional>

#include "report/map_keys.h"

namespace gob::report {
namespace {

bool samePoint(const PagePoint& p, const PagePoint& q) {
    return p.x == q.x && p.y == q.y;
}

bool before(const PagePoint& p, const PagePoint& q) {
    return p.x < q.x || (p.x == q.x && p.y < q.y);
}

std::size_t tableSize(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    return size;
}

// Equal points hash alike, -0 and 0 among them (the walk back round a loop relies on it).
std::uint64_t pointHash(const PagePoint& p) {
    return spreadHash(hashMix(hashMix(0, p.x + 0.0), p.y + 0.0));
}

// Each segment once, with the sides along it counted: +1 for each from its lower end (see
// `before`) to its upper, -1 for each the other way. A slot holds the index of the segment's
// first side (plus one: 0 is an empty slot) and the count above it, so that a large level's
// table stays small.
class SegmentTally {
  public:
    explicit SegmentTally(const std::vector<PageSide>& sides)
        : sides_(sides), slots_(tableSize(sides.size()), 0) {
        for (std::size_t i = 0; i < sides.size(); ++i) add(static_cast<std::uint32_t>(i));
    }
    // The sides left once the pairs are out, in the direction of their count.
    void remaining(std::vector<PageSide>& out) const {
        for (const std::uint64_t slot : slots_) {
            if (slot == 0) continue;
            const PageSide& side = sides_[static_cast<std::uint32_t>(slot) - 1];
            const bool up = before(side.from, side.to);
            const PagePoint& low = up ? side.from : side.to;
            const PagePoint& high = up ? side.to : side.from;
            const auto count = static_cast<std::int32_t>(slot >> 32);
            for (std::int32_t k = 0; k < count; ++k) out.push_back({low, high});
            for (std::int32_t k = 0; k < -count; ++k) out.push_back({high, low});
        }
    }

  private:
    void add(std::uint32_t i) {
        const PageSide& side = sides_[i];
        const bool up = before(side.from, side.to);
        const PagePoint& low = up ? side.from : side.to;
        const PagePoint& high = up ? side.to : side.from;
        const std::int32_t step = up ? 1 : -1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = spreadHash(pointHash(low) ^ (pointHash(high) * 31)) & mask;;
             at = (at + 1) & mask) {
            std::uint64_t& slot = slots_[at];
            if (slot == 0) {
                slot =
                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(step)) << 32) | (i + 1);
                return;
            }
            const PageSide& first = sides_[static_cast<std::uint32_t>(slot) - 1];
            const bool firstUp = before(first.from, first.to);
            if (samePoint(firstUp ? first.from : first.to, low) &&
                samePoint(firstUp ? first.to : first.from, high)) {
                const auto count = static_cast<std::int32_t>(slot >> 32) + step;
                slot = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(count)) << 32) |
                       static_cast<std::uint32_t>(slot);
                return;
            }
        }
    }
    const std::vector<PageSide>& sides_;
    std::vector<std::uint64_t> slots_;
};

// The sides by the point they start from, each point's a list through `next`; a side is
// taken out of its list once used. A slot holds a side from its point (plus one: 0 is an
// empty slot), which names the point for good, and beside it the head of the point's list.
class SidesFrom {
  public:
    explicit SidesFrom(const std::vector<PageSide>& sides)
        : sides_(sides),
          points_(tableSize(sides.size()), 0),
          heads_(points_.size(), -1),
          next_(sides.size(), -1) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            std::int32_t* head = headOf(sides[i].from, static_cast<std::uint32_t>(i));
            next_[i] = *head;
            *head = static_cast<std::int32_t>(i);
        }
    }
    // An unused side from p, taken; -1 when none is left.
    std::int32_t take(const PagePoint& p) {
        std::int32_t* head = headOf(p, std::nullopt);
        if (!head || *head < 0) return -1;
        const std::int32_t side = *head;
        *head = next_[static_cast<std::size_t>(side)];
        return side;
    }

  private:
    // The head of p's list; while the lists are built, a new slot for p names it by `side`,
    // and after, a point of no side has none.
    std::int32_t* headOf(const PagePoint& p, std::optional<std::uint32_t> side) {
        const std::size_t mask = points_.size() - 1;
        for (std::size_t at = pointHash(p) & mask;; at = (at + 1) & mask) {
            if (points_[at] == 0) {
                if (!side) return nullptr;
                points_[at] = *side + 1;
                return &heads_[at];
            }
            if (samePoint(sides_[points_[at] - 1].from, p)) return &heads_[at];
        }
    }
    const std::vector<PageSide>& sides_;
    std::vector<std::uint32_t> points_;
    std::vector<std::int32_t> heads_;
    std::vector<std::int32_t> next_;
};

}  // namespace

void mergeLoops(const std::vector<PageSide>& sides, std::vector<PagePoint>& points,
                std::vector<std::uint32_t>& starts) {
    points.clear();
    starts.clear();
    const SegmentTally tally(sides);
    std::vector<PageSide> rest;
    tally.remaining(rest);
    SidesFrom from(rest);
    std::vector<bool> used(rest.size(), false);
    // Every point has as many sides into it as out of it, so a walk from a side's start can
    // only end back there.
    for (std::size_t first = 0; first < rest.size(); ++first) {
        if (used[first]) continue;
        starts.push_back(static_cast<std::uint32_t>(points.size()));
        const PagePoint start = rest[first].from;
        PagePoint at = start;
        for (std::int32_t side = from.take(at); side >= 0; side = from.take(at)) {
            used[static_cast<std::size_t>(side)] = true;
            points.push_back(at);
            at = rest[static_cast<std::size_t>(side)].to;
        }
    }
}

}  // namespace gob::report
