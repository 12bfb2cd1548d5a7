// Loading a directory of 100,000 members with its tallies made in the same pass, against
// reading the same directory bytes raw with one open, one pread and one close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "archive/tallies.h"
#include "bench_support.h"

namespace gob {
namespace {

constexpr std::int32_t MemberTotal = 100000;
constexpr std::size_t EntrySize = 21;

// An archive of MemberTotal small members with names of every tallied kind.
struct Fixture {
    bench::BenchDir dir;
    std::string path = dir.file("MANY.GOB");
    std::int64_t directoryOffset = 0;
    std::size_t directoryBytes = 0;

    Fixture() {
        constexpr const char* Extensions[] = {"BM", "WAX", "3DO", "VOC", "LEV", "O", "INF", "TXT"};
        std::vector<GobMemberSource> members;
        members.reserve(MemberTotal);
        std::size_t dataBytes = 0;
        for (std::int32_t i = 0; i < MemberTotal; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "M%06d.%s", i, Extensions[i % 8]);
            members.push_back({name, std::string(static_cast<std::size_t>(i % 3), 'x')});
            dataBytes += members.back().bytes.size();
        }
        if (!writeGobFile(path, members)) path.clear();
        directoryOffset = static_cast<std::int64_t>(8 + dataBytes);
        directoryBytes = 4 + EntrySize * MemberTotal;
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_LoadAndTallyDirectory(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        ArchiveTallies tallies;
        Result<Archive, DirectoryError> archive = loadDirectory(f.path, tallies);
        if (!archive) return state.SkipWithError(archive.error().detail.c_str());
        benchmark::DoNotOptimize(tallies);
    }
}
BENCHMARK(BM_LoadAndTallyDirectory)->Unit(benchmark::kMicrosecond);

// The baseline: the directory's bytes read raw into a buffer, nothing decoded.
void BM_ReadDirectoryRaw(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::unique_ptr<char[]> owned(new char[f.directoryBytes]);
        const std::span<char> bytes(owned.get(), f.directoryBytes);
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return state.SkipWithError("fixture archive not readable");
        const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), f.directoryOffset);
        ::close(fd);
        if (got != static_cast<ssize_t>(bytes.size())) return state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadDirectoryRaw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    return gob::bench::runBenchmarks(
        argc, argv,
        {{"directory/baseline", "BM_LoadAndTallyDirectory", "BM_ReadDirectoryRaw", 4.0}});
}
