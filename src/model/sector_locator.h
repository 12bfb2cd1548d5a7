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
    const LevelModel& model_;
    std::vector<Box> boxes_;                 // per sector; empty box for sectors of no edge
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
