#include "archive/tallies.h"

#include <limits>

#include "app/text.h"

namespace gob {
namespace {

constexpr std::size_t LongestExtension = 3;

std::int32_t saturatingAdd(std::int32_t total, std::int32_t value) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + value;
    return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(sum);
}

// The type whose extension ends the name after a ".", or -1. Extensions are at most three
// letters, so only the last four bytes of a name can decide.
int typeOf(std::string_view name) {
    const std::string_view tail =
        name.substr(name.size() > LongestExtension + 1 ? name.size() - LongestExtension - 1 : 0);
    const std::size_t dot = tail.rfind('.');
    if (dot == std::string_view::npos) return -1;
    const std::string_view extension = tail.substr(dot + 1);
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
        if (equalsUpper(extension, TypeExtensions[t])) return static_cast<int>(t);
    }
    return -1;
}

}  // namespace

ArchiveTallies tallyMembers(const Archive& archive) {
    ArchiveTallies tallies;
    for (const MemberEntry& member : archive.members) {
        const std::string_view name = member.name;
        if (const int t = typeOf(name); t >= 0) {
            tallies.typeCounts[t] = saturatingAdd(tallies.typeCounts[t], 1);
            tallies.typeSizes[t] = saturatingAdd(tallies.typeSizes[t], member.size);
        }
        for (std::size_t s = 0; s < SpecialFiles.size(); ++s) {
            if (equalsUpper(name, SpecialFiles[s])) tallies.specialPresent[s] = true;
        }
    }
    return tallies;
}

}  // namespace gob
