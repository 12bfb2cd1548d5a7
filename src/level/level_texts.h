// A level's three members as texts in memory, for tests, fuzzing and tools: what the
// scan of texts and the structural reader of texts both take.
#pragma once

#include <optional>
#include <string_view>

namespace gob {

struct LevelTexts {
    std::optional<std::string_view> lev;  // ".LEV"; nullopt: the member is not there
    std::optional<std::string_view> obj;  // ".O"
    std::optional<std::string_view> inf;  // ".INF"
};

}  // namespace gob
