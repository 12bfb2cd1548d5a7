// A full level scan on one thread over a synthetic level whose ".LEV", ".O" and ".INF"
// members are 64 MB each, and the geometry pass alone over the ".LEV", against one read per
// 16 KB with memchr over the same bytes; the scan on three threads for information; and the
// scan's peak memory for 1 MB and 64 MB members, which must be the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "base/vocabulary.h"
#include "bench_support.h"
#include "level/catalogue.h"
#include "level/geometry_scan.h"
#include "level/inf_scan.h"
#include "level/level_stats.h"
#include "level/object_scan.h"
#include "level/scan_driver.h"
#include "synthetic_level.h"

namespace gob {
namespace {

constexpr std::uint64_t SmallBytes = 1ull << 20;
constexpr std::uint64_t BigBytes = 64ull << 20;

struct Fixture {
    bench::BenchDir dir;
    std::string bigPath = bench::writeLevelArchive(dir, "BIG.GOB", BigBytes);
    std::string smallPath = bench::writeLevelArchive(dir, "SMALL.GOB", SmallBytes);
    Archive big;
    Archive small;
    LevelCatalogue catalogue;

    Fixture() {
        if (auto loaded = loadDirectory(bigPath)) big = std::move(*loaded);
        if (auto loaded = loadDirectory(smallPath)) small = std::move(*loaded);
        catalogue.levelNames = {"LEVEL"};
        catalogue.levelTitles = {""};
        catalogue.levelOrder = {1};
    }
    bool ready() const { return big.memberCount == 3 && small.memberCount == 3; }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// A fresh record each time, so every scan reads the geometry body.
std::int32_t fullScan(const Fixture& f, const Archive& archive, std::string_view path,
                      PassThreads threads = PassThreads::One) {
    LevelStats stats;
    NullProgress progress;
    LevelSource source{path, archive, f.catalogue};
    stats.currentLevel = 1;
    scanLevel(stats, source, 1, false, progress, threads);
    return stats.multiLogicCount + stats.levelGeometry[0].walls + stats.infKeywordCounts[11];
}

void BM_ScanLevel(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(fullScan(f, f.big, f.bigPath));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * BigBytes));
}
BENCHMARK(BM_ScanLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with the passes on three threads, and as the programs run it: the object and INF
// members cut into parts counted on every CPU free (no goal: it depends on the cores free).
void scanOnThreads(benchmark::State& state, PassThreads threads) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(fullScan(f, f.big, f.bigPath, threads));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * BigBytes));
}

