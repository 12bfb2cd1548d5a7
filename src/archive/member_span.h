// What the two member readers (lines, regions) share: where a member's bytes lie, and the
// one way its bytes are read from the archive.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"

namespace gob {

struct MemberSpan {
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// The bytes of member row `row` (1-based); a row that is not there is empty, so the member
// reads as empty. Negative directory values count as 0.
MemberSpan memberSpanOf(const Archive& archive, std::int32_t row);

// Opens the archive a member is read from. It is opened even for a missing member, so an
// unreadable archive shows up: then nullopt, and `ioError` says why (else it is cleared).
std::optional<ReadOnlyFile> openMemberArchive(std::string_view archivePath,
                                              std::optional<std::string>& ioError);

// Reads exactly buffer.size() bytes at `offset` of the archive. A read cut short by the
// file's end is an error, never taken for member data. The error line, or nullopt.
std::optional<std::string> readMemberBytes(const ReadOnlyFile& file, std::uint64_t offset,
                                           std::span<std::uint8_t> buffer);

}  // namespace gob
