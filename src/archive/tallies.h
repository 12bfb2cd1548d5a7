// Members and bytes per member type, and which special members are present.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "archive/gob_directory.h"
#include "base/vocabulary.h"

namespace gob {

struct ArchiveTallies {
    std::array<std::int32_t, TypeExtensions.size()> typeCounts{};
    std::array<std::int32_t, TypeExtensions.size()> typeSizes{};  // saturate, never wrap
    std::array<bool, SpecialFiles.size()> specialPresent{};
};

// The tallies, gathered a group of table entries at a time (as a directory is read, while
// its entries are still in the cache).
class MemberTally {
  public:
    // `entries` holds whole entries as a member table stores them.
    void add(std::span<const std::uint8_t> entries);
    // add, checking in the same pass that each member ends within `limit` bytes (see
    // endsWithin). Returns the index of the first entry that does not, or the entry count;
    // the tallies mean nothing once an entry has failed.
    std::size_t addEndingWithin(std::span<const std::uint8_t> entries, std::uint64_t limit);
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
