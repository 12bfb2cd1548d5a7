// The GOB archive directory: an 8-byte header ("GOB", LF, directory offset) and, at the
// directory offset, a member count and 21-byte entries (offset, size, 13-byte name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/member_table.h"
#include "base/result.h"

namespace gob {

struct Archive {
    std::int32_t archiveSize = 0;
    std::int32_t memberCount = 0;
    MemberTable members;  // row i (1-based, directory order) is members[i - 1]

    // Decoded on each call; the name refers to the table.
    MemberEntry row(std::int32_t i) const { return members[static_cast<std::size_t>(i - 1)]; }
    // Row i is listed and held: the readers take any other row as an empty member.
    bool hasRow(std::int32_t i) const {
        return i >= 1 && i <= memberCount && static_cast<std::size_t>(i) <= members.size();
    }
};

struct DirectoryError {
    enum class Kind { CannotOpen, NotValid } kind;
    std::string detail;  // what failed and where, for diagnostics
};

// Reads and validates the directory. NotValid covers every malformed archive (bad header,
// zero members, fields of 2^31 or more, truncated directory, members past the end).
Result<Archive, DirectoryError> loadDirectory(std::string_view path);

// Same validation over archive bytes already in memory (tests, fuzzing).
Result<Archive, DirectoryError> parseDirectory(std::span<const std::uint8_t> fileBytes);

// The first row whose name equals `name` when both are upper-cased (ASCII only); 0 if none.
std::int32_t findMember(const Archive& archive, std::string_view name);

}  // namespace gob
