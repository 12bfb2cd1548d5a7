// Helpers shared by every benchmark: peak memory, large temporary fixture files, and the
// ratio lines that compare a measured benchmark with its baseline from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_directory.h"
#include "archive/gob_writer.h"

namespace gob::bench {

// Peak resident set size of this process in KiB: VmHWM from /proc/self/status, or
// getrusage's ru_maxrss where that is not available.
std::int64_t peakRssKib();

// Current resident set size in KiB (VmRSS), or 0 when it cannot be read.
std::int64_t currentRssKib();

// Resets the kernel's peak mark to the current size, so the next peakRssKib() covers only
// what follows. Returns false when the kernel does not allow it (the peak then stays).
bool resetPeakRss();

// A private temporary folder for fixture files, removed with its contents on destruction.
class BenchDir {
  public:
    BenchDir();
    ~BenchDir();
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

    // Writes `bytes` to the named file and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

    // Writes a file of `totalBytes` produced by `fill`, which is called repeatedly with a
    // buffer to fill completely; the file is built in pieces, never whole in memory.
    std::string writeStreamed(std::string_view name, std::uint64_t totalBytes,
                              const std::function<void(std::string& piece)>& fill) const;

  private:
    std::string path_;
};

// Text of `totalBytes` bytes made of lines of `lineLength` bytes, each ending in a line feed
// (the line feed counts toward the length); the last line may be shorter.
std::string makeLines(std::uint64_t totalBytes, std::uint32_t lineLength);

// An archive of text members built once in a private folder and loaded; the memory that
// built it is gone before anything is measured. `archive.memberCount` is 0 when it failed.
struct ArchiveFixture {
    BenchDir dir;
    std::string path = dir.file("BENCH.GOB");
    Archive archive;

    explicit ArchiveFixture(const std::vector<GobMemberSource>& members) {
        if (!writeGobFile(path, members)) return;
        if (auto loaded = loadDirectory(path)) archive = std::move(*loaded);
    }
};

// Records the peak memory growth since `beforeKib` (peak_growth_KiB) and the bytes handled
// per iteration, for the benchmarks that read one big member.
inline void reportPeak(benchmark::State& state, std::int64_t beforeKib,
                       std::uint64_t bytesPerIteration) {
    state.counters["peak_growth_KiB"] = static_cast<double>(peakRssKib() - beforeKib);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
}

// The line-reading baseline: one pread per 16 KB of the byte range at `offset` in the open
// file `fd`, memchr counting line feeds. Returns the number of line feeds.
std::int64_t countLineFeeds(int fd, std::uint64_t offset, std::uint64_t size);

// Prints "ratio <label>: 1.42 (goal <= 2.0)" on standard output.
void printRatio(std::string_view label, double ratio, double goal);

// Runs `work` once and prints its peak memory growth ("while <doing>") against `sizeKib`, the
// total size of the level members it works on, and the ratio of the two with its goal.
void printPeakRatio(std::string_view label, std::string_view doing, std::int64_t sizeKib,
                    const std::function<void()>& work, double goal);

// The CPUs this process may run on (as taskset left them).
int usableCpus();

// The median of `pairs` ratios measured/baseline, each pair timed in turn (the order swapped
// every other pair), so a drift of the machine's speed falls on both sides of a pair alike.
// `low` and `high` receive the smallest and largest ratio of the pairs: their spread says how
// noisy the machine was.
struct PairedRatio {
    double median = 0, low = 0, high = 0;
    double measuredSeconds = 0, baselineSeconds = 0;  // medians of each side
};
PairedRatio pairedRatio(const std::function<void()>& measured, const std::function<void()>& baseline,
                        int pairs);

// The number of pairs: PAIRS from the environment, or `fallback`.
int pairCount(int fallback);

// Prints "ratio <label>: 1.42 (goal <= 2.0), pairs 1.38-1.51, 120.0 ms/84.5 ms" and, when the
// process may use fewer than `cpusAssumed` CPUs, "; not judged: N CPUs, the goal assumes M"
// (the figures are printed all the same); otherwise "; met" or "; NOT met".
void printPairedRatio(std::string_view label, const PairedRatio& ratio, double goal,
                      int cpusAssumed);

// A ratio to print after the run: real time per iteration of `measured` over `baseline`
// (benchmark names as Google Benchmark reports them, e.g. "BM_Reader/65536").
struct RatioGoal {
    std::string label;
    std::string measured;
    std::string baseline;
    double goal = 0;
};

// Runs the registered benchmarks with the usual console output, then prints one ratio line
// per goal whose two benchmarks both ran. Use in place of BENCHMARK_MAIN().
int runBenchmarks(int argc, char** argv, const std::vector<RatioGoal>& goals);

}  // namespace gob::bench
