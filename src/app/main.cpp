// gobinspect ARCHIVE: a full-screen inspector for GOB resource archives.
#include <cstdio>
#include <exception>
#include <new>

#include "app/application.h"
#include "app/startup.h"
#include "ui/terminal.h"

namespace {

constexpr const char* OutOfMemory = "gobinspect: out of memory";

int refuse(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

int runProgram(int argc, char** argv) {
    using namespace gob;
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
