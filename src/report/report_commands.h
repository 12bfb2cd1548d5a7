// The commands of gobreport. Each writes its answer to `out` and its messages to `err`, and
// returns the exit status: 0 done, 1 when the archive, a member or a level cannot be had or
// a write fails.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/report_text.h"

namespace gob::report {

// Where a command writes, and how.
struct Output {
    std::ostream& out;
    std::ostream& err;
    TextStyle style;
    bool json = false;
};

// "gobreport: " and the message, on standard error. Whatever the message holds (a member
// name inside an error of a lower layer, say), no control byte reaches the terminal raw.
void complain(std::ostream& err, std::string_view message);

int runSummary(Output& o, const std::string& archive);
int runList(Output& o, const std::string& archive);
int runCat(Output& o, const std::string& archive, const std::string& member);

struct ExtractOptions {
    std::string member;
    std::string outputPath;  // empty: the member's safe default name
    bool force = false;
};
int runExtract(Output& o, const std::string& archive, const ExtractOptions& options);

int runLevel(Output& o, const std::string& archive, const std::string& level, bool fast);

struct GrepOptions {
    std::string text;
    std::vector<std::string> members;  // none: every text member
    bool matchCase = false;
    bool countOnly = false;
};
int runGrep(Output& o, const std::string& archive, const GrepOptions& options);

}  // namespace gob::report