void BM_ScanLevelThreeThreads(benchmark::State& state) {
    scanOnThreads(state, PassThreads::Three);
}
BENCHMARK(BM_ScanLevelThreeThreads)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanLevelInParts(benchmark::State& state) {
    scanOnThreads(state, PassThreads::BySize);
}
BENCHMARK(BM_ScanLevelInParts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GeometryPass(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) {
        LevelStats stats;
        stats.ensureLevelRows(1);
        NullProgress progress;
        runGeometryPass(stats, {f.bigPath, f.big, f.catalogue}, 1, false, progress);
        benchmark::DoNotOptimize(stats.levelGeometry[0].walls);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_GeometryPass)->Unit(benchmark::kMillisecond)->Iterations(5);

// The other two passes alone, for information.
void BM_ObjectPass(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) {
        LevelStats stats;
        NullProgress progress;
        runObjectPass(stats, {f.bigPath, f.big, f.catalogue}, 1, progress);
        benchmark::DoNotOptimize(stats.multiLogicCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_ObjectPass)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InfPass(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) {
        LevelStats stats;
        NullProgress progress;
        runInfPass(stats, {f.bigPath, f.big, f.catalogue}, 1, progress);
        benchmark::DoNotOptimize(stats.infKeywordCounts[11]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_InfPass)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: one pread per 16 KB of each member, memchr counting line feeds.
std::int64_t countLineFeeds(const Fixture& f, std::size_t members) {
    const int fd = ::open(f.bigPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t feeds = 0;
    for (std::size_t m = 1; m <= members; ++m) {
        const MemberEntry& member = f.big.row(static_cast<std::int32_t>(m));
        feeds += bench::countLineFeeds(fd, static_cast<std::uint64_t>(member.offset), BigBytes);
    }
    ::close(fd);
    return feeds;
}

void BM_BaselineLevel(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(countLineFeeds(f, 3));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * BigBytes));
}
BENCHMARK(BM_BaselineLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BaselineGeometry(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(countLineFeeds(f, 1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_BaselineGeometry)->Unit(benchmark::kMillisecond)->Iterations(5);

// The two goals' ratios once more from pairs run in turn, the order swapped every other pair,
// as the median of the pairs' ratios: the machine's speed drifts during a run (other work,
// clocks), and then a drift falls on both sides of a pair alike.
template <class Measured, class Baseline>
double pairedRatio(Measured measured, Baseline baseline) {
    constexpr int Pairs = 9;
    const auto seconds = [](auto& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (int i = 0; i < Pairs; ++i) {
        double first = 0;
        double second = 0;
        if (i % 2 == 0) {
            first = seconds(measured);
            second = seconds(baseline);
        } else {
            second = seconds(baseline);
            first = seconds(measured);
        }
        ratios.push_back(first / second);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[Pairs / 2];
}

void printPairedRatios() {
    Fixture& f = fixture();
    if (!f.ready()) return;
    bench::printRatio("level_scan one thread/baseline, median of 9 pairs in turn",
                      pairedRatio([&] { benchmark::DoNotOptimize(fullScan(f, f.big, f.bigPath)); },
                                  [&] { benchmark::DoNotOptimize(countLineFeeds(f, 3)); }),
                      2.3);
    bench::printRatio(
        "geometry_pass/baseline, median of 9 pairs in turn",
        pairedRatio(
            [&] {
                LevelStats stats;
                stats.ensureLevelRows(1);
                NullProgress progress;
                runGeometryPass(stats, {f.bigPath, f.big, f.catalogue}, 1, false, progress);
                benchmark::DoNotOptimize(stats.levelGeometry[0].walls);
            },
            [&] { benchmark::DoNotOptimize(countLineFeeds(f, 1)); }),
        1.8);
}

std::int64_t peakGrowthKib(const Fixture& f, const Archive& archive, std::string_view path) {
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    benchmark::DoNotOptimize(fullScan(f, archive, path, PassThreads::BySize));
    return bench::peakRssKib() - before;
}

// An archive of one level whose ".LEV" is `bytes` long: one line, or lines of 80 bytes.
constexpr std::uint64_t LineTestBytes = 200ull << 20;
std::string writeLineArchive(const bench::BenchDir& dir, std::string_view name, bool oneLine) {
    constexpr std::uint32_t HeaderBytes = 8;
    std::string fileHeader = "GOB\n";
    bench::synthetic::putLe32(fileHeader, static_cast<std::uint32_t>(HeaderBytes + LineTestBytes));
    std::string directory;
    bench::synthetic::putLe32(directory, 1);
    bench::synthetic::putLe32(directory, HeaderBytes);
    bench::synthetic::putLe32(directory, static_cast<std::uint32_t>(LineTestBytes));
    std::string field = "LEVEL.LEV";
    field.resize(13, '\0');
    directory += field;
    const std::uint64_t total = HeaderBytes + LineTestBytes + directory.size();
    std::uint64_t at = 0;
    return dir.writeStreamed(name, total, [&](std::string& piece) {
        for (char& c : piece) {
            if (at < HeaderBytes) {
                c = fileHeader[at];
            } else if (at >= HeaderBytes + LineTestBytes) {
                c = directory[at - HeaderBytes - LineTestBytes];
            } else {
                const std::uint64_t i = at - HeaderBytes;
                c = !oneLine && i % 80 == 79 ? '\n' : "WALLS 4 "[i % 8];
            }
            ++at;
        }
    });
}

void printPeakMemory() {
    Fixture& f = fixture();
    if (!f.ready()) return;
    // One scan of each first, so neither measured scan pays the first allocations of the
    // threads it runs on.
    benchmark::DoNotOptimize(fullScan(f, f.small, f.smallPath, PassThreads::BySize));
    benchmark::DoNotOptimize(fullScan(f, f.big, f.bigPath, PassThreads::BySize));
    const std::int64_t small = peakGrowthKib(f, f.small, f.smallPath);
    const std::int64_t big = peakGrowthKib(f, f.big, f.bigPath);
    std::printf(
        "peak memory growth while scanning: 1 MB members %lld KiB, 64 MB members %lld KiB\n",
        static_cast<long long>(small), static_cast<long long>(big));
    const double ratio = static_cast<double>(big + 64) / static_cast<double>(small + 64);
    bench::printRatio("level_scan peak 64 MB/1 MB", ratio, 1.5);

    // The longest line does not set the memory: a 200 MB ".LEV" of one line against one of
    // 80-byte lines.
    std::int64_t growth[2] = {0, 0};
    for (const bool oneLine : {false, true}) {
        bench::BenchDir dir;
        const std::string path = writeLineArchive(dir, "LINES.GOB", oneLine);
        auto loaded = loadDirectory(path);
        if (!loaded) return;
        growth[oneLine] = peakGrowthKib(f, *loaded, path);
    }
    std::printf(
        "peak memory growth while scanning a 200 MB member: 80-byte lines %lld KiB, one line "
        "%lld KiB\n",
        static_cast<long long>(growth[0]), static_cast<long long>(growth[1]));
    std::printf("difference level_scan peak one line - 80-byte lines: %lld KiB (goal <= 4096)\n",
                static_cast<long long>(growth[1] - growth[0]));
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status =
        gob::bench::runBenchmarks(argc, argv,
                                  {{"level_scan one thread/baseline", "BM_ScanLevel/iterations:5",
                                    "BM_BaselineLevel/iterations:5", 2.3},
                                   {"geometry_pass/baseline", "BM_GeometryPass/iterations:5",
                                    "BM_BaselineGeometry/iterations:5", 1.8}});
    if (status == 0) gob::printPairedRatios();
    if (status == 0) gob::printPeakMemory();
    return status;
}
