// Members and bytes per member type, and which special members are present.
#pragma once

#include <array>
#include <cstdint>

#include "base/vocabulary.h"
#include "archive/gob_directory.h"

namespace gob {

struct ArchiveTallies {
    std::array<std::int32_t, TypeExtensions.size()> typeCounts{};
    std::array<std::int32_t, TypeExtensions.size()> typeSizes{};  // saturate, never wrap
    std::array<bool, SpecialFiles.size()> specialPresent{};
};

ArchiveTallies tallyMembers(const Archive& archive);

}  // namespace gob
