/*
 * Picks candidate positions with the tables the constructor filled: a byte's class as first is
 * ANDed with its successor's class as second, and any bit left marks the position. Ask avx2()
 * before window(), as only the compiled-in wide form needs that processor support. Where it is not
 * compiled, window() picks everything.
 */
#include "level/pair_filter.h"

#include <atomic>

namespace gob {
namespace {

std::atomic<bool> wideWanted{true};

}  // namespace

void PairFilter::useWide(bool wide) {
    wideWanted = wide;
}

#if defined(GOB_PAIR_FILTER_AVX2)

namespace {

// Target-specific vectors stay inside the functions built for AVX2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

__attribute__((target("avx2"))) inline __m256i classOf(__m256i bytes, __m256i low, __m256i high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(bytes, nibble);
    // The shift works on 16-bit units, so bits of each upper byte slide into the byte below; the
    // mask clears them. It also keeps bit 7 clear, which would make the shuffle yield 0.
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, hi));
}

}  // namespace

__attribute__((target("avx2"))) std::uint64_t PairFilter::window(const unsigned char* p) const {
    const __m256i firstLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first_.low.data()));
    const __m256i firstHigh =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first_.high.data()));
    const __m256i secondLow =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second_.low.data()));
    const __m256i secondHigh =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second_.high.data()));
    const __m256i zero = _mm256_setzero_si256();
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 64; i += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const __m256i both = _mm256_and_si256(classOf(here, firstLow, firstHigh),
                                              classOf(next, secondLow, secondHigh));
        const auto none =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(both, zero)));
        // A set bit in none means no shared bucket, hence the complement. It is taken in 32 bits,
        // so widening adds no set bits above the block's own 32.
        mask |= std::uint64_t{~none} << i;
    }
    return mask;
}

#pragma GCC diagnostic pop

bool PairFilter::avx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present && wideWanted;
}

#else

std::uint64_t PairFilter::window(const unsigned char*) const {
    return ~std::uint64_t{0};
}

bool PairFilter::avx2() {
    return false;
}

#endif

}  // namespace gob
