// A large member cut into parts that are scanned side by side: where the cuts go (each just
// after a line feed), how a part is opened as regions, and how many parts a member gets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/member_regions.h"
#include "archive/member_span.h"

namespace gob {

// A member at least this long is cut when its level's passes run on threads, into parts of
// at least MinPartBytes: below that, what a part costs to start outweighs what it saves.
inline constexpr std::int64_t SplitMemberBytes = 4 * 1024 * 1024;
inline constexpr std::int64_t MinPartBytes = 2 * 1024 * 1024;
// The most threads that count parts: enough for any level, and few buffers.
inline constexpr int MaxPartThreads = 16;
// A cut is moved on to the next line start within this many bytes, or dropped.
inline constexpr std::size_t CutSearchBytes = 16 * 1024;

// The parts' bounds in member offsets: 0 first, the member's size last, increasing; part k
// is [cuts[k], cuts[k + 1]), and every cut but the last follows a line feed.
using PartCuts = std::vector<std::int64_t>;

// Opens bytes [begin, end) of the member as regions (begin a line start).
using PartOpener = std::function<void(MemberRegions&, std::int64_t begin, std::int64_t end)>;

// Parts of the member at `span` of the archive; each part opens the archive anew.
PartOpener archivePartOpener(std::string archivePath, MemberSpan span);
// Parts of bytes in memory, which must outlive the reading.
PartOpener bytesPartOpener(std::string_view bytes);

// `parts` parts of about the same size: each cut at a k-th of the member moved on to just
// after the first line feed at or after the byte before it. A cut with no line feed within
// CutSearchBytes is dropped; a member that cannot be read is one part.
PartCuts lineAlignedCuts(std::string_view archivePath, MemberSpan span, std::size_t parts);

// The CPUs this process may run on, at least 1.
int usableCpus();

// Parts for a member of `size` bytes on `cpus` CPUs: 1 below SplitMemberBytes or on one CPU,
// else a few per CPU, so that threads that end early take the parts still left.
std::size_t partCountFor(std::int64_t size, int cpus);

}  // namespace gob
