// The files of the HTML report built into the program: page templates (".mustache"), the
// style sheet and the scripts, by file name.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace gob::report {

struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

std::span<const EmbeddedFile> embeddedFiles();

// The file of that name; empty when there is none.
inline std::string_view embeddedFile(std::string_view name) {
    for (const EmbeddedFile& f : embeddedFiles())
        if (f.name == name) return f.bytes;
    return {};
}

}  // namespace gob::report
