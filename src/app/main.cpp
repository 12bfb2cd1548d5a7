// gobinspect ARCHIVE: a full-screen inspector for GOB resource archives.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

#include "app/application.h"
#include "app/startup.h"
#include "base/terminal_text.h"
#include "ui/terminal.h"

namespace {

constexpr const char* OutOfMemory = "gobinspect: out of memory";

// One line on standard error; a name in it (the command line's, upper-cased) never sends
// a control byte to the terminal raw.
int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", gob::messageForTerminal(line).c_str());
    return 1;
}

// --help and --version: the text on standard output, and a failure to write it said.
int printText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    return refuse(std::string("gobinspect: cannot write to standard output: ") +
                  std::strerror(errno));
}

int runProgram(int argc, char** argv) {
    using namespace gob;
    switch (requestOf(argc, argv)) {
        case Request::Help: return printText(usageText());
        case Request::Version: return printText(versionLine() + "\n");
        case Request::OpenArchive: break;
    }
    // Everything that can refuse the archive happens before the full-screen mode, so the
    // refusal lines stand on the user's normal screen.
    Result<ArchiveName> name = validateArchiveName(commandTail(argc, argv));
    if (!name) return refuse(name.error().message);
    Result<Session> session = openArchive(*name);
    if (!session) return refuse(session.error().message);
    if (!haveTerminal()) return refuse("gobinspect needs a terminal: standard input and output must be a terminal.");

    Result<std::unique_ptr<TerminalConsole>> console = TerminalConsole::start();
    if (!console) return refuse(console.error().message);
    Application app(std::move(*session));
    try {
        app.run(**console);
    } catch (const std::bad_alloc&) {
        (*console)->stop();
        return refuse(OutOfMemory);
    } catch (const std::exception& e) {
        (*console)->stop();
        return refuse(std::string("gobinspect: unexpected error: ") + e.what());
    }
    (*console)->stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        return refuse(OutOfMemory);
    } catch (const std::exception& e) {
        return refuse(std::string("gobinspect: unexpected error: ") + e.what());
    }
}
