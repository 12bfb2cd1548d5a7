// Which SIMD forms are built. Every rule with such a form keeps its plain form beside it;
// configuring with -DGOB_SIMD=OFF (which defines GOB_NO_SIMD) builds the plain forms alone,
// so they stay compiled and tested on a machine that has the instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(GOB_NO_SIMD)
#define GOB_SSE2 1
#include <emmintrin.h>
#else
#define GOB_SSE2 0
#endif

// AVX2 is chosen at run time (the code is built for it with a target attribute).
#if (defined(__x86_64__) || defined(__i386__)) && !defined(GOB_NO_SIMD)
#define GOB_AVX2 1
#else
#define GOB_AVX2 0
#endif

namespace gob {

// Bit j set when byte p + j equals `byte`, for j below 64: the line feeds of a window, for
// the member line reader and the walk of the level passes alike. Reads the 64 bytes.
inline std::uint64_t bytesEqual64(const unsigned char* p, unsigned char byte) {
    std::uint64_t mask = 0;
#if GOB_SSE2
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    for (std::size_t i = 0; i < 64; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        mask |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))}
                << i;
    }
#else
    for (std::size_t i = 0; i < 64; ++i) mask |= std::uint64_t{p[i] == byte} << i;
#endif
    return mask;
}

}  // namespace gob
