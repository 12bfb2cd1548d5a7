/*
 * Finds the sector of a level that holds a point in the x-z plane. The constructor collects each
 * sector's walls and bounding box, cuts sectors of many walls into z bands, and files the boxes in
 * a uniform grid. A search looks at the candidates of the point's cell and then at the sectors too
 * wide for the grid, deciding by box first and by wall crossings after. Searches charge their work
 * to one shared budget and return no value once it is spent, whereas -1 means that no sector holds
 * the point. Large batches are ordered by cell and searched in two halves.
 */
#include "model/sector_locator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "level/pass_job.h"

namespace gob {
namespace {

// Limits the grid to 512 by 512, or 262,144 cells.
constexpr std::size_t MaxGrid = 512;
// A sector whose box covers more cells is listed once in `wide_` instead of in each cell.
constexpr std::size_t MaxCellsPerSector = 64;
constexpr double OnEdgeTolerance = 1e-9;
// Sectors of more walls get bands; the bands hold at most this many entries per wall.
constexpr std::size_t BandedWalls = 64;
constexpr std::size_t MaxBandEntriesPerWall = 8;
// sectorsAt of at least this many points searches on two threads.
constexpr std::size_t ParallelPoints = 50'000;
constexpr std::size_t FetchAhead = 16;

bool validIndex(std::int32_t i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

}  // namespace

SectorLocator::SectorLocator(const LevelModel& model, std::int64_t workBudget)
    : budget_(workBudget) {
    const double inf = std::numeric_limits<double>::infinity();
    // An inverted box means empty: the first usable vertex sets both limits, and `minX > maxX`
    // later tells a sector without one.
    boxes_.assign(model.sectors.size(), Box{inf, inf, -inf, -inf});
    unsure_.assign(model.sectors.size(), false);
    all_ = Box{inf, inf, -inf, -inf};
    edgeStart_.reserve(model.sectors.size() + 1);
    edgeStart_.push_back(0);
    std::size_t walls = 0;
    for (const LevelSector& sector : model.sectors) walls += sector.walls.size();
    edges_.reserve(walls);
    for (std::size_t s = 0; s < model.sectors.size(); ++s) {
        const LevelSector& sector = model.sectors[s];
        Box& b = boxes_[s];
        for (const LevelWall& w : sector.walls) {
            // A wall needs both ends to become an edge, but a single valid end still widens the
            // box below.
            if (validIndex(w.left, sector.vertices.size()) &&
                validIndex(w.right, sector.vertices.size())) {
                const LevelVertex& a = sector.vertices[static_cast<std::size_t>(w.left)];
                const LevelVertex& e = sector.vertices[static_cast<std::size_t>(w.right)];
                edges_.push_back({a.x, a.z, e.x, e.z});
            }
            for (const std::int32_t v : {w.left, w.right}) {
                if (!validIndex(v, sector.vertices.size())) {
                    // With a vertex missing the crossings can't be relied on, so test accepts each
                    // point within the box of such a sector.
                    unsure_[s] = true;
                    continue;
                }
                const LevelVertex& p = sector.vertices[static_cast<std::size_t>(v)];
                if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
                    unsure_[s] = true;
                    continue;
                }
                b.minX = std::min(b.minX, p.x);
                b.maxX = std::max(b.maxX, p.x);
                b.minZ = std::min(b.minZ, p.z);
                b.maxZ = std::max(b.maxZ, p.z);
            }
        }
        // The edges of sector s run from `edgeStart_[s]` to `edgeStart_[s + 1]`. This must stay
        // ahead of the `continue` below, or a sector with an empty box would shift those after it.
        edgeStart_.push_back(static_cast<std::uint32_t>(edges_.size()));
        if (b.minX > b.maxX) continue;
        all_.minX = std::min(all_.minX, b.minX);
        all_.maxX = std::max(all_.maxX, b.maxX);
        all_.minZ = std::min(all_.minZ, b.minZ);
        all_.maxZ = std::max(all_.maxZ, b.maxZ);
    }
    if (all_.minX > all_.maxX) return;  // nothing to hold a point
    bandsIndex_.assign(model.sectors.size(), -1);
    for (std::size_t s = 0; s < model.sectors.size(); ++s)
        if (model.sectors[s].walls.size() > BandedWalls && boxes_[s].minX <= boxes_[s].maxX)
            buildBands(s, model.sectors[s].walls.size());
    // Gives about one cell per sector: 10,000 sectors make a grid of 100 by 100.
    const auto side =
        static_cast<std::size_t>(std::sqrt(static_cast<double>(model.sectors.size())));
    grid_ = std::clamp<std::size_t>(side, 1, MaxGrid);
    const double spanX = all_.maxX - all_.minX;
    const double spanZ = all_.maxZ - all_.minZ;
    // A width of 1 replaces a zero or infinite span, which would make the division in cellIndex
    // useless.
    cellX_ = spanX > 0 && std::isfinite(spanX) ? spanX / static_cast<double>(grid_) : 1;
    cellZ_ = spanZ > 0 && std::isfinite(spanZ) ? spanZ / static_cast<double>(grid_) : 1;

