#include "model/accel/short_words.h"

#include <bit>

#include "base/simd.h"

namespace gob::model::accel {

bool ShortWords::split(std::string_view text) {
#if GOB_SSE2
    const std::size_t n = text.size();
    if (n < MinBytes || n > MaxBytes) return false;
    line_ = text.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Bit i: byte i is a blank (bytes past the end count as blanks), a colon.
    std::uint64_t blank = n == 64 ? 0 : ~std::uint64_t{0} << n, colon = 0;
    for (std::size_t at = 0; at < n; at += 16) {
        const std::size_t left = n - at;
        // A last part of fewer than 16 bytes is read as the 16 that end the line.
        const unsigned shift = left >= 16 ? 0 : static_cast<unsigned>(16 - left);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at - shift));
        const __m128i fromTab = _mm_sub_epi8(x, _mm_set1_epi8(9));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
        const __m128i b = _mm_or_si128(control, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
        const auto bits = [shift, at](__m128i v) {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)) >> shift) << at;
        };
        if (bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('#'))) != 0) return false;
        blank |= bits(b);
        colon |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(':')));
    }
    // A colon must be followed by a blank or the line's end.
    const std::uint64_t next = blank >> 1 | (n == 64 ? std::uint64_t{1} << 63 : 0);
    if ((colon & ~next) != 0) return false;
    const std::uint64_t word = ~blank;
    std::size_t starts = 0, ends = 0;
    for (std::uint64_t m = word & ~(word << 1); m != 0; m &= m - 1)
        from_[starts++] = static_cast<std::uint8_t>(std::countr_zero(m));
    for (std::uint64_t m = ~word & (word << 1); m != 0; m &= m - 1)
        to_[ends++] = static_cast<std::uint8_t>(std::countr_zero(m));
    if (n == 64 && (word >> 63) != 0) to_[ends++] = 64;
    count_ = starts;
    return true;
#else
    (void)text;
    return false;
#endif
}

}  // namespace gob::model::accel
