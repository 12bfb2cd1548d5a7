// The binary content test over a large text member, against a bare scan of the same bytes
// with memchr over 16 KB reads. Peak memory must not grow with the member.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/vocabulary.h"
#include "archive/binary_test.h"
#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "bench_support.h"

namespace gob {
namespace {

constexpr std::uint64_t MemberBytes = 64ull << 20;
constexpr std::uint32_t LineLength = 64;

// One archive with one text member of MemberBytes: lines of letters, no zero byte. The
// archive is built in memory once; that memory is gone before anything is measured.
struct Fixture : bench::ArchiveFixture {
    Fixture() : ArchiveFixture({{"BIG.TXT", bench::makeLines(MemberBytes, LineLength)}}) {}
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_IsBinaryMember(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        benchmark::DoNotOptimize(isBinaryMember(f.path, f.archive, 1));
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_IsBinaryMember)->Unit(benchmark::kMillisecond);

// The baseline: open, 16 KB reads of the member's bytes, memchr for a zero byte, close.
void BM_MemchrOverReads(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buffer(ReadChunkSize);
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        bool zero = false;
        const MemberEntry& member = f.archive.row(1);
        for (std::uint64_t done = 0; done < MemberBytes && !zero;) {
            const std::size_t want = std::min<std::uint64_t>(buffer.size(), MemberBytes - done);
            const ssize_t got =
                ::pread(fd, buffer.data(), want, static_cast<off_t>(member.offset + done));
            if (got <= 0) break;
            zero = std::memchr(buffer.data(), 0, static_cast<std::size_t>(got)) != nullptr;
            done += static_cast<std::uint64_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(zero);
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_MemchrOverReads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    return gob::bench::runBenchmarks(argc, argv,
                                     {{"binary test / memchr over 16 KB reads", "BM_IsBinaryMember",
                                       "BM_MemchrOverReads", 1.5}});
}