    // Two passes: count each cell's sectors, then place them.
    std::vector<std::uint32_t> counts(grid_ * grid_ + 1, 0);
    // Visits the cells under a sector's box, or visits none and returns false if there are too
    // many. Both passes go through it, so the places filled are exactly those counted.
    const auto forCells = [&](std::size_t s, auto&& visit) {
        const Box& b = boxes_[s];
        const std::size_t x0 = cellIndex(b.minX, all_.minX, cellX_), x1 = cellIndex(b.maxX, all_.minX, cellX_);
        const std::size_t z0 = cellIndex(b.minZ, all_.minZ, cellZ_), z1 = cellIndex(b.maxZ, all_.minZ, cellZ_);
        // A box over 8 by 8 cells is still filed; one over 9 by 8 covers 72 and counts as wide.
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > MaxCellsPerSector) return false;
        for (std::size_t cz = z0; cz <= z1; ++cz)
            for (std::size_t cx = x0; cx <= x1; ++cx) visit(cz * grid_ + cx);
        return true;
    };
    std::vector<bool> isWide(boxes_.size(), false);
    for (std::size_t s = 0; s < boxes_.size(); ++s) {
        if (boxes_[s].minX > boxes_[s].maxX) continue;
        if (!forCells(s, [&](std::size_t c) { ++counts[c]; })) {
            wide_.push_back(static_cast<std::int32_t>(s));
            isWide[s] = true;
        }
    }
    cellStart_.assign(grid_ * grid_ + 1, 0);
    // Running sums turn counts into ranges: counts of 2, 0 and 3 give starts 0, 2, 2 and 5.
    for (std::size_t c = 0; c < grid_ * grid_; ++c) cellStart_[c + 1] = cellStart_[c] + counts[c];
    cellSectors_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    // Sectors are placed in index order, so the candidates of a cell are in that order too, and
    // locate returns the lowest that fits.
    for (std::size_t s = 0; s < boxes_.size(); ++s) {
        if (boxes_[s].minX > boxes_[s].maxX) continue;
        if (isWide[s]) continue;
        forCells(s, [&](std::size_t c) {
            // The box and the flag are copied into the candidate, so test can reject it without
            // reading the arrays by sector.
            cellSectors_[fill[c]++] = {boxes_[s], static_cast<std::int32_t>(s), unsure_[s]};
        });
    }
}

// The result does not fall as `v` rises, and box corners and points both use it. A point within a
// box therefore lands in one of the cells the box was filed under.
std::size_t SectorLocator::cellIndex(double v, double min, double cell) const {
    const double at = (v - min) / cell;
    if (!(at > 0)) return 0;  // also NaN
    // A point on the far border gives `grid_` and belongs to the last cell.
    if (at >= static_cast<double>(grid_ - 1)) return grid_ - 1;
    return static_cast<std::size_t>(at);
}

