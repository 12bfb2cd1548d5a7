// gobreport: the archive's and its levels' facts for scripts, answered by the same library
// code as the inspector's screens.
#pragma once

#include <ostream>

namespace gob {

// Runs one command line. Exit status: 0 done, 1 when the archive, a member or a level
// cannot be had or a write fails, 2 for a usage error. `outIsTerminal` says whether `out`
// is a terminal: then no control byte of an archive is written raw. `out` is flushed and
// tested at the end: an answer not written in full gives one line on `err` and status 1.
int runReport(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool outIsTerminal);

}  // namespace gob
