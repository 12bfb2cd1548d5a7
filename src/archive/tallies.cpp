#include "archive/tallies.h"

#include <limits>

#include "app/text.h"

namespace gob {
namespace {

// True when the name ends in "." followed by the extension, compared upper-cased.
bool hasExtension(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size() + 1) return false;
    const std::string_view tail = name.substr(name.size() - extension.size() - 1);
    return tail[0] == '.' && equalsUpper(tail.substr(1), extension);
}

std::int32_t saturatingAdd(std::int32_t total, std::int32_t value) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + value;
    return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(sum);
}

}  // namespace

ArchiveTallies tallyMembers(const Archive& archive) {
    ArchiveTallies tallies;
    for (const MemberEntry& member : archive.members) {
        for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
            if (!hasExtension(member.name, TypeExtensions[t])) continue;
            tallies.typeCounts[t] = saturatingAdd(tallies.typeCounts[t], 1);
            tallies.typeSizes[t] = saturatingAdd(tallies.typeSizes[t], member.size);
        }
        for (std::size_t s = 0; s < SpecialFiles.size(); ++s) {
            if (equalsUpper(member.name, SpecialFiles[s])) tallies.specialPresent[s] = true;
        }
    }
    return tallies;
}

}  // namespace gob
