// Copying one archive member out to a file of its own, the only place the system writes.
// Nothing is lost on the way: the member goes to a file of no name beside the target (see
// AtomicFile), which takes the target's place only once every byte is on disk. On any
// failure, and on an interrupting signal, the target is as it was and no partial or
// temporary file remains.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/atomic_file.h"
#include "archive/gob_directory.h"
#include "base/result.h"

namespace gob {

// The default output name for a member: a plain file name in the current directory.
// Everything up to the last "/" or "\" and a drive prefix such as "C:" are dropped.
// Nothing when no usable name remains (empty, ".", "..", or a name holding "*" or "?"):
// the caller then asks for a name before anything is written.
std::optional<std::string> safeOutputName(std::string_view memberName);

// True when the name holds "*" or "?": such a name cannot be created.
bool hasWildcard(std::string_view name);

// The path a typed name writes to, resolved DOS-style: "\" and "/" both separate
// directories, and an existing entry that matches case-insensitively is the target (so it
// is the one warned about and replaced). A new name keeps its last component as typed.
std::string resolveOutputTarget(std::string_view typedName);

// Checks a typed target name before writing: whether an existing file will be replaced or a
// new one created. An Error (one line) for a target that is a directory, a symbolic link,
// another kind of special file, a read-only file, or the archive itself.
Result<Placement> checkTarget(std::string_view typedName, std::string_view archivePath);

// Starts `out` as the file that is to become the resolved `target` (checked by checkTarget,
// which gave its `placement`). A replaced file keeps its permissions; a new file gets
// 0666 & ~umask.
Status startTargetFile(AtomicFile& out, const std::string& target, Placement placement,
                       std::string_view shownName);

// Writes the bytes of member row `row` (1-based) to the file the typed name resolves to,
// after checkTarget. A replaced file keeps its permissions; a new file gets 0666 & ~umask.
// Returns the number of bytes written (the member's size), or an Error saying in one line
// what failed; the target is then unchanged.
Result<std::int64_t> extractMember(std::string_view archivePath, const Archive& archive,
                                   std::int32_t row, std::string_view typedName);

}  // namespace gob
