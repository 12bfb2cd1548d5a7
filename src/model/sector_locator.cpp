#include "model/sector_locator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gob {
namespace {

constexpr std::size_t MaxGrid = 512;
constexpr std::size_t MaxCellsPerSector = 64;
// Edge and box tests allowed for all points of one level; far beyond any real level.
constexpr std::int64_t WorkBudget = 400'000'000;
constexpr double OnEdgeTolerance = 1e-9;

bool validIndex(std::int32_t i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

}  // namespace

SectorLocator::SectorLocator(const LevelModel& model) : model_(model), budget_(WorkBudget) {
    const double inf = std::numeric_limits<double>::infinity();
    boxes_.assign(model_.sectors.size(), Box{inf, inf, -inf, -inf});
    all_ = Box{inf, inf, -inf, -inf};
    edgeStart_.reserve(model_.sectors.size() + 1);
    edgeStart_.push_back(0);
    for (std::size_t s = 0; s < model_.sectors.size(); ++s) {
        const LevelSector& sector = model_.sectors[s];
        Box& b = boxes_[s];
        for (const LevelWall& w : sector.walls) {
            if (validIndex(w.left, sector.vertices.size()) && validIndex(w.right, sector.vertices.size())) {
                const LevelVertex& a = sector.vertices[static_cast<std::size_t>(w.left)];
                const LevelVertex& e = sector.vertices[static_cast<std::size_t>(w.right)];
                edges_.push_back({a.x, a.z, e.x, e.z});
            }
            for (const std::int32_t v : {w.left, w.right}) {
                if (!validIndex(v, sector.vertices.size())) continue;
                const LevelVertex& p = sector.vertices[static_cast<std::size_t>(v)];
                if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
                b.minX = std::min(b.minX, p.x);
                b.maxX = std::max(b.maxX, p.x);
                b.minZ = std::min(b.minZ, p.z);
                b.maxZ = std::max(b.maxZ, p.z);
            }
        }
        edgeStart_.push_back(static_cast<std::uint32_t>(edges_.size()));
        if (b.minX > b.maxX) continue;
        all_.minX = std::min(all_.minX, b.minX);
        all_.maxX = std::max(all_.maxX, b.maxX);
        all_.minZ = std::min(all_.minZ, b.minZ);
        all_.maxZ = std::max(all_.maxZ, b.maxZ);
    }
    if (all_.minX > all_.maxX) return;  // nothing to hold a point
    const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(model_.sectors.size())));
    grid_ = std::clamp<std::size_t>(side, 1, MaxGrid);
    const double spanX = all_.maxX - all_.minX;
    const double spanZ = all_.maxZ - all_.minZ;
    cellX_ = spanX > 0 && std::isfinite(spanX) ? spanX / static_cast<double>(grid_) : 1;
    cellZ_ = spanZ > 0 && std::isfinite(spanZ) ? spanZ / static_cast<double>(grid_) : 1;

    // Two passes: count each cell's sectors, then place them.
    std::vector<std::uint32_t> counts(grid_ * grid_ + 1, 0);
    const auto forCells = [&](std::size_t s, auto&& visit) {
        const Box& b = boxes_[s];
        const std::size_t x0 = cellIndex(b.minX, all_.minX, cellX_), x1 = cellIndex(b.maxX, all_.minX, cellX_);
        const std::size_t z0 = cellIndex(b.minZ, all_.minZ, cellZ_), z1 = cellIndex(b.maxZ, all_.minZ, cellZ_);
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
    for (std::size_t c = 0; c < grid_ * grid_; ++c) cellStart_[c + 1] = cellStart_[c] + counts[c];
    cellSectors_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t s = 0; s < boxes_.size(); ++s) {
        if (boxes_[s].minX > boxes_[s].maxX) continue;
        if (isWide[s]) continue;
        forCells(s, [&](std::size_t c) {
            cellSectors_[fill[c]++] = {boxes_[s], static_cast<std::int32_t>(s),
                                        static_cast<std::uint32_t>(model_.sectors[s].walls.size())};
        });
    }
}

std::size_t SectorLocator::cellIndex(double v, double min, double cell) const {
    const double at = (v - min) / cell;
    if (!(at > 0)) return 0;  // also NaN
    if (at >= static_cast<double>(grid_ - 1)) return grid_ - 1;
    return static_cast<std::size_t>(at);
}

bool SectorLocator::holds(std::size_t s, double x, double z) const {
    bool inside = false;
    for (std::uint32_t i = edgeStart_[s]; i < edgeStart_[s + 1]; ++i) {
        const Edge& e = edges_[i];
        // On the edge: collinear and within its box.
        const double cross = (e.bx - e.ax) * (z - e.az) - (e.bz - e.az) * (x - e.ax);
        const double length = std::fabs(e.bx - e.ax) + std::fabs(e.bz - e.az);
        if (std::fabs(cross) <= OnEdgeTolerance * (length + 1) && x >= std::min(e.ax, e.bx) &&
            x <= std::max(e.ax, e.bx) && z >= std::min(e.az, e.bz) && z <= std::max(e.az, e.bz))
            return true;
        if ((e.az > z) != (e.bz > z)) {
            const double crossX = e.ax + (z - e.az) * (e.bx - e.ax) / (e.bz - e.az);
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

bool SectorLocator::test(std::int32_t s, const Box& b, std::size_t walls, double x, double z) {
    --budget_;
    if (x < b.minX || x > b.maxX || z < b.minZ || z > b.maxZ) return false;
    budget_ -= static_cast<std::int64_t>(walls);
    return holds(static_cast<std::size_t>(s), x, z);
}

std::optional<std::int32_t> SectorLocator::sectorAt(double x, double z) {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    if (haveLast_ && x == lastX_ && z == lastZ_) return lastResult_;
    if (grid_ == 0 || x < all_.minX || x > all_.maxX || z < all_.minZ || z > all_.maxZ) return -1;
    if (budget_ <= 0) return std::nullopt;
    std::int32_t found = -1;
    const std::size_t c = cellIndex(z, all_.minZ, cellZ_) * grid_ + cellIndex(x, all_.minX, cellX_);
    for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1] && found < 0; ++i) {
        const Candidate& candidate = cellSectors_[i];
        if (test(candidate.sector, candidate.box, candidate.walls, x, z)) found = candidate.sector;
    }
    for (std::size_t i = 0; i < wide_.size() && found < 0; ++i) {
        const auto s = static_cast<std::size_t>(wide_[i]);
        if (test(wide_[i], boxes_[s], model_.sectors[s].walls.size(), x, z)) found = wide_[i];
    }
    haveLast_ = true;
    lastX_ = x;
    lastZ_ = z;
    lastResult_ = found;
    return found;
}

}  // namespace gob
