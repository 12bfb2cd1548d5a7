// Reads a level's ".LEV", ".O" and ".INF" members into a LevelModel, line by line. Bad
// numbers, missing fields, unknown lines and missing members are findings of the model, not
// failures; only a member that cannot be read fails the whole read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "level/level_source.h"
#include "level/level_texts.h"
#include "model/level_model.h"

namespace gob {

// Reads level `level` (1-based index into the catalogue) of the archive.
Result<LevelModel> readLevelModel(const LevelSource& source, std::int32_t level);

// Reads a level from texts in memory, exactly as readLevelModel reads members; the member
// names are `levelName` followed by ".LEV", ".O" and ".INF".
LevelModel readLevelModelFromText(std::string_view levelName, const LevelTexts& texts);

}  // namespace gob
