// The drawing commands of the gobreport program that scripts run most: it is linked without
// cairo, libspng, giflib and libsndfile, whose thirty-odd libraries would take longer to load
// than a whole level scan takes to start, and hands a drawing command on to gobreport-draw,
// the same program with every library, which it runs in its place with the same command line.
// What is parsed here (a usage error, --help) is answered here; the answer of a command that
// is handed on is that program's alone.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "report/report_commands.h"

namespace gob::report {
namespace {

constexpr std::string_view DrawingProgram = "gobreport-draw";

// Where the drawing program lies: beside this one (a build folder), or where an installation
// puts the programs that only other programs run.
std::string drawingProgram() {
    std::vector<char> self(4096);
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) return {};
    std::string folder(self.data(), static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    std::string program;
    for (const std::string& candidate :
         {folder + std::string(DrawingProgram),
          folder + "../libexec/gobreport/" + std::string(DrawingProgram)}) {
        if (program.empty()) program = candidate;  // what the message names when none is there
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return program;
}

// This process's command line, exactly as it was given.
std::vector<std::string> commandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> words;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        words.push_back(bytes.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

// Runs the drawing program with this command line, or says why it cannot: status 1.
int handOn(Output& o) {
    const std::string program = drawingProgram();
    std::vector<std::string> words = commandLine();
    if (program.empty() || words.empty()) {
        complain(o.err, "cannot find the drawing commands' program " + std::string(DrawingProgram));
        return 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    o.out.flush();
    ::execv(program.c_str(), argv.data());
    complain(o.err, "cannot run " + program + ": " + std::strerror(errno));
    return 1;
}

}  // namespace

int runMap(Output& o, const std::string&, const MapCommand&) {
    return handOn(o);
}
int runExport(Output& o, const std::string&, const ExportOptions&) {
    return handOn(o);
}
int runSheet(Output& o, const std::string&, const SheetOptions&) {
    return handOn(o);
}
int runHtml(Output& o, const std::string&, const HtmlOptions&) {
    return handOn(o);
}

}  // namespace gob::report
