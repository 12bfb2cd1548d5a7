// gobreport check's work on the synthetic level of 3 x 64 MB members (the level read into the
// structural model, then every check) against the full counting scan of the same level in
// the same run; and the check's peak memory against the members' total size.
#include <benchmark/benchmark.h>

#include <string>

#include "archive/gob_directory.h"
#include "bench_support.h"
#include "level/catalogue.h"
#include "level/level_stats.h"
#include "level/scan_driver.h"
#include "model/level_checks.h"
#include "model/level_reader.h"
#include "synthetic_level.h"

namespace gob {
namespace {

constexpr std::uint64_t MemberBytes = 64ull << 20;

// The folder must be declared before the path, whose initializer writes the archive into it. If
// loading fails, the archive keeps its default state and ready() is what tells callers. The
// catalogue describes a single level, numbered 1.
struct Fixture {
    bench::BenchDir dir;
    std::string path = bench::writeLevelArchive(dir, "BIG.GOB", MemberBytes);
    Archive archive;
    LevelCatalogue catalogue;

    Fixture() {
        if (auto loaded = loadDirectory(path)) archive = std::move(*loaded);
        catalogue.levelNames = {"LEVEL"};
        catalogue.levelTitles = {""};
        catalogue.levelOrder = {1};
    }
    bool ready() const { return archive.memberCount == 3; }
    LevelSource source() const { return {path, archive, catalogue}; }
};

// Built on the first call, which the benchmarks make before their timed loop, and destroyed at
// exit together with its folder.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Starts from the findings made while reading and passes them on to the checks. The returned sum
// depends on both steps, which gives DoNotOptimize a result to keep; -1 means the level could not
// be read.
std::int64_t check(const Fixture& f) {
    Result<LevelModel> model = readLevelModel(f.source(), 1);
    if (!model) return -1;
    FileIndex files;
    files.addArchive(f.archive);
    FindingList found = std::move(model->findings);
    checkLevel(*model, files, found);
    return found.errorCount() + found.warningCount() + static_cast<std::int64_t>(model->sectors.size());
}

// The record is new on each call, so no scan can reuse what an earlier one stored. Level 1 has its
// geometry in row 0.
std::int32_t fullScan(const Fixture& f) {
    LevelStats stats;
    NullProgress progress;
    stats.currentLevel = 1;
    scanLevel(stats, f.source(), 1, false, progress);
    return stats.multiLogicCount + stats.levelGeometry[0].walls;
}

void BM_CheckLevel(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(check(f));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * MemberBytes));
}
// Fixing the count makes the library add "/iterations:2" to the reported name. The goal in main
// must spell it the same way, or its ratio is silently left out.
BENCHMARK(BM_CheckLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BaselineFullScan(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(fullScan(f));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * MemberBytes));
}
BENCHMARK(BM_BaselineFullScan)->Unit(benchmark::kMillisecond)->Iterations(2);

// Checks the level once more, outside the timed runs. The size is 3 x 65536 = 196608 KiB, so the
// goal of 1.0 allows growth up to that figure.
void printPeakMemory() {
    Fixture& f = fixture();
    if (!f.ready()) return;
    bench::printPeakRatio("level_check peak memory/members' size", "checking",
                          static_cast<std::int64_t>(3 * MemberBytes / 1024),
                          [&f] { benchmark::DoNotOptimize(check(f)); }, 1.0);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status = gob::bench::runBenchmarks(
        argc, argv,
        {{"level_check/full scan", "BM_CheckLevel/iterations:2", "BM_BaselineFullScan/iterations:2",
          2.0}});
    // Runs after the timings, so its extra check cannot disturb them. A ratio above its goal is
    // only printed and does not change the status.
    if (status == 0) gob::printPeakMemory();
    return status;
}