// Lists for each of a number of equal z bands the walls that reach into it, so that holdsOn reads
// one band instead of the whole outline. On an early return the sector keeps index -1 and all its
// walls are read.
void SectorLocator::buildBands(std::size_t s, std::size_t walls) {
    const Box& b = boxes_[s];
    const double span = b.maxZ - b.minZ;
    if (!(span > 0) || !std::isfinite(span)) return;
    // The z range of each wall as bands [first, last] for a band count.
    const auto range = [&](const Edge& e, std::size_t count, std::size_t& first,
                           std::size_t& last) {
        if (!std::isfinite(e.az) || !std::isfinite(e.bz) || !std::isfinite(e.ax) ||
            !std::isfinite(e.bx))
            return false;
        const double height = span / static_cast<double>(count);
        const auto band = [&](double z) {
            const double at = (z - b.minZ) / height;
            return at <= 0 ? std::size_t{0} : std::min(count - 1, static_cast<std::size_t>(at));
        };
        first = band(std::min(e.az, e.bz));
        last = band(std::max(e.az, e.bz));
        return true;
    };
    const std::uint32_t from = edgeStart_[s], to = edgeStart_[s + 1];
    // Starts with one band per four walls and halves until the lists are short enough. For 400
    // walls that is 100 bands, then 50 if the walls would take more than 3,200 entries.
    std::size_t count = std::min<std::size_t>(walls / 4, 65536);
    for (; count > 1; count /= 2) {
        std::size_t entries = 0;
        for (std::uint32_t i = from; i < to; ++i) {
            std::size_t first = 0, last = 0;
            if (range(edges_[i], count, first, last)) entries += last - first + 1;
        }
        if (entries <= MaxBandEntriesPerWall * walls) break;
    }
    // A single band would list the whole outline again and save nothing.
    if (count <= 1) return;
    Bands bands;
    bands.minZ = b.minZ;
    bands.height = span / static_cast<double>(count);
    bands.start.assign(count + 1, 0);
    for (std::uint32_t i = from; i < to; ++i) {
        std::size_t first = 0, last = 0;
        if (!range(edges_[i], count, first, last)) continue;
        // Counts go one place further on, so that after the sums `start[k]` is where band k
        // begins. A wall is entered in each band it touches.
        for (std::size_t k = first; k <= last; ++k) ++bands.start[k + 1];
    }
    for (std::size_t k = 0; k < count; ++k) bands.start[k + 1] += bands.start[k];
    bands.edges.resize(bands.start.back());
    std::vector<std::uint32_t> fill(bands.start.begin(), bands.start.end() - 1);
    for (std::uint32_t i = from; i < to; ++i) {
        std::size_t first = 0, last = 0;
        if (!range(edges_[i], count, first, last)) continue;
        for (std::size_t k = first; k <= last; ++k) bands.edges[fill[k]++] = i;
    }
    // The index is the size before the push, so this line has to come first.
    bandsIndex_[s] = static_cast<std::int32_t>(bands_.size());
    bands_.push_back(std::move(bands));
}

const SectorLocator::Bands* SectorLocator::bandsOf(std::size_t s) const {
    // The index is empty when the constructor returned early, hence the range test.
    if (s >= bandsIndex_.size() || bandsIndex_[s] < 0) return nullptr;
    return &bands_[static_cast<std::size_t>(bandsIndex_[s])];
}

bool SectorLocator::holds(std::size_t s, double x, double z) const {
    std::int64_t work = 0;
    return holdsOn(s, x, z, work);
}

