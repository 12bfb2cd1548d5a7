// export of 10,000 generated 64 x 64 textures, against writing the same decoded pixels with
// libspng alone: the same indexed PNG with the same palette, each file made durable with
// fsync as export makes its files before they take their names. Both write over the files of
// their previous run (export with --force), as a modder exporting again does; export puts a
// complete new file in the old one's place, the baseline truncates and rewrites it. Then the
// peak memory of exporting the largest member there may be, against its size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <spng.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "assets/bitmap.h"
#include "assets/palette.h"
#include "bench_support.h"
#include "encoders/bitmap_encoder.h"
#include "encoders/palette_encoder.h"
#include "report/report.h"

namespace gob {
namespace {

constexpr int TextureCount = 10000;
constexpr std::uint32_t Side = 64;

std::array<assets::Rgb, 256> benchColours() {
    std::array<assets::Rgb, 256> c{};
    for (int i = 0; i < 256; ++i)
        c[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>((i * 3) % 64),
                                          static_cast<std::uint8_t>(63 - i / 4)};
    return c;
}

// A texture that compresses as real ones do: a few tones, some noise, a pattern per texture.
assets::Picture texture(int n) {
    assets::Picture p;
    p.width = Side;
    p.height = Side;
    std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t y = 0; y < Side; ++y) {
        for (std::uint32_t x = 0; x < Side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t tone = ((x / 8 + y / 8 + static_cast<std::uint32_t>(n)) % 4) * 16;
            p.pixels.push_back(static_cast<std::uint8_t>(32 + tone + (seed >> 29)));
        }
    }
    return p;
}

std::string textureName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "T%05d.BM", n);
    return name;
}

struct Fixture : bench::ArchiveFixture {
    std::vector<assets::Picture> decoded;  // the same pixels, for the baseline
    Fixture() : ArchiveFixture(members()) {
        for (int n = 0; n < TextureCount; ++n) decoded.push_back(texture(n));
    }
    static std::vector<GobMemberSource> members() {
        std::vector<GobMemberSource> m;
        m.push_back({"BENCH.PAL", encoders::encodePalette(benchColours())});
        for (int n = 0; n < TextureCount; ++n)
            m.push_back({textureName(n), encoders::encodeBitmap(texture(n), assets::BmCompression::None, encoders::BmOpaque)});
        return m;
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int exportArchive(const std::string& archive, const std::string& folder, const std::vector<std::string>& members = {}) {
    NullBuffer nothing;
    std::ostream out(&nothing), err(&nothing);
    std::vector<std::string> args = {"gobreport", "export", archive, "-d", folder, "--palette", "BENCH.PAL", "--force"};
    args.insert(args.end(), members.begin(), members.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return runReport(static_cast<int>(argv.size()), argv.data(), out, err, false);
}

void BM_Export(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.archive.memberCount != TextureCount + 1) return state.SkipWithError("fixture archive not readable");
    const std::string folder = f.dir.file("export");
    for (auto _ : state) {
        if (exportArchive(f.path, folder) != 0) return state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * TextureCount);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

struct FileSink {
    int fd;
    bool ok = true;
};
int toFile(spng_ctx*, void* user, void* data, std::size_t length) {
    auto* sink = static_cast<FileSink*>(user);
    sink->ok = sink->ok && ::write(sink->fd, data, length) == static_cast<ssize_t>(length);
    return sink->ok ? 0 : SPNG_IO_ERROR;
}

void BM_SpngAlone(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string folder = f.dir.file("spng");
    assets::Palette palette;
    palette.colours = benchColours();
    const auto colours = palette.scaled();
    spng_plte plte{};
    plte.n_entries = 256;
    for (std::size_t i = 0; i < 256; ++i) plte.entries[i] = {colours[i].r, colours[i].g, colours[i].b, 255};
    ::mkdir(folder.c_str(), 0777);
    for (auto _ : state) {
        for (int n = 0; n < TextureCount; ++n) {
            const std::string path = folder + "/" + textureName(n) + ".png";
            FileSink sink{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
            spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
            spng_set_png_stream(ctx, &toFile, &sink);
            spng_ihdr ihdr{};
            ihdr.width = Side;
            ihdr.height = Side;
            ihdr.bit_depth = 8;
            ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
            spng_set_ihdr(ctx, &ihdr);
            spng_set_plte(ctx, &plte);
            const std::vector<std::uint8_t>& pixels = f.decoded[static_cast<std::size_t>(n)].pixels;
            const int e = spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
            spng_ctx_free(ctx);
            ::fsync(sink.fd);
            ::close(sink.fd);
            if (e != 0 || !sink.ok) return state.SkipWithError("libspng failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * TextureCount);
}
BENCHMARK(BM_SpngAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// Exporting one 2048 x 2048 texture (4 MiB), the largest picture of any mod by far.
void printLargestMemberPeak() {
    bench::BenchDir dir;
    const std::string bm = encoders::encodeBitmap(
        [] {
            assets::Picture p;
            p.width = p.height = 2048;
            p.pixels.resize(2048 * 2048);
            for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 2048) % 251);
            return p;
        }(),
        assets::BmCompression::None, encoders::BmOpaque);
    const std::string path = dir.file("BIG.GOB");
    if (!writeGobFile(path, {{"BENCH.PAL", encoders::encodePalette(benchColours())}, {"HUGE.BM", bm}})) return;
    const std::string folder = dir.file("out");
    exportArchive(path, folder, {"BENCH.PAL"});  // libraries loaded and warmed up first
    std::filesystem::remove_all(folder);
    // The heap the fixture was built in goes back to the system, so that the export's own
    // allocations show in the resident size rather than reusing it.
    ::malloc_trim(0);
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    if (exportArchive(path, folder, {"HUGE.BM"}) != 0) std::printf("export of HUGE.BM failed\n");
    const std::int64_t peak = bench::peakRssKib() - before;
    const std::int64_t sizeKib = static_cast<std::int64_t>(bm.size() / 1024);
    std::printf("peak memory growth while exporting HUGE.BM: %lld KiB; the member: %lld KiB\n",
                static_cast<long long>(peak), static_cast<long long>(sizeKib));
    bench::printRatio("export peak memory/largest member", static_cast<double>(peak) / static_cast<double>(sizeKib), 4.0);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    // First, while the heap holds nothing the benchmarks freed.
    gob::printLargestMemberPeak();
    return gob::bench::runBenchmarks(
        argc, argv,
        {{"export / libspng alone, 10,000 textures", "BM_Export/iterations:3", "BM_SpngAlone/iterations:3", 1.3}});
}
