// Reads a level's ".LEV", ".O" and ".INF" members into a LevelModel, line by line. Bad
// numbers, missing fields, unknown lines and missing members are findings of the model, not
// failures; only a member that cannot be read fails the whole read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/result.h"
#include "level/level_source.h"
#include "level/level_texts.h"
#include "model/level_model.h"

namespace gob {

// The archive's rows by name, found as findMember finds them (the first row of the name in
// any letter case), each lookup at the same cost whatever the archive's size: for commands
// that read many levels of one archive.
class MemberIndex {
  public:
    explicit MemberIndex(const Archive& archive);
    std::int32_t find(std::string_view name) const;

  private:
    std::unordered_map<std::string, std::int32_t> rows_;
};

// What of a level is taken into the model. WithoutObjects is for work that needs nothing of
// the ".O" member (a map without objects): its bytes are only read through, so that a member
// that cannot be read fails the read as it would otherwise, but none of its lines is taken
// in: the model has no objects, resources or findings of them, and none of their memory
// counts against the budget. `present` and the member's name are as in a whole read.
enum class ModelMembers : std::uint8_t { All, WithoutObjects };

// Reads level `level` (1-based index into the catalogue) of the archive, within
// DefaultModelBudget (model_budget.h); its members are looked up through `index` when one is
// given.
Result<LevelModel> readLevelModel(const LevelSource& source, std::int32_t level,
                                  const MemberIndex* index = nullptr,
                                  ModelMembers members = ModelMembers::All);

// Why a level could not be read: a member could not be read, or the model would take more
// memory than its budget (hostile members; no real level comes near it).
struct ModelError {
    enum class Kind { Unreadable, TooLarge } kind = Kind::Unreadable;
    std::string message;
};

// Work on parts of the model, done on the reading thread while the other members may still
// be read: `levRead` once the ".LEV" member is read (the model holds it alone), `objectsRead`
// once the ".O" member is too (the model holds both). Each is called only when its members
// were read.
struct ReadStages {
    std::function<void(const LevelModel&)> levRead;
    std::function<void(const LevelModel&)> objectsRead;
};

// readLevelModel within a budget of `budgetBytes`, saying which of the two failed.
Result<LevelModel, ModelError> readLevelModelWithin(const LevelSource& source, std::int32_t level,
                                                    std::size_t budgetBytes,
                                                    const MemberIndex* index = nullptr,
                                                    const ReadStages& stages = {},
                                                    ModelMembers members = ModelMembers::All);

// Reads a level from texts in memory, exactly as readLevelModel reads members; the member
// names are `levelName` followed by ".LEV", ".O" and ".INF".
LevelModel readLevelModelFromText(std::string_view levelName, const LevelTexts& texts,
                                  const ReadStages& stages = {});
// The same within a budget of `budgetBytes`: TooLarge past it.
Result<LevelModel, ModelError> readLevelModelFromTextWithin(std::string_view levelName,
                                                            const LevelTexts& texts,
                                                            std::size_t budgetBytes);

// Frees the model, a large one on three threads at once: giving back the memory of tens of
// megabytes of items takes milliseconds per kind.
void releaseLevelModel(LevelModel&& model);

// Members together at least this long are read side by side, each on a thread of its own;
// smaller ones one after the other, as a thread would cost more than it saves.
inline constexpr std::int64_t ThreadedReadBytes = 256 * 1024;

}  // namespace gob
