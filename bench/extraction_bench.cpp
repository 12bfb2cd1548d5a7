// Extracting a large member, against a plain copy loop of 16 KB reads and writes over the
// same bytes. Both end with fsync: an extraction makes its copy durable before it replaces
// the target, so the ratio measures the copying, not the disk. Peak memory must not grow
// with the member.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/vocabulary.h"
#include "archive/extraction.h"
#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "bench_support.h"

namespace gob {
namespace {

constexpr std::uint64_t MemberBytes = 64ull << 20;

// One archive with one member of MemberBytes, built in memory once; that memory is gone
// before anything is measured.
struct Fixture : bench::ArchiveFixture {
    Fixture() : ArchiveFixture({{"BIG.DAT", bench::makeLines(MemberBytes, 80)}}) {}
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ExtractMember(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    const std::string target = f.dir.file("OUT.DAT");
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        auto written = extractMember(f.path, f.archive, 1, target);
        if (!written) return state.SkipWithError(written.error().message.c_str());
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_ExtractMember)->Unit(benchmark::kMillisecond);

void BM_PlainCopyLoop(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    const std::string target = f.dir.file("PLAIN.DAT");
    const MemberEntry& member = f.archive.row(1);
    std::vector<char> buffer(ReadChunkSize);
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        const int in = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        for (std::uint64_t done = 0; done < MemberBytes;) {
            const std::size_t want = std::min<std::uint64_t>(buffer.size(), MemberBytes - done);
            const ssize_t got =
                ::pread(in, buffer.data(), want, static_cast<off_t>(member.offset + done));
            if (got <= 0 || ::write(out, buffer.data(), static_cast<std::size_t>(got)) != got)
                break;
            done += static_cast<std::uint64_t>(got);
        }
        ::fsync(out);
        ::close(out);
        ::close(in);
        state.PauseTiming();
        ::unlink(target.c_str());
        state.ResumeTiming();
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_PlainCopyLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    return gob::bench::runBenchmarks(
        argc, argv,
        {{"extraction / plain 16 KB copy loop", "BM_ExtractMember", "BM_PlainCopyLoop", 1.3}});
}
