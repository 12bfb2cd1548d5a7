// The search over a large text member that holds no match, against the member line reader
// alone and against memchr over the same bytes. Peak memory must not grow with the member.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "archive/member_reader.h"
#include "bench_support.h"
#include "ui/console.h"
#include "screens/search_screen.h"

namespace gob {
namespace {

constexpr std::uint64_t MemberBytes = 64ull << 20;

// One archive with one text member of MemberBytes: lines of 72 letters in alphabetical
// runs, so the search text below never occurs. Built in memory once; that memory is gone
// before anything is measured.
struct Fixture : bench::ArchiveFixture {
    Fixture() : ArchiveFixture({{"BIG.TXT", bench::makeLines(MemberBytes, 72)}}) {}
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_SearchNoMatch(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        ScriptedConsole console;
        const SearchOutcome outcome = searchMemberText(console, f.path, f.archive, 1, "zyx");
        if (outcome.matchCount != 0) return state.SkipWithError("the fixture holds a match");
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_SearchNoMatch)->Unit(benchmark::kMillisecond);

// The baseline: every line of the member through the line reader, nothing else.
void BM_LineReader(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    for (auto _ : state) {
        MemberReader reader;
        reader.openRow(f.path, f.archive, 1);
        std::string_view line;
        std::size_t bytes = 0;
        while (reader.nextLine(line)) bytes += line.size();
        reader.closeMember();
        benchmark::DoNotOptimize(bytes);
    }
    bench::reportPeak(state, before, MemberBytes);
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond);

// The plain baseline: the member's bytes read 16 KB at a time, memchr counting line feeds.
void BM_Memchr(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != 1) return state.SkipWithError("fixture archive not readable");
    const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return state.SkipWithError("fixture archive not readable");
    const MemberEntry& m = f.archive.row(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::countLineFeeds(fd, static_cast<std::uint64_t>(m.offset),
                                                       static_cast<std::uint64_t>(m.size)));
    }
    ::close(fd);
}
BENCHMARK(BM_Memchr)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    return gob::bench::runBenchmarks(
        argc, argv,
        {{"search without matches / line reader", "BM_SearchNoMatch", "BM_LineReader", 2.0},
         {"search without matches / memchr", "BM_SearchNoMatch", "BM_Memchr", 3.0}});
}
