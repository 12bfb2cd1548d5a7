// Runs gobreport in-process and compares its output with golden files under tests/report/golden.
// GOB_UPDATE_GOLDEN=1 rewrites the golden files from what the program wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/report.h"

namespace gob::test {

struct ReportRun {
    // Stands for "not run yet" until runReport's result replaces it.
    int status = -1;
    std::string out;
    std::string err;
};

// Takes the arguments by value because the program name is inserted in front, as in a real argv. A
// string stream is no terminal, so the caller says which case to play.
inline ReportRun runGobreport(std::vector<std::string> args, bool terminal = false) {
    args.insert(args.begin(), "gobreport");
    std::vector<const char*> argv;
    // The pointers are taken only after the insertion, which may move the strings; args then stays
    // unchanged until runReport returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ReportRun run;
    run.status = runReport(static_cast<int>(argv.size()), argv.data(), out, err, terminal);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline void expectGolden(const std::string& actual, const std::string& name) {
    const std::string path = std::string(GOB_TEST_DATA_DIR) + "/report/golden/" + name;
    const char* update = std::getenv("GOB_UPDATE_GOLDEN");
    // Any value other than "1" still compares. In update mode the function returns without a
    // comparison, so the test passes on whatever was written.
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    // Binary here and in the update above, so line ends are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path << " (GOB_UPDATE_GOLDEN=1 writes it)";
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "output differs from " << path;
}

}  // namespace gob::test
