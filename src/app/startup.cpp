/*
 * Turns the command line into either a request for a fixed text or the name of an archive to open.
 * The arguments are sorted first; when no text is asked for, they are joined into one tail, which
 * is normalised, measured and looked up on disk. Nothing is opened here, and the functions share
 * no state beyond constants.
 */
#include "app/startup.h"

#include "archive/file_layer.h"
#include "base/text.h"
#include "base/version.h"

namespace gob {
namespace {

constexpr std::size_t MaxFileNameLength = 12;
constexpr std::size_t MaxDotPosition = 9;  // at most eight characters before the dot

constexpr std::string_view Usage =
    R"(Usage: gobinspect ARCHIVE
       gobinspect --help | -h | --version

A full-screen inspector for the GOB resource archives of a 3D first-person game: an archive
summary, a paged member list, a text viewer, a case-blind text search, extraction of members,
and the statistics and reports of each level.

ARCHIVE is the whole command line, taken as the disk operating system of the game's era took
it: upper-cased, ".GOB" added when it holds no dot, at most eight characters before the dot
and twelve in all; it is then found on disk without regard to letter case.

Main menu: Up and Down move, Enter chooses "List Files" or a level (F scans a level fast),
V views, E extracts and S searches a member; Esc ends the program.

The manual: man gobinspect (after cmake --install), or man -l man/gobinspect.1 in the source
tree. For the same facts in scripts: gobreport --help.
)";

}  // namespace

Request requestOf(int argc, const char* const* argv) {
    // Exactly one argument can ask for a text, so "--help X" is taken as an archive name.
    if (argc != 2) return Request::OpenArchive;
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") return Request::Help;
    if (argument == "--version") return Request::Version;
    return Request::OpenArchive;
}

std::string_view usageText() {
    return Usage;
}

std::string versionLine() {
    return "gobinspect " + std::string(ProgramVersion);
}

std::string commandTail(int argc, const char* const* argv) {
    // With no arguments the tail stays empty, which validateArchiveName refuses as "No File".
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
    // A dot anywhere in the path, even in a folder's name, keeps the extension off.
    if (candidate.find('.') == std::string::npos) name.archivePath += ".GOB";

    const std::size_t separator = name.archivePath.find_last_of("\\/");
    name.archiveFileName =
        separator == std::string::npos ? name.archivePath : name.archivePath.substr(separator + 1);

    // Counted from 1, with 0 for no dot: "ABCDEFGH.GOB" has its dot at 9 and 12 characters, so it
    // just passes; "ABCDEFGHI" has become 13 characters and is refused.
    const std::size_t dot = name.archiveFileName.find('.');
    const std::size_t dotPosition = dot == std::string::npos ? 0 : dot + 1;
    if (name.archiveFileName.size() > MaxFileNameLength || dotPosition > MaxDotPosition) {
        return Error{"Filename is to Long!"};
    }
    if (!fileExists(name.archivePath)) return Error{"File not Found!"};
    return name;
}

}  // namespace gob
