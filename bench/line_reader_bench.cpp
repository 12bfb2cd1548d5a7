// The member line reader over a 64 MB member of 40-byte lines, against one read per 16 KB
// with memchr counting line feeds; and the reader's peak memory for a 1 MB and a 64 MB
// member, which must be the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/vocabulary.h"
#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "archive/member_reader.h"
#include "bench_support.h"

namespace gob {
namespace {

constexpr std::uint64_t SmallBytes = 1ull << 20;
constexpr std::uint64_t BigBytes = 64ull << 20;
constexpr std::uint32_t LineLength = 40;

// One archive holding SMALL.TXT (1 MB) and BIG.TXT (64 MB). Built in memory once; that
// memory is released before anything is measured.
struct Fixture : bench::ArchiveFixture {
    Fixture()
        : ArchiveFixture({{"SMALL.TXT", bench::makeLines(SmallBytes, LineLength)},
                          {"BIG.TXT", bench::makeLines(BigBytes, LineLength)}}) {}
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::int64_t readAllLines(const Fixture& f, std::string_view member) {
    MemberReader reader;
    reader.openMember(f.path, f.archive, member);
    std::int64_t lines = 0;
    std::string_view line;
    while (reader.nextLine(line)) ++lines;
    reader.closeMember();
    return lines;
}

void BM_MemberReader(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 2) return state.SkipWithError("fixture archive not readable");
    for (auto _ : state) benchmark::DoNotOptimize(readAllLines(f, "BIG.TXT"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_MemberReader)->Unit(benchmark::kMillisecond);

// The baseline: open, one pread per 16 KB of the member, memchr counting line feeds, close.
void BM_CountLineFeedsRaw(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 2) return state.SkipWithError("fixture archive not readable");
    const MemberEntry& member = f.archive.row(findMember(f.archive, "BIG.TXT"));
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        const std::int64_t feeds =
            bench::countLineFeeds(fd, static_cast<std::uint64_t>(member.offset), BigBytes);
        ::close(fd);
        benchmark::DoNotOptimize(feeds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BigBytes));
}
BENCHMARK(BM_CountLineFeedsRaw)->Unit(benchmark::kMillisecond);

// Growth of the peak resident size over a whole read of the member.
std::int64_t peakGrowthKib(const Fixture& f, std::string_view member) {
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    benchmark::DoNotOptimize(readAllLines(f, member));
    return bench::peakRssKib() - before;
}

void printPeakMemory() {
    Fixture& f = fixture();
    if (f.archive.memberCount != 2) return;
    const std::int64_t small = peakGrowthKib(f, "SMALL.TXT");
    const std::int64_t big = peakGrowthKib(f, "BIG.TXT");
    std::printf("peak memory growth while reading: 1 MB member %lld KiB, 64 MB member %lld KiB\n",
                static_cast<long long>(small), static_cast<long long>(big));
    // Both stay within one chunk and one line plus noise; a few pages either way is not growth.
    const double ratio = static_cast<double>(big + 64) / static_cast<double>(small + 64);
    bench::printRatio("line_reader peak 64 MB/1 MB", ratio, 1.5);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status = gob::bench::runBenchmarks(
        argc, argv, {{"line_reader/baseline", "BM_MemberReader", "BM_CountLineFeedsRaw", 2.0}});
    if (status == 0) gob::printPeakMemory();
    return status;
}