// Decides by the even-odd rule and adds the number of walls in the list it reads to `work`, even
// if it returns before the last.
bool SectorLocator::holdsOn(std::size_t s, double x, double z, std::int64_t& work) const {
    const Bands* bands = bandsOf(s);
    std::size_t from = edgeStart_[s], to = edgeStart_[s + 1];
    if (bands) {
        const double at = (z - bands->minZ) / bands->height;
        const std::size_t count = bands->start.size() - 1;
        // Uses the same division and limits as buildBands. A wall whose z range includes `z` is
        // thus listed in this band, and the walls left out cannot change the answer.
        const std::size_t k = at <= 0 ? 0 : std::min(count - 1, static_cast<std::size_t>(at));
        from = bands->start[k];
        to = bands->start[k + 1];
    }
    work += static_cast<std::int64_t>(to - from);
    bool inside = false;
    for (std::size_t i = from; i < to; ++i) {
        const Edge& e = edges_[bands ? bands->edges[i] : i];
        // On the edge: collinear and within its box.
        const double cross = (e.bx - e.ax) * (z - e.az) - (e.bz - e.az) * (x - e.ax);
        const double length = std::fabs(e.bx - e.ax) + std::fabs(e.bz - e.az);
        // The cross product grows with the wall, so the tolerance does too: a length of 10 allows
        // 1.1e-8. A point on a wall counts as held, so one on a shared wall is held by both
        // sectors.
        if (std::fabs(cross) <= OnEdgeTolerance * (length + 1) && x >= std::min(e.ax, e.bx) &&
            x <= std::max(e.ax, e.bx) && z >= std::min(e.az, e.bz) && z <= std::max(e.az, e.bz))
            return true;
        // An end exactly at `z` counts as not above, so an outline passing through a vertex there
        // is counted once. Walls of constant z drop out, which keeps the divisor below from being
        // zero.
        if ((e.az > z) != (e.bz > z)) {
            const double crossX = e.ax + (z - e.az) * (e.bx - e.ax) / (e.bz - e.az);
            // Counts crossings to the right of the point. In a square from 0 to 10, the point (5,
            // 5) has only the wall at x = 10 on that side; one crossing means inside.
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

bool SectorLocator::test(std::int32_t s, const Box& b, bool unsure, double x, double z,
                         std::int64_t& budget) const {
    // The box costs 1 and the walls read are added below: a hit in a four-walled sector without
    // bands costs 5. The budget may drop below zero.
    --budget;
    if (x < b.minX || x > b.maxX || z < b.minZ || z > b.maxZ) return false;
    if (unsure) return true;
    std::int64_t work = 0;
    const bool inside = holdsOn(static_cast<std::size_t>(s), x, z, work);
    budget -= work;
    return inside;
}

std::int32_t SectorLocator::locate(double x, double z, std::int64_t& budget) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    if (grid_ == 0 || x < all_.minX || x > all_.maxX || z < all_.minZ || z > all_.maxZ) return -1;
    // Tested once on entry, so a search that has begun runs to its end. Points outside the level
    // were answered above and cost nothing.
    if (budget <= 0) return OutOfBudget;
    const std::size_t c = cellOf(x, z);
    for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        const Candidate& candidate = cellSectors_[i];
        if (test(candidate.sector, candidate.box, candidate.unsure, x, z, budget)) return candidate.sector;
    }
    // Reached when no candidate of the cell held the point, so a wide sector loses to a filed one
    // even if its index is lower.
    for (const std::int32_t wide : wide_) {
        const auto s = static_cast<std::size_t>(wide);
        if (test(wide, boxes_[s], unsure_[s], x, z, budget)) return wide;
    }
    return -1;
}

std::optional<std::int32_t> SectorLocator::sectorAt(double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    // Asking again for the same point costs no budget and is answered even after the budget is
    // spent. A search that ran out is not remembered.
    if (haveLast_ && x == lastX_ && z == lastZ_) return lastResult_;
    const std::int32_t found = locate(x, z, budget_);
    if (found == OutOfBudget) return std::nullopt;
    haveLast_ = true;
    lastX_ = x;
    lastZ_ = z;
    lastResult_ = found;
    return found;
}

template <class X, class Z, class Fetch>
std::optional<std::vector<std::int32_t>> SectorLocator::sectorsOf(std::size_t n, X&& xOf, Z&& zOf,
                                                                  Fetch&& fetch) {
    // Points that are not finite or lie outside the level are not searched and keep this -1.
    std::vector<std::int32_t> found(n, -1);
    if (grid_ == 0) return found;
    // The points inside the grid, by cell (a counting sort), each cell in point order.
    const std::size_t cells = grid_ * grid_;
    std::vector<std::uint32_t> start(cells + 1, 0);
    // `cells` is one past the last cell and marks a point that takes no part in the search.
    std::vector<std::uint32_t> cellOfPoint(n, static_cast<std::uint32_t>(cells));
    for (std::size_t i = 0; i < n; ++i) {
        const double x = xOf(i), z = zOf(i);
        if (!std::isfinite(x) || !std::isfinite(z) || x < all_.minX || x > all_.maxX ||
            z < all_.minZ || z > all_.maxZ)
            continue;
        cellOfPoint[i] = static_cast<std::uint32_t>(cellOf(x, z));
        ++start[cellOfPoint[i] + 1];
    }
    // After this `start[c + 1]` is the end of cell c. Placing counts it down to the cell's
    // beginning.
    for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    // The points' indices by cell, each cell's in point order (placed from the last).
    std::vector<std::uint32_t> order(start.back());
    for (std::size_t i = n; i-- > 0;)
        if (cellOfPoint[i] < cells)
            order[--start[cellOfPoint[i] + 1]] = static_cast<std::uint32_t>(i);
    // Many points are searched in two halves side by side. A point's work does not depend on
    // the others, so the budget is spent as one search in this order would spend it: that
    // search stops at the point before which the work done reaches the budget.
    struct Part {
        std::size_t from, to;
        std::int64_t work = 0;      // of the part's points
        std::int64_t lastWork = 0;  // of its last point
        bool stopped = false;
    };
    // 60,000 points make two halves of 30,000. Below the limit the second part is empty and the
    // first takes them all.
    const std::size_t half = order.size() >= ParallelPoints ? order.size() / 2 : order.size();
    std::array<Part, 2> parts{{{0, half}, {half, order.size()}}};
    const auto search = [&](Part& part) {
        // Each half works on its own copy of the full budget. `budget_` is only read until both
        // are done, and since an index occurs once in `order`, the halves write different elements
        // of `found`.
        std::int64_t budget = budget_;
        for (std::size_t k = part.from; k < part.to; ++k) {
            // The points' coordinates lie anywhere: those a few points ahead are fetched
            // meanwhile.
            if (k + FetchAhead < part.to) fetch(order[k + FetchAhead]);
            const std::uint32_t i = order[k];
            const std::int64_t before = budget;
            const std::int32_t at = locate(xOf(i), zOf(i), budget);
            if (at == OutOfBudget) {
                part.stopped = true;
                return;
            }
            found[i] = at;
            part.lastWork = before - budget;
        }
        part.work = budget_ - budget;
    };
    {
        PassJob second([&] { search(parts[1]); }, parts[1].from < parts[1].to);
        search(parts[0]);
        // The second part must be complete before its sums are read below.
        second.join();
    }
    const std::int64_t work = parts[0].work + parts[1].work;
    const Part& last = parts[1].from < parts[1].to ? parts[1] : parts[0];
    if (parts[0].stopped || parts[1].stopped ||
        (!order.empty() && work - last.lastWork >= budget_)) {
        // Later searches find the budget spent as well, as they would after a single search that
        // stopped.
        budget_ = 0;
        return std::nullopt;
    }
    budget_ -= work;
    return found;
}

std::optional<std::vector<std::int32_t>> SectorLocator::sectorsAt(std::span<const double> xs,
                                                                  std::span<const double> zs) {
    // If the spans differ in length, the points are as many as the shorter one has.
    return sectorsOf(
        std::min(xs.size(), zs.size()), [&](std::size_t i) { return xs[i]; },
        [&](std::size_t i) { return zs[i]; },
        [&](std::size_t i) {
            __builtin_prefetch(&xs[i]);
            __builtin_prefetch(&zs[i]);
        });
}

std::optional<std::vector<std::int32_t>> SectorLocator::sectorsAt(
    std::span<const LevelObject> objects) {
    // An object whose X: or Z: was not read has NaN there and gets -1.
    return sectorsOf(
        objects.size(), [&](std::size_t i) { return objects[i].x; },
        [&](std::size_t i) { return objects[i].z; },
        [&](std::size_t i) {
            __builtin_prefetch(&objects[i].x);
            __builtin_prefetch(&objects[i].z);
        });
}

// Looks at the sectors that hold the point and returns the one with the least `distance`; on a tie
// the one met first stays. `distance` is called just for sectors that passed the test.
std::optional<std::int32_t> SectorLocator::nearestSectorAt(
    double x, double z, const std::function<double(std::int32_t)>& distance) {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    if (grid_ == 0 || x < all_.minX || x > all_.maxX || z < all_.minZ || z > all_.maxZ) return -1;
    if (budget_ <= 0) return std::nullopt;
    std::int32_t best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](std::int32_t s, const Box& b, bool unsure) {
        // Charged to the shared budget directly. It was checked once above, so a search under way
        // is not cut short.
        if (!test(s, b, unsure, x, z, budget_)) return;
        const double d = distance(s);
        // `best < 0` takes the first sector that holds the point even if its distance is infinite.
        if (best < 0 || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    };
    const std::size_t c = cellIndex(z, all_.minZ, cellZ_) * grid_ + cellIndex(x, all_.minX, cellX_);
    // A distance of 0 or less ends the search, here and among the wide sectors.
    for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1] && !(bestDistance <= 0); ++i) {
        const Candidate& candidate = cellSectors_[i];
        consider(candidate.sector, candidate.box, candidate.unsure);
    }
    for (std::size_t i = 0; i < wide_.size() && !(bestDistance <= 0); ++i) {
        const auto s = static_cast<std::size_t>(wide_[i]);
        consider(wide_[i], boxes_[s], unsure_[s]);
    }
    return best;
}

}  // namespace gob
