// Start-up: from the command tail to the name of the archive to open.
// Every refusal is one line for standard error; the caller ends with exit status 1.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "level/session.h"

namespace gob {

// The program's arguments joined by single blanks.
std::string commandTail(int argc, const char* const* argv);

// What a command line asks for. Only a single argument "--help", "-h" or "--version" asks
// for a text; every other command line, one starting with "-" included, names an archive.
enum class Request { OpenArchive, Help, Version };
Request requestOf(int argc, const char* const* argv);

// The text printed for --help and -h, and the line printed for --version.
std::string_view usageText();
std::string versionLine();

// Refusals, in this order: "No File", "Not Allowed!", "Filename is to Long!", "File not Found!".
Result<ArchiveName> validateArchiveName(std::string_view commandTail);

}  // namespace gob
