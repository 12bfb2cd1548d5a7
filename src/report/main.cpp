#include <unistd.h>

#include <iostream>

#include "report/descriptor_output.h"
#include "report/report.h"

int main(int argc, char** argv) {
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    gob::report::DescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    // On a terminal each piece of the answer is shown at once, in step with the messages.
    if (terminal) out.setf(std::ios::unitbuf);
    return gob::runReport(argc, argv, out, std::cerr, terminal);
}
