#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "report/descriptor_output.h"
#include "report/report.h"

int main(int argc, char** argv) {
    // A file-size limit makes a write fail (EFBIG) and is reported as any failed write: one
    // line, status 1, no partial file; the signal's default would end the program at once.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    gob::report::DescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    // On a terminal each piece of the answer is shown at once, in step with the messages.
    if (terminal) out.setf(std::ios::unitbuf);
    // Nothing is meant to throw; running out of memory still ends with a line and status 1.
    try {
        return gob::runReport(argc, argv, out, std::cerr, terminal);
    } catch (const std::bad_alloc&) {
        std::fputs("gobreport: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gobreport: unexpected error: %s\n", e.what());
    }
    return 1;
}
