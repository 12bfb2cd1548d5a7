// Which sector of a level holds a point (X, Z), through a grid over the sectors' bounding
// boxes. A point on a wall counts as inside. Non-finite coordinates lie in no sector.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/level_model.h"

namespace gob {

class SectorLocator {
  public:
    explicit SectorLocator(const LevelModel& model);

    // The first sector (in level order among the candidates) that holds the point, or -1.
    // nullopt once the work budget is spent (a level of many overlapping sectors).
    std::optional<std::int32_t> sectorAt(double x, double z);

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
        std::uint32_t walls;  // the sector's wall count, what a test costs of the budget
    };
    const LevelModel& model_;
    std::vector<Box> boxes_;                 // per sector; empty box for sectors of no edge
    std::vector<std::uint32_t> edgeStart_;   // sector s's walls: edges_[start[s], start[s+1])
    std::vector<Edge> edges_;                // walls whose two vertex indices are valid
    std::vector<std::int32_t> wide_;         // sectors that cover too many cells
    std::vector<std::uint32_t> cellStart_;   // cell c's sectors: cellSectors_[start[c], start[c+1])
    std::vector<Candidate> cellSectors_;

    bool test(std::int32_t s, const Box& b, std::size_t walls, double x, double z);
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
