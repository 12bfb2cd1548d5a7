/*
 * Measures memory through /proc and time through Google Benchmark or steady_clock, writes fixture
 * files, and turns the figures into printed ratios. A benchmark program enters through
 * runBenchmarks, whose reporter collects seconds by name as the console report passes through it;
 * the goals are looked up in that map afterwards. Memory figures need a fixed order: reset the
 * peak, read the current size, do the work, read the peak. The paired timing path bypasses Google
 * Benchmark and runs two callables alternately.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace gob::bench {
namespace {

// Reads a "Name:   1234 kB" line of /proc/self/status; -1 when absent.
std::int64_t statusFieldKib(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field is passed with its colon, so a longer name that shares the prefix cannot
        // match.
        if (line.compare(0, field.size(), field) != 0) continue;
        // strtoll skips the padding and stops at the unit: "VmRSS:   5120 kB" gives 5120.
        return std::strtoll(line.c_str() + field.size(), nullptr, 10);
    }
    return -1;
}

// Keeps the per-iteration real time of every plain run, and shows the console report.
class CapturingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            // Aggregates such as the mean of repetitions are left out, and zero iterations would
            // divide by zero below.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // The accumulated time is in seconds whatever unit the benchmark displays: 2 s over
            // 400 iterations stores 0.005. Repetitions share a name, so the last one reported
            // stays.
            seconds_[run.benchmark_name()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(reports);
    }
    const std::map<std::string, double>& seconds() const { return seconds_; }

  private:
    std::map<std::string, double> seconds_;
};

// Waits until the file's bytes are on the disk. A run timed while the kernel still writes a
// fresh fixture back competes with that writeback, and the run that comes first pays most.
void settle(const std::string& path) {
    // A read-only descriptor is enough for fsync on Linux. Failing to open only skips the wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::int64_t peakRssKib() {
    std::int64_t hwm = statusFieldKib("VmHWM:");
    if (hwm >= 0) return hwm;
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

std::int64_t currentRssKib() {
    std::int64_t rss = statusFieldKib("VmRSS:");
    return rss < 0 ? 0 : rss;
}

bool resetPeakRss() {
    // Writing 5 to clear_refs sets the peak resident size back to the current one.
    std::ofstream clear("/proc/self/clear_refs");
    if (!clear) return false;
    clear << "5";
    // The buffered byte reaches the kernel only here, so a refused write shows in the stream state
    // tested next.
    clear.flush();
    return static_cast<bool>(clear);
}

BenchDir::BenchDir() {
    // mkdtemp replaces the X's in place, hence a writable string; on failure the current directory
    // serves instead.
    std::string pattern = (std::filesystem::temp_directory_path() / "gobbench-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string(".");
}

BenchDir::~BenchDir() {
    // The fallback directory was not created here, and removing it would delete the user's working
    // directory.
    if (path_ == ".") return;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string BenchDir::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::string BenchDir::write(std::string_view name, std::string_view bytes) const {
    std::string target = file(name);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target;
}

std::string BenchDir::writeStreamed(std::string_view name, std::uint64_t totalBytes,
                                    const std::function<void(std::string& piece)>& fill) const {
    constexpr std::uint64_t PieceSize = 1 << 20;
    std::string target = file(name);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::string piece;
    for (std::uint64_t written = 0; written < totalBytes;) {
        // The last piece is cut to what remains: 2.5 MiB goes out as 1, 1 and 0.5 MiB. Each round
        // starts from zeros, so nothing of the previous piece is left.
        piece.assign(static_cast<std::size_t>(std::min(PieceSize, totalBytes - written)), '\0');
        fill(piece);
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        // Progress follows the size that fill leaves behind, so fill must overwrite the piece
        // without resizing it.
        written += piece.size();
    }
    // Closing hands the stream's own buffer to the kernel; an fsync before that would miss those
    // bytes.
    out.close();
    settle(target);
    return target;
}

std::string makeLines(std::uint64_t totalBytes, std::uint32_t lineLength) {
    std::string text;
    text.reserve(static_cast<std::size_t>(totalBytes));
    // Zero would be a modulo by zero; a length of 1 yields nothing but line feeds.
    if (lineLength == 0) lineLength = 1;
    for (std::uint64_t i = 0; i < totalBytes; ++i) {
        std::uint64_t column = i % lineLength;
        // With lineLength 4, ten bytes come out as ABC, feed, ABC, feed, AB. Letters start again
        // at A after 26 columns.
        text.push_back(column + 1 == lineLength ? '\n' : static_cast<char>('A' + column % 26));
    }
    return text;
}

void printRatio(std::string_view label, double ratio, double goal) {
    std::printf("ratio %.*s: %.2f (goal <= %.1f)\n", static_cast<int>(label.size()), label.data(),
                ratio, goal);
    std::fflush(stdout);
}

void printPeakRatio(std::string_view label, std::string_view doing, std::int64_t sizeKib,
                    const std::function<void()>& work, double goal) {
    resetPeakRss();
    const std::int64_t before = currentRssKib();
    work();
    // From 50,000 KiB before to a peak of 120,000 the growth is 70,000; against a sizeKib of
    // 100,000 the ratio is 0.70. sizeKib must not be zero.
    const std::int64_t peak = peakRssKib() - before;
    std::printf("peak memory growth while %.*s: %lld KiB; the three members: %lld KiB\n",
                static_cast<int>(doing.size()), doing.data(), static_cast<long long>(peak),
                static_cast<long long>(sizeKib));
    printRatio(label, static_cast<double>(peak) / static_cast<double>(sizeKib), goal);
}

int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask is used because it can hold fewer CPUs than the machine has; a failed
    // query counts as one.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

int pairCount(int fallback) {
    const char* text = std::getenv("PAIRS");
    // atoi gives 0 for text that is no number, so unset, "abc", "0" and "-3" all end in the
    // fallback.
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

PairedRatio pairedRatio(const std::function<void()>& measured, const std::function<void()>& baseline,
                        int pairs) {
    const auto seconds = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios, first, second;
    // At least one pair runs, so the median and the minimum and maximum below never see an empty
    // vector.
    for (int i = 0; i < std::max(pairs, 1); ++i) {
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = seconds(measured);
            b = seconds(baseline);
        } else {
            b = seconds(baseline);
            a = seconds(measured);
        }
        first.push_back(a);
        second.push_back(b);
        ratios.push_back(b > 0 ? a / b : 0);
    }
    // Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
    // two: 1.2, 1.3, 1.5, 1.9 gives 1.4.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    PairedRatio r;
    // The median of the ratios, not the ratio of the medians: pairs 2/1, 3/3 and 8/4 give 2, while
    // the medians of the sides are 3 and 3.
    r.median = median(ratios);
    r.low = *std::min_element(ratios.begin(), ratios.end());
    r.high = *std::max_element(ratios.begin(), ratios.end());
    r.measuredSeconds = median(first);
    r.baselineSeconds = median(second);
    return r;
}

void printPairedRatio(std::string_view label, const PairedRatio& ratio, double goal,
                      int cpusAssumed) {
    const int cpus = usableCpus();
    std::printf("ratio %.*s: %.2f (goal <= %.1f), pairs %.2f-%.2f, %.1f ms/%.1f ms",
                static_cast<int>(label.size()), label.data(), ratio.median, goal, ratio.low,
                ratio.high, ratio.measuredSeconds * 1000, ratio.baselineSeconds * 1000);
    // Too few CPUs withholds only the verdict. Otherwise the median decides, and one equal to the
    // goal counts as met.
    if (cpus < cpusAssumed)
        std::printf("; not judged: %d CPUs, the goal assumes %d\n", cpus, cpusAssumed);
    else
        std::printf("; %s\n", ratio.median <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

int runBenchmarks(int argc, char** argv, const std::vector<RatioGoal>& goals) {
    // Initialize takes its own flags out of argv, so whatever is left is unrecognized and ends the
    // program with 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const RatioGoal& goal : goals) {
        auto measured = reporter.seconds().find(goal.measured);
        auto baseline = reporter.seconds().find(goal.baseline);
        // A command-line filter can leave out either side; that goal then prints no line.
        if (measured == reporter.seconds().end() || baseline == reporter.seconds().end()) continue;
        if (baseline->second <= 0) continue;
        printRatio(goal.label, measured->second / baseline->second, goal.goal);
    }
    // A ratio above its goal does not change the exit status.
    return 0;
}

std::int64_t countLineFeeds(int fd, std::uint64_t offset, std::uint64_t size) {
    constexpr std::size_t ChunkBytes = 16384;
    std::vector<char> buffer(ChunkBytes);
    std::int64_t feeds = 0;
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, size - done));
        // pread takes an explicit position and leaves the descriptor's own offset alone. 20,000
        // bytes take reads of 16,384 and 3,616.
        const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset + done));
        // End of file or an error ends the scan, and the feeds counted so far are returned.
        if (got <= 0) break;
        const char* at = buffer.data();
        const char* end = at + got;
        // Each search resumes just past the last feed; when that was the final byte, the length is
        // 0 and memchr returns null.
        while (const void* feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++feeds;
            at = static_cast<const char*>(feed) + 1;
        }
        // Advancing by the bytes received, not those asked for, lets a short read continue without
        // a gap.
        done += static_cast<std::uint64_t>(got);
    }
    return feeds;
}

}  // namespace gob::bench
