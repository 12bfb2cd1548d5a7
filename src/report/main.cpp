#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "report/report.h"

int main(int argc, char** argv) {
    // Nothing is meant to throw; running out of memory still ends with a line and status 1.
    try {
        return gob::runReport(argc, argv, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
    } catch (const std::bad_alloc&) {
        std::fputs("gobreport: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gobreport: unexpected error: %s\n", e.what());
    }
    return 1;
}
