#include "report/report_context.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "level/session.h"
#include "base/text.h"
#include "archive/file_layer.h"

namespace gob::report {
namespace {

// A whole decimal number of 1 or more, or 0.
std::int32_t positiveNumber(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return 0;
    return value;
}

// A member name upper-cased into two words, its length in the last byte: equal keys for
// names that are equal in any letter case.
struct NameKey {
    std::uint64_t low = 0, high = 0;
    bool operator==(const NameKey&) const = default;
};

NameKey keyOf(const MemberName& name) {
    std::array<char, 16> bytes{};
    for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = asciiUpper(name[i]);
    bytes[15] = static_cast<char>(name.size());
    NameKey key;
    std::memcpy(&key.low, bytes.data(), 8);
    std::memcpy(&key.high, bytes.data() + 8, 8);
    return key;
}

// A name that starts with "#" reads back as a row number, never as that name.
bool readsAsRow(std::string_view name) {
    return name.size() > 1 && name.front() == '#';
}

}  // namespace

Result<Session> openReportArchive(std::string_view givenPath) {
    ArchiveName name;
    name.archivePath = std::string(givenPath);
    const std::size_t separator = name.archivePath.find_last_of('/');
    std::string fileName =
        separator == std::string::npos ? name.archivePath : name.archivePath.substr(separator + 1);
    if (!fileName.empty() && fileName.find('.') == std::string::npos) {
        name.archivePath += ".GOB";
        fileName += ".GOB";
    }
    name.archiveFileName = fileName;
    // Each refusal names the archive as it was typed.
    const std::string typed = std::string(givenPath) + ": ";
    if (fileName.empty() || !fileExists(name.archivePath)) return Error{typed + "File not Found!"};
    Result<Session> session = openArchive(name);
    if (!session) return Error{typed + session.error().message};
    return session;
}

Result<std::int32_t> memberRow(const Archive& archive, std::string_view reference) {
    if (reference.size() > 1 && reference.front() == '#') {
        const std::int32_t row = positiveNumber(reference.substr(1));
        if (row < 1 || row > archive.memberCount) {
            return Error{"no member row " + std::string(reference.substr(1)) +
                         " (the archive has " + std::to_string(archive.memberCount) + " members)"};
        }
        return row;
    }
    const std::int32_t row = findMember(archive, reference);
    if (row == 0) return Error{"no member named " + std::string(reference)};
    return row;
}

std::string memberReference(const Archive& archive, std::int32_t row) {
    const std::string_view name = archive.row(row).name;
    if (!name.empty() && !readsAsRow(name) && findMember(archive, name) == row)
        return std::string(name);
    return "#" + std::to_string(row);
}

// The names seen go into an open hash table of their keys.
std::vector<bool> rowsReachedByName(const Archive& archive) {
    const auto rows = static_cast<std::size_t>(std::min<std::int64_t>(
        archive.memberCount, static_cast<std::int64_t>(archive.members.size())));
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < 2 * rows) ++bits;
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    std::vector<NameKey> keys(rows);
    std::vector<std::uint32_t> slots(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        keys[i] = keyOf(archive.members[i].name);
        // The top bits of a product depend on every bit of the key.
        slots[i] = static_cast<std::uint32_t>(
            ((keys[i].low ^ std::rotl(keys[i].high, 29)) * 0x9E3779B97F4A7C15u) >> (64 - bits));
    }
    // A large table misses the caches on every lookup; asking for the slots a few rows
    // ahead lets those misses overlap.
    constexpr std::size_t Ahead = 16;
    std::vector<NameKey> table(mask + 1);  // a zero key is no name: names have a length
    std::vector<bool> reached(rows, false);
    for (std::size_t i = 0; i < rows; ++i) {
        if (i + Ahead < rows) __builtin_prefetch(&table[slots[i + Ahead]], 1);
        if (archive.members[i].name.empty()) continue;
        for (std::size_t slot = slots[i];; slot = (slot + 1) & mask) {
            NameKey& entry = table[slot];
            if (entry == NameKey{}) {
                entry = keys[i];
                reached[i] = !readsAsRow(archive.members[i].name);
                break;
            }
            if (entry == keys[i]) break;
        }
    }
    return reached;
}

Result<std::int32_t> levelPlace(const LevelCatalogue& catalogue, std::string_view reference) {
    for (std::int32_t place = 1; place <= catalogue.levelCount(); ++place) {
        if (equalsUpper(catalogue.name(catalogue.levelAt(place)), reference)) return place;
    }
    const std::int32_t place = positiveNumber(reference);
    if (place >= 1 && place <= catalogue.levelCount()) return place;
    return Error{"no level " + std::string(reference) + " (the archive has " +
                 std::to_string(catalogue.levelCount()) + " levels)"};
}

}  // namespace gob::report
