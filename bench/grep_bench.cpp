// gobreport grep --count and list --json over 100,000 small text members against gobreport
// list over the same archive, whole commands in this process with their output thrown away;
// and the peak memory of list --json against list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "archive/gob_writer.h"
#include "bench_support.h"
#include "report/report.h"

namespace gob {
namespace {

constexpr std::int32_t MemberTotal = 100000;

// Texts of one to three short lines; one member in ten holds the search text.
struct Fixture {
    bench::BenchDir dir;
    std::string path = dir.file("MANY.GOB");

    Fixture() {
        std::vector<GobMemberSource> members;
        members.reserve(MemberTotal);
        for (std::int32_t i = 0; i < MemberTotal; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "M%06d.TXT", i);
            std::string text = "line one of " + std::to_string(i) + "\n";
            if (i % 10 == 0) text += "a NEEDLE here\n";
            if (i % 3 == 0) text += "last line";
            members.push_back({name, text});
        }
        if (!writeGobFile(path, members)) path.clear();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// A stream that takes everything and keeps nothing.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int runCommand(std::vector<const char*> args) {
    NullBuffer sink;
    std::ostream out(&sink), err(&sink);
    return runReport(static_cast<int>(args.size()), args.data(), out, err, false);
}

void BM_GrepCount(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.path.empty()) return state.SkipWithError("fixture archive not written");
    for (auto _ : state) {
        if (runCommand({"gobreport", "grep", "--count", f.path.c_str(), "needle"}) != 0)
            return state.SkipWithError("grep failed");
    }
}
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond);

void BM_List(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.path.empty()) return state.SkipWithError("fixture archive not written");
    for (auto _ : state) {
        if (runCommand({"gobreport", "list", f.path.c_str()}) != 0)
            return state.SkipWithError("list failed");
    }
}
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond);

void BM_ListJson(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.path.empty()) return state.SkipWithError("fixture archive not written");
    for (auto _ : state) {
        if (runCommand({"gobreport", "list", "--json", f.path.c_str()}) != 0)
            return state.SkipWithError("list --json failed");
    }
}
BENCHMARK(BM_ListJson)->Unit(benchmark::kMillisecond);

std::int64_t peakGrowthKib(const std::vector<const char*>& args) {
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    runCommand(args);
    return bench::peakRssKib() - before;
}

// The JSON document is written as it is made: its peak memory is that of the text list.
void printPeakMemory() {
    Fixture& f = fixture();
    if (f.path.empty()) return;
    const std::int64_t text = peakGrowthKib({"gobreport", "list", f.path.c_str()});
    const std::int64_t json = peakGrowthKib({"gobreport", "list", "--json", f.path.c_str()});
    std::printf("peak memory growth over 100,000 members: list %lld KiB, list --json %lld KiB\n",
                static_cast<long long>(text), static_cast<long long>(json));
    bench::printRatio("list --json peak/list peak", static_cast<double>(json + 1024) /
                                                        static_cast<double>(text + 1024), 1.5);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status = gob::bench::runBenchmarks(
        argc, argv,
        {{"grep --count/list, 100,000 members", "BM_GrepCount", "BM_List", 3.0},
         {"list --json/list, 100,000 members", "BM_ListJson", "BM_List", 3.0}});
    if (status == 0) gob::printPeakMemory();
    return status;
}
