#include "app/startup.h"

#include "base/text.h"
#include "archive/file_layer.h"

namespace gob {
namespace {

constexpr std::size_t MaxFileNameLength = 12;
constexpr std::size_t MaxDotPosition = 9;  // at most eight characters before the dot

}  // namespace

std::string commandTail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

Result<ArchiveName> validateArchiveName(std::string_view tail) {
    const std::string candidate(trimBlanks(toUpper(tail)));
    if (candidate.empty()) return Error{"No File"};
    if (candidate.find_first_of("*?") != std::string::npos) return Error{"Not Allowed!"};

    ArchiveName name;
    name.archivePath = candidate;
    if (candidate.find('.') == std::string::npos) name.archivePath += ".GOB";

    const std::size_t separator = name.archivePath.find_last_of("\\/");
    name.archiveFileName =
        separator == std::string::npos ? name.archivePath : name.archivePath.substr(separator + 1);

    const std::size_t dot = name.archiveFileName.find('.');
    const std::size_t dotPosition = dot == std::string::npos ? 0 : dot + 1;
    if (name.archiveFileName.size() > MaxFileNameLength || dotPosition > MaxDotPosition) {
        return Error{"Filename is to Long!"};
    }
    if (!fileExists(name.archivePath)) return Error{"File not Found!"};
    return name;
}

}  // namespace gob
