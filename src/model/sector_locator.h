// Which sector of a level holds a point (X, Z), through a grid over the sectors' bounding
// boxes. A point on a wall counts as inside. Non-finite coordinates lie in no sector.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/level_model.h"

namespace gob {

class SectorLocator {
  public:
    // Edge and box tests allowed for all points of one level; far beyond any real level.
    static constexpr std::int64_t DefaultWorkBudget = 400'000'000;
    // The locator keeps copies of what it needs: the model may change or go afterwards.
    explicit SectorLocator(const LevelModel& model, std::int64_t workBudget = DefaultWorkBudget);

    // The first sector (in level order among the candidates) that holds the point, or -1. A
    // sector whose outline has a wall without both ends holds every point of its box.
    // nullopt once the work budget is spent (a level of many overlapping sectors).
    std::optional<std::int32_t> sectorAt(double x, double z);

    // sectorAt of each point (xs[i], zs[i]), the points taken cell by cell of the grid, so that
    // a cell's sectors are read from memory once for all the points in it rather than once per
    // point in the points' order. nullopt once the work budget is spent: sectorAt one point
    // after another then tells at which point it ran out.
    std::optional<std::vector<std::int32_t>> sectorsAt(std::span<const double> xs,
                                                       std::span<const double> zs);
    // The same for each object's X and Z, read where the objects hold them.
    std::optional<std::vector<std::int32_t>> sectorsAt(std::span<const LevelObject> objects);

    // Of the sectors that hold the point, the one of least `distance(s)` (the first of them
    // on a tie; the search stops at a distance of 0), or -1; nullopt once the work budget is
    // spent. For sectors of several layers over one another.
    std::optional<std::int32_t> nearestSectorAt(
        double x, double z, const std::function<double(std::int32_t)>& distance);

    // Whether sector `s` holds the point (even-odd rule over its walls, edges included).
    bool holds(std::size_t s, double x, double z) const;

  private:
    struct Box {
        double minX, minZ, maxX, maxZ;
    };
    // A wall's two ends, copied out of the sector: each sector's walls lie side by side, so
    // a point is tested against one stretch of memory instead of walls and vertices spread
    // over the heap.
    struct Edge {
        double ax, az, bx, bz;
    };
    // A sector as a cell lists it: its box held with it, so the cell's candidates are tested
    // in one stretch of memory too.
    struct Candidate {
        Box box;
        std::int32_t sector;
        bool unsure;  // see unsure_
    };
    // The walls of a sector of many walls by horizontal bands of its box: a point is tested
    // against the walls of its band only, so a large sector costs no more per point than a
    // small one.
    struct Bands {
        double minZ = 0;
        double height = 1;
        std::vector<std::uint32_t> start;  // band b: edges[start[b], start[b + 1])
        std::vector<std::uint32_t> edges;  // into edges_
    };
    void buildBands(std::size_t s, std::size_t walls);
    // The bands of sector `s`, or nullptr when a point is tested against all its walls.
    const Bands* bandsOf(std::size_t s) const;
    bool holdsOn(std::size_t s, double x, double z, std::int64_t& work) const;
    // Whether the candidate holds the point, its cost taken from `budget`.
    bool test(std::int32_t s, const Box& b, bool unsure, double x, double z, std::int64_t& budget) const;
    // sectorAt without the last point's answer, its cost taken from `budget`: for points
    // placed side by side. OutOfBudget once the budget is spent.
    static constexpr std::int32_t OutOfBudget = -2;
    std::int32_t locate(double x, double z, std::int64_t& budget) const;
    // sectorsAt of the `n` points that `x(i)` and `z(i)` give; `fetch(i)` asks for point i's
    // memory ahead of its turn.
    template <class X, class Z, class Fetch>
    std::optional<std::vector<std::int32_t>> sectorsOf(std::size_t n, X&& x, Z&& z, Fetch&& fetch);

    std::vector<Box> boxes_;                 // per sector; empty box for sectors of no edge
    std::vector<std::uint32_t> edgeStart_;   // sector s's walls: edges_[start[s], start[s+1])
    std::vector<Edge> edges_;                // walls whose two vertex indices are valid
    // Per sector: a wall of it names no vertex or a vertex without a number, so its outline
    // is not known; such a sector holds every point of its box (the fault is reported where
    // it stands, and an object in it is not said to lie outside on top of that).
    std::vector<bool> unsure_;
    std::vector<std::int32_t> bandsIndex_;  // per sector: into bands_, or -1
    std::vector<Bands> bands_;
    std::vector<std::int32_t> wide_;         // sectors that cover too many cells
    std::vector<std::uint32_t> cellStart_;   // cell c's sectors: cellSectors_[start[c], start[c+1])
    std::vector<Candidate> cellSectors_;
    Box all_{0, 0, 0, 0};
    std::size_t grid_ = 0;
    double cellX_ = 1;
    double cellZ_ = 1;
    std::int64_t budget_;
    double lastX_ = 0, lastZ_ = 0;
    std::int32_t lastResult_ = -1;
    bool haveLast_ = false;

    std::size_t cellIndex(double v, double min, double cell) const;
    // The grid cell of a point inside all_.
    std::size_t cellOf(double x, double z) const {
        return cellIndex(z, all_.minZ, cellZ_) * grid_ + cellIndex(x, all_.minX, cellX_);
    }
};

}  // namespace gob
