// Decoding compressed BMs (RLE, RLE0) against decoding an uncompressed BM of the same pixels
// (goal: at most 2x), and the peak memory of a decode against the decoded picture's size.
// The pixels are those of a texture: runs of one colour, stretches of noise, see-through gaps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "assets/bitmap.h"
#include "bench_support.h"
#include "encoders/bitmap_encoder.h"

namespace gob {
namespace {

constexpr std::uint32_t Side = 1024;

assets::Picture texturePixels(std::uint32_t side) {
    assets::Picture p;
    p.width = p.height = side;
    p.pixels.resize(std::size_t{side} * side);
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u, state >> 8; };
    for (std::uint32_t x = 0; x < side; ++x) {
        for (std::uint32_t y = 0; y < side;) {
            const std::uint32_t length = std::min<std::uint32_t>(1 + next() % 40, side - y);
            const std::uint32_t kind = next() % 8;
            const std::uint8_t value = kind == 0 ? 0 : static_cast<std::uint8_t>(16 + next() % 200);
            for (std::uint32_t i = 0; i < length; ++i, ++y)
                p.pixels[std::size_t{y} * side + x] =
                    kind < 4 ? value : static_cast<std::uint8_t>(1 + next() % 255);
        }
    }
    return p;
}

struct Fixture {
    std::string plain, rle, rle0;
    Fixture() {
        const assets::Picture p = texturePixels(Side);
        plain = encoders::encodeBitmap(p, assets::BmCompression::None, encoders::BmTransparent);
        rle = encoders::encodeBitmap(p, assets::BmCompression::Rle, encoders::BmTransparent);
        rle0 = encoders::encodeBitmap(p, assets::BmCompression::Rle0, encoders::BmTransparent);
    }
};

const Fixture& fixture() {
    static const Fixture instance;
    return instance;
}

std::span<const std::uint8_t> span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

void decode(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        Result<assets::Bitmap> bm = assets::decodeBitmap(span(bytes));
        if (!bm) return state.SkipWithError(bm.error().message.c_str());
        benchmark::DoNotOptimize(bm->frames.front().picture.pixels.data());
    }
    state.counters["member_KiB"] = static_cast<double>(bytes.size()) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Side * Side);
}

void BM_DecodePlain(benchmark::State& state) {
    decode(state, fixture().plain);
}
void BM_DecodeRle(benchmark::State& state) {
    decode(state, fixture().rle);
}
void BM_DecodeRle0(benchmark::State& state) {
    decode(state, fixture().rle0);
}
BENCHMARK(BM_DecodePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeRle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeRle0)->Unit(benchmark::kMicrosecond);

// One decode of the largest picture the caps allow, RLE0-coded in a few bytes a column (all
// see-through): the decoder's peak growth against the picture it returns.
void printDecodePeak() {
    constexpr std::uint32_t Big = 4096;
    assets::Picture p;
    p.width = p.height = Big;
    p.pixels.assign(std::size_t{Big} * Big, 0);  // all skips: 33 code bytes a column
    const std::string bytes =
        encoders::encodeBitmap(p, assets::BmCompression::Rle0, encoders::BmTransparent);
    p = {};
    const std::int64_t pictureKib = std::int64_t{Big} * Big / 1024;
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    {
        Result<assets::Bitmap> bm = assets::decodeBitmap(span(bytes));
        benchmark::DoNotOptimize(bm.ok());
    }
    const std::int64_t peak = bench::peakRssKib() - before;
    std::printf(
        "peak memory growth while decoding a 4096 x 4096 RLE0 BM of %zu KiB: %lld KiB; "
        "the decoded picture: %lld KiB\n",
        bytes.size() / 1024, static_cast<long long>(peak), static_cast<long long>(pictureKib));
    bench::printRatio("decode peak/decoded picture", static_cast<double>(peak) / pictureKib, 1.1);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    const int status = gob::bench::runBenchmarks(
        argc, argv,
        {{"RLE decode/uncompressed decode", "BM_DecodeRle", "BM_DecodePlain", 2.0},
         {"RLE0 decode/uncompressed decode", "BM_DecodeRle0", "BM_DecodePlain", 2.0}});
    gob::printDecodePeak();
    return status;
}
