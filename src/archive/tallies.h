// Members and bytes per member type, and which special members are present.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/vocabulary.h"
#include "archive/gob_directory.h"

namespace gob {

struct ArchiveTallies {
    std::array<std::int32_t, TypeExtensions.size()> typeCounts{};
    std::array<std::int32_t, TypeExtensions.size()> typeSizes{};  // saturate, never wrap
    std::array<bool, SpecialFiles.size()> specialPresent{};
};

// The tallies, gathered a group of rows at a time (as a directory is read, while its rows
// are still in the cache).
class MemberTally {
  public:
    void add(std::span<const MemberEntry> rows);
    ArchiveTallies result() const;

  private:
    // One spare slot at the end takes the members of no type. The sums are wide, so no add
    // can overflow: saturating once at the end gives what saturating every add would.
    std::array<std::int64_t, TypeExtensions.size() + 1> counts_{};
    std::array<std::int64_t, TypeExtensions.size() + 1> sizes_{};
    std::array<bool, SpecialFiles.size()> specialPresent_{};
};

ArchiveTallies tallyMembers(const Archive& archive);

// loadDirectory with the tallies made in the same pass over the entries.
Result<Archive, DirectoryError> loadDirectory(std::string_view path, ArchiveTallies& tallies);

}  // namespace gob
