#include <unistd.h>

#include <iostream>

#include "report/report.h"

int main(int argc, char** argv) {
    return gob::runReport(argc, argv, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
