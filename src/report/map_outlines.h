// The outlines of a map's sectors as paths: each sector's closed loops, and sectors of one
// colour filled together.
#pragma once

#include <cstdint>
#include <vector>

#include "report/map_canvas.h"
#include "report/map_clip.h"
#include "report/map_layout.h"
#include "report/map_outline_merge.h"
#include "report/map_scene.h"

namespace gob::report {

// The sector's closed loops as a path, one sub-path each, clipped to the guard.
void outlinePath(MapCanvas& c, const MapScene& scene, const MapSector& s, const MapLayout& l,
                 const PageRect& guard);

// Sectors of one colour filled together, as one path: a large level's thousands of small
// sectors cost cairo far more as fills of their own than as edges of one. Each joins as a
// single simple loop turned the same way round, so that the batch's winding is 1 inside any
// of them and 0 outside, and its fill by winding is each sector's as filled alone; a sector
// of other outlines is filled alone, after the batch before it. Only sectors drawn one after
// the other join a batch, so that what is drawn over what stays as it was.
class FillBatch {
  public:
    explicit FillBatch(MapCanvas& c) : c_(c) {}
    ~FillBatch() { flush(); }
    FillBatch(const FillBatch&) = delete;
    FillBatch& operator=(const FillBatch&) = delete;

    // The sector filled in `colour`, now or with the batch.
    void fill(const MapScene& scene, const MapSector& s, const MapLayout& l, const PageRect& guard,
              Rgb colour);
    // Fills what is held, the sides that adjoining loops share left out (mergeLoops).
    void flush();

  private:
    static constexpr std::size_t MostLoops = 1u << 16;
    bool sameColour(Rgb c) const {
        return pending_ == 0 || (c.r == colour_.r && c.g == colour_.g && c.b == colour_.b);
    }
    MapCanvas& c_;
    Rgb colour_;
    std::size_t pending_ = 0;
    std::vector<PagePoint> loop_;
    std::vector<PagePoint> one_;
    std::vector<PageSide> sides_;
    std::vector<PagePoint> points_;
    std::vector<std::uint32_t> starts_;
};

}  // namespace gob::report
