// The level of distinct geometry (distinct_level.h) written once into a private folder, and
// gobreport's commands run on it in this process with their output thrown away.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_support.h"
#include "distinct_level.h"
#include "report/report.h"

namespace gob::bench {

struct DistinctFixture {
    BenchDir dir;
    std::string path = dir.file("LEVEL.GOB");
    std::uint64_t memberBytes = writeDistinctLevel(path);
    bool ready() const { return memberBytes != 0; }
    std::int64_t memberKib() const { return static_cast<std::int64_t>(memberBytes / 1024); }
};

inline DistinctFixture& distinctFixture() {
    static DistinctFixture instance;
    return instance;
}

// A stream that takes everything and keeps nothing.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// `gobreport ARGS...` in this process; its status.
inline int gobreport(std::vector<std::string> args) {
    args.insert(args.begin(), "gobreport");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    NullBuffer sink;
    std::ostream out(&sink), err(&sink);
    return runReport(static_cast<int>(argv.size()), argv.data(), out, err, false);
}

}  // namespace gob::bench
