// gobreport map on the synthetic level of 3 x 64 MB members (the level read into the
// structural model, drawn with every marker and label, written as PNG and as SVG) against
// gobreport check of the same level in the same run, both as whole commands; and the map's
// peak memory against the members' total size.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "report/report.h"
#include "synthetic_level.h"

namespace gob {
namespace {

constexpr std::uint64_t MemberBytes = 64ull << 20;

struct Fixture {
    bench::BenchDir dir;
    std::string path = bench::writeLevelArchive(dir, "BIG.GOB", MemberBytes);
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

int gobreport(std::vector<std::string> args) {
    args.insert(args.begin(), "gobreport");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    return runReport(static_cast<int>(argv.size()), argv.data(), out, err, false);
}

int map(const Fixture& f, const std::string& picture) {
    return gobreport({"map", f.path, "LEVEL", "--objects", "--labels", "-o", f.dir.file(picture)});
}

void BM_MapPng(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (map(f, "level.png") != 0) return state.SkipWithError("gobreport map failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * MemberBytes));
}
BENCHMARK(BM_MapPng)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MapSvg(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (map(f, "level.svg") != 0) return state.SkipWithError("gobreport map failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * MemberBytes));
}
BENCHMARK(BM_MapSvg)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the check of the same level (its findings are errors: status 1).
void BM_BaselineCheck(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(gobreport({"check", f.path, "LEVEL"}));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * MemberBytes));
}
BENCHMARK(BM_BaselineCheck)->Unit(benchmark::kMillisecond)->Iterations(2);

void printPeakMemory() {
    Fixture& f = fixture();
    bench::printPeakRatio("level_map peak memory/members' size", "mapping",
                          static_cast<std::int64_t>(3 * MemberBytes / 1024),
                          [&f] { benchmark::DoNotOptimize(map(f, "level.png")); }, 1.0);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status = gob::bench::runBenchmarks(
        argc, argv,
        {{"level_map png/check", "BM_MapPng/iterations:2", "BM_BaselineCheck/iterations:2", 2.0},
         {"level_map svg/check", "BM_MapSvg/iterations:2", "BM_BaselineCheck/iterations:2", 2.0}});
    if (status == 0) gob::printPeakMemory();
    return status;
}
