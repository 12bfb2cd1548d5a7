#include "level/member_parts.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "archive/gob_directory.h"

namespace gob {
namespace {

constexpr std::size_t PartsPerCpu = 8;
constexpr std::size_t MaxParts = 64;
// A cut looks this far first: the lines of a level are short, and the cuts are sought before
// any part can start.
constexpr std::size_t FirstLookBytes = 512;

// The offset just after the first line feed in `count` bytes at member offset `from`, or -1
// when there is none; the read error, if any, in `error`.
std::int64_t afterFeed(const ReadOnlyFile& file, MemberSpan span, std::int64_t from,
                       std::size_t count, std::span<std::uint8_t> buffer,
                       std::optional<std::string>& error) {
    const std::span<std::uint8_t> bytes = buffer.first(count);
    error = readMemberBytes(file, static_cast<std::uint64_t>(span.offset + from), bytes);
    if (error) return -1;
    const void* feed = std::memchr(bytes.data(), '\n', count);
    if (feed == nullptr) return -1;
    return from + (static_cast<const std::uint8_t*>(feed) - bytes.data()) + 1;
}

}  // namespace

PartOpener archivePartOpener(std::string archivePath, MemberSpan span) {
    return [path = std::move(archivePath), span](MemberRegions& regions, std::int64_t begin,
                                                 std::int64_t end) {
        // The part as a member of its own: one row over its bytes.
        Archive part;
        part.memberCount = 1;
        part.members = {MemberEntry{"", static_cast<std::int32_t>(span.offset + begin),
                                    static_cast<std::int32_t>(end - begin)}};
        regions.openRow(path, part, 1);
    };
}

PartOpener bytesPartOpener(std::string_view bytes) {
    return [bytes](MemberRegions& regions, std::int64_t begin, std::int64_t end) {
        regions.openBytes(
            bytes.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    };
}

PartCuts lineAlignedCuts(std::string_view archivePath, MemberSpan span, std::size_t parts) {
    PartCuts cuts{0};
    std::optional<std::string> error;
    std::optional<ReadOnlyFile> file;
    if (parts > 1 && span.size > 1) file = openMemberArchive(archivePath, error);
    std::vector<std::uint8_t> buffer(file ? CutSearchBytes : 0);
    for (std::size_t k = 1; file && k < parts; ++k) {
        // A line feed just before the k-th is a line start right at it.
        const std::int64_t from =
            span.size / static_cast<std::int64_t>(parts) * static_cast<std::int64_t>(k) - 1;
        if (from < cuts.back()) continue;
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), span.size - from));
        const std::size_t first = std::min(count, FirstLookBytes);
        std::int64_t cut = afterFeed(*file, span, from, first, buffer, error);
        if (cut < 0 && !error && first < count)
            cut = afterFeed(*file, span, from, count, buffer, error);
        if (error) break;
        if (cut > cuts.back() && cut < span.size) cuts.push_back(cut);
    }
    cuts.push_back(std::max<std::int64_t>(span.size, 0));
    return cuts;
}

int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::size_t partCountFor(std::int64_t size, int cpus) {
    if (cpus < 2 || size < SplitMemberBytes) return 1;
    const auto bySize = static_cast<std::size_t>(size / MinPartBytes);
    return std::clamp<std::size_t>(std::min(bySize, static_cast<std::size_t>(cpus) * PartsPerCpu),
                                   1, MaxParts);
}

}  // namespace gob
