// Which sector of a level holds a point (X, Z), through a grid over the sectors' bounding
// boxes. A point on a wall counts as inside. Non-finite coordinates lie in no sector.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/level_model.h"

namespace gob {

class SectorLocator {
  public:
    explicit SectorLocator(const LevelModel& model);

    // The first sector (in level order among the candidates) that holds the point, or -1. A
    // sector whose outline has a wall without both ends holds every point of its box.
    // nullopt once the work budget is spent (a level of many overlapping sectors).
    std::optional<std::int32_t> sectorAt(double x, double z);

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
    // The walls of a sector of many walls by horizontal bands of its box: a point is tested
    // against the walls of its band only, so a large sector costs no more per point than a
    // small one.
    struct Bands {
        double minZ = 0;
        double height = 1;
        std::vector<std::uint32_t> start;  // band b: walls[start[b], start[b + 1])
        std::vector<std::uint32_t> walls;
    };
    void buildBands(std::size_t s);
    // The walls of sector `s` that a point at height z may meet, or nullptr for all of them.
    const Bands* bandsOf(std::size_t s) const;
    bool holdsOn(std::size_t s, double x, double z, std::int64_t& work) const;
    std::vector<std::int32_t> bandsIndex_;  // per sector: into bands_, or -1
    std::vector<Bands> bands_;

    const LevelModel& model_;
    std::vector<Box> boxes_;                 // per sector; empty box for sectors of no edge
    // Per sector: a wall of it names no vertex or a vertex without a number, so its outline
    // is not known; such a sector holds every point of its box (the fault is reported where
    // it stands, and an object in it is not said to lie outside on top of that).
    std::vector<bool> unsure_;
    std::vector<std::int32_t> wide_;         // sectors that cover too many cells
    std::vector<std::uint32_t> cellStart_;   // cell c's sectors: cellSectors_[start[c], start[c+1])
    std::vector<std::int32_t> cellSectors_;
    Box all_{0, 0, 0, 0};
    std::size_t grid_ = 0;
    double cellX_ = 1;
    double cellZ_ = 1;
    std::int64_t budget_;
    double lastX_ = 0, lastZ_ = 0;
    std::int32_t lastResult_ = -1;
    bool haveLast_ = false;

    std::size_t cellIndex(double v, double min, double cell) const;
};

}  // namespace gob
