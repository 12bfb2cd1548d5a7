// Whether an archive member is binary: a member holding any zero byte is binary, every
// other member is text. The member is read straight from the archive in chunks, and the
// reading stops at the first chunk that holds a zero byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "archive/gob_directory.h"
#include "base/result.h"
#include "base/vocabulary.h"

namespace gob {

// Opens the archive, examines exactly the bytes of member row `row` (1-based) and closes
// the archive again. A member whose recorded extent reaches past the end of the file is
// examined as far as its bytes exist. An Error when the archive cannot be opened or read,
// or when the row does not exist.
Result<bool> testBinaryMember(std::string_view archivePath, const Archive& archive,
                              std::int32_t row, std::int32_t chunkSize = ReadChunkSize);

// The same test for callers that only refuse binary members: an archive that cannot be
// read counts as text here, so the viewer or search goes on and reports the read failure.
bool isBinaryMember(std::string_view archivePath, const Archive& archive, std::int32_t row,
                    std::int32_t chunkSize = ReadChunkSize);

}  // namespace gob
