// The findings of check as the tools of a CI job read them: a SARIF 2.1.0 log (code scanning,
// editors) and GitHub workflow commands (annotations on the lines of a pull request).
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/finding.h"

namespace gob::report {

// What an id finds, for the rules of a SARIF log: every id of check_id::All has one.
struct CheckRule {
    std::string_view id;
    Severity severity;  // its usual severity (a result carries its own)
    std::string_view help;
};

std::span<const CheckRule> checkRules();

// A finding and where it is written: `path` is the member's name, after the --prefix folder
// when one is given (bytes as stored: a member's name in code page 850).
struct LocatedFinding {
    const Finding* finding;
    std::string prefix;
    std::string member;
    std::string level;  // base name; empty for the archive's findings
};

// One run of gobreport: the rules, then one result per finding. With a prefix the locations
// are relative to the checkout's root (uriBaseId "%SRCROOT%"). DEL is escaped like the other
// control bytes, so that no raw one reaches a terminal.
void writeSarif(std::ostream& out, const std::vector<LocatedFinding>& findings, bool prefixed);

// One "::error file=...,line=N,title=ID::message" (or ::warning) line per finding.
void writeGithub(std::ostream& out, const std::vector<LocatedFinding>& findings);

// A path as a relative URI: every byte but the unreserved ones and "/" as %HH.
std::string percentEncoded(std::string_view path);

// Escaped for a workflow command as the runner reads it: "%", CR and LF; in a property
// (file=, title=) also ":" and ",".
std::string workflowEscaped(std::string_view text, bool property);

}  // namespace gob::report
