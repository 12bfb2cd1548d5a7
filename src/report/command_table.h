// The commands of gobreport, one row each. The usage text, the list that answers an unknown
// command and the shell completions are all made from this one table.
//
// To add a command: write a `define` function that adds the command's own arguments and
// options to the CLI11 command it is handed and returns what runs it, and add its row to
// CommandTable in command_table.cpp. The row's place is the command's place in the usage
// text and in the completions; nothing else lists the commands.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "report/report_commands.h"

namespace gob::report {

// What a command runs with once the command line is parsed.
struct Invocation {
    Output& output;
    const std::string& archive;  // ARCHIVE, for a command that takes one
    const CLI::App& program;     // the whole command line's definition (help, completion)
};

// Returns the exit status.
using CommandRun = std::function<int(Invocation&)>;

struct CommandRow {
    std::string_view name;
    std::string_view summary;   // one line: the usage text's list and the completions
    std::string_view examples;  // the lines under "Examples:" of the command's --help
    bool takesArchive = true;   // ARCHIVE is the command's first argument
    // The status when the command could not finish: its answer did not reach standard output
    // in full, or memory ran out.
    std::uint8_t cannotFinishStatus = 1;
    CommandRun (*define)(CLI::App& command) = nullptr;
};

std::span<const CommandRow> commandTable();

// The row of that name, or none.
const CommandRow* findCommand(std::string_view name);

// help [COMMAND]: the usage of the program, or of one command, on standard output; an
// unknown COMMAND is a usage error.
int runHelp(Output& o, const CLI::App& program, const std::string& topic);

}  // namespace gob::report
