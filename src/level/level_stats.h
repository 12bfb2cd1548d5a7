// The statistics of the current level and the per-level geometry cache.
#pragma once

#include <cstdint>

namespace gob {

struct LevelStats {
    std::int32_t currentLevel = 0;  // 1-based level index; 0 until a level is chosen
};

}  // namespace gob
