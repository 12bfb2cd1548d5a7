// Builds GOB archives: header, member data, directory at the end. Used by mkgob and tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace gob {

struct GobMemberSource {
    std::string name;   // stored in the 13-byte name field (cut to 13 bytes)
    std::string bytes;  // the member's content
};

std::string buildGob(const std::vector<GobMemberSource>& members);

// Writes the archive bytes to `path` (created or replaced).
Status writeGobFile(std::string_view path, const std::vector<GobMemberSource>& members);

}  // namespace gob
