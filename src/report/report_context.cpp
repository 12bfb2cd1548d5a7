#include "report/report_context.h"

#include <charconv>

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
    if (fileName.empty() || !fileExists(name.archivePath)) return Error{"File not Found!"};
    return openArchive(name);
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
    // A name that starts with "#" reads back as a row number, never as that name.
    const bool readsAsRow = name.size() > 1 && name.front() == '#';
    if (!name.empty() && !readsAsRow && findMember(archive, name) == row) return std::string(name);
    return "#" + std::to_string(row);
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
