// Reads a level's ".LEV", ".O" and ".INF" members into a LevelModel, line by line. Bad
// numbers, missing fields, unknown lines and missing members are findings of the model, not
// failures; only a member that cannot be read fails the whole read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "level/level_source.h"
#include "level/level_texts.h"
#include "model/level_model.h"

namespace gob {

// Reads level `level` (1-based index into the catalogue) of the archive, within
// DefaultModelBudget (model_budget.h).
Result<LevelModel> readLevelModel(const LevelSource& source, std::int32_t level);

// Why a level could not be read: a member could not be read, or the model would take more
// memory than its budget (hostile members; no real level comes near it).
struct ModelError {
    enum class Kind { Unreadable, TooLarge } kind = Kind::Unreadable;
    std::string message;
};

// readLevelModel within a budget of `budgetBytes`, saying which of the two failed.
Result<LevelModel, ModelError> readLevelModelWithin(const LevelSource& source, std::int32_t level,
                                                    std::size_t budgetBytes);

// Reads a level from texts in memory, exactly as readLevelModel reads members; the member
// names are `levelName` followed by ".LEV", ".O" and ".INF".
LevelModel readLevelModelFromText(std::string_view levelName, const LevelTexts& texts);
// The same within a budget of `budgetBytes`: TooLarge past it.
Result<LevelModel, ModelError> readLevelModelFromTextWithin(std::string_view levelName,
                                                            const LevelTexts& texts,
                                                            std::size_t budgetBytes);

}  // namespace gob
