/*
 * Marks, 64 positions at a time, where a keyword may begin or its colon may follow, and where the
 * line feeds are. Nibble tables turn the bytes at three offsets from each position into sets of
 * buckets, and a position stays picked while the three sets share one. A pick is only a candidate,
 * which keywordsAt must confirm. Callers ask avx2() first, as the vector code needs that
 * instruction set.
 */
#include "level/accel/keyword_filter.h"

#include "base/simd.h"

namespace gob {

#if GOB_AVX2

namespace {

// Target-specific vectors stay inside the functions built for AVX2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

__attribute__((target("avx2"))) inline __m256i classOf(const unsigned char* p, __m256i low,
                                                       __m256i high) {
    // A byte's buckets are those that both its nibbles allow, so a bucket holding "A" (0x41) and
    // "R" (0x52) at one offset also lets "B" (0x42) and "Q" (0x51) through.
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(bytes, nibble);
    // The shift works on 16-bit units and brings in bits of the neighbouring byte; the mask clears
    // them, leaving an index of 0 to 15.
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, hi));
}

__attribute__((target("avx2"))) inline __m256i load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

__attribute__((target("avx2"))) void KeywordFilter::candidates(const unsigned char* p,
                                                               std::size_t count,
                                                               std::uint64_t* picked,
                                                               std::uint64_t* feeds) const {
    const bool lowOnly = lastByLowNibble_;  // the same for every window: well predicted
    __m256i low[Offsets];
    __m256i high[Offsets];
    for (std::size_t o = 0; o < Offsets; ++o) {
        low[o] = load32(classes_[o].low.data());
        high[o] = load32(classes_[o].high.data());
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i feed = _mm256_set1_epi8('\n');
    for (std::size_t k = 0; k < count; ++k, p += 64) {
        std::uint64_t mask = 0;
        std::uint64_t feedMask = 0;
        for (std::size_t i = 0; i < 64; i += 32) {
            __m256i both = classOf(p + i + offsets_[0], low[0], high[0]);
            for (std::size_t o = 1; o + 1 < Offsets; ++o)
                both = _mm256_and_si256(both, classOf(p + i + offsets_[o], low[o], high[o]));
            constexpr std::size_t Last = Offsets - 1;
            if (lowOnly) {
                const __m256i bytes = load32(p + i + offsets_[Last]);
                const __m256i lo = _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
                both = _mm256_and_si256(both, _mm256_shuffle_epi8(low[Last], lo));
            } else {
                both =
                    _mm256_and_si256(both, classOf(p + i + offsets_[Last], low[Last], high[Last]));
            }
            // A set bit here means no shared bucket. The inversion below stays within 32 bits, so
            // the first half leaves the upper 32 bits of the mask clear for the second.
            const auto none =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(both, zero)));
            mask |= std::uint64_t{~none} << i;
            const auto feedsHere = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(load32(p + i), feed)));
            feedMask |= std::uint64_t{feedsHere} << i;
        }
        picked[k] = mask;
        feeds[k] = feedMask;
    }
}

#pragma GCC diagnostic pop

bool KeywordFilter::avx2() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

#else

// Never called (avx2() is false): every position, and the true line feeds.
void KeywordFilter::candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                               std::uint64_t* feeds) const {
    // With all bits set no keyword can be missed, and the exact test decides at each position.
    for (std::size_t k = 0; k < count; ++k) {
        picked[k] = ~std::uint64_t{0};
        feeds[k] = 0;
        for (std::size_t i = 0; i < 64; ++i) feeds[k] |= std::uint64_t{p[64 * k + i] == '\n'} << i;
    }
}

bool KeywordFilter::avx2() {
    return false;
}

#endif

}  // namespace gob
