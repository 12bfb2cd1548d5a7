// Start-up: from the command tail to a loaded, tallied archive and its level catalogue.
// Every refusal is one line for standard error; the caller ends with exit status 1.
#pragma once

#include <string>
#include <string_view>

#include "archive/result.h"
#include "ui/session.h"

namespace gob {

// The archive name as the command tail gives it.
struct ArchiveName {
    std::string archivePath;      // upper-cased, trimmed, ".GOB" added when it holds no "."
    std::string archiveFileName;  // the part after the last "\" or "/"
};

// The program's arguments joined by single blanks.
std::string commandTail(int argc, const char* const* argv);

// Refusals, in this order: "No File", "Not Allowed!", "Filename is to Long!", "File not Found!".
Result<ArchiveName> validateArchiveName(std::string_view commandTail);

// Loads the directory ("Not a Valid GOB-file!", or a line saying why the file cannot be
// read), tallies the members and builds the level catalogue.
Result<Session> openArchive(const ArchiveName& name);

}  // namespace gob
