// Shell completions of gobreport, made from the command line's own definition: the commands of
// the command table with their options, and the values an option or argument takes where
// they are a fixed list. A command added to the table is completed with nothing more to do.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace gob::report {

// The script for "bash", "zsh" or "fish"; empty for any other shell.
std::string completionScript(std::string_view shell, const CLI::App& program);

}  // namespace gob::report
