/*
 * Folds ASCII letters to upper case and finds keywords in text whatever its case. Both jobs have a
 * sixteen-byte path under GOB_SSE2 and a byte loop that finishes the work, or does all of it in
 * other builds. Only the text is folded during a search, so a keyword must be given in upper case.
 * Bytes outside a to z pass through unchanged.
 */
#include "level/line_rules.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "base/simd.h"

namespace gob {
namespace {

char upperLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view upperInto(std::string& buffer, std::string_view text) {
    // The buffer only grows, so one reused across lines soon stops allocating. The text must not
    // lie inside it, since growing may move the bytes.
    if (buffer.size() < text.size()) buffer.resize(text.size());
    char* out = buffer.data();
    const char* __restrict in = text.data();
    std::size_t i = 0;
#if GOB_SSE2
    // Sixteen bytes at a time: a letter a to z loses bit 5.
    const __m128i a = _mm_set1_epi8('a');
    // SSE2 compares bytes as signed only. Adding -128 after subtracting 'a' maps a to z onto -128
    // to -103, so one test against -102 picks out the letters; '{' lands on -102 and fails.
    const __m128i flip = _mm_set1_epi8(-128);
    const __m128i lettersEnd = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i bit5 = _mm_set1_epi8(0x20);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i offset = _mm_add_epi8(_mm_sub_epi8(v, a), flip);
        const __m128i lower = _mm_cmpgt_epi8(lettersEnd, offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_sub_epi8(v, _mm_and_si128(lower, bit5)));
    }
    // The rest through one short load, stored whole: the buffer has room for sixteen more.
    if (i < text.size()) {
        if (buffer.size() < i + 16) buffer.resize(i + 16);
        // The resize may have moved the storage, so the pointer is fetched again. For 20 bytes, i
        // is 16 and the buffer grows to 32.
        out = buffer.data();
        const __m128i v = loadBlock(in + i, text.size() - i);
        const __m128i offset = _mm_add_epi8(_mm_sub_epi8(v, a), flip);
        const __m128i lower = _mm_cmpgt_epi8(lettersEnd, offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_sub_epi8(v, _mm_and_si128(lower, bit5)));
        i = text.size();
    }
#endif
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        // Bytes below 'a' wrap to large unsigned values, so one comparison checks both ends: 'A'
        // gives 224.
        out[i] = static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 'a' - 'A' : 0));
    }
    // The buffer may be longer than the text and hold stale bytes past it, hence the cut. The view
    // lasts until the buffer next changes.
    return std::string_view(buffer).substr(0, text.size());
}

// The keyword stands at `at` (its first byte already matched).
bool restMatches(std::string_view text, std::size_t at, std::string_view keyword) {
    // The caller must ensure that the whole keyword fits at this place; no bound is checked here.
    for (std::size_t j = 1; j < keyword.size(); ++j)
        if (upperLetter(text[at + j]) != keyword[j]) return false;
    return true;
}

std::size_t findUpper(std::string_view text, std::string_view keyword) {
    if (keyword.empty()) return 0;
    // Must precede the subtraction below, which would wrap around.
    if (keyword.size() > text.size()) return std::string_view::npos;
    const std::size_t last = text.size() - keyword.size();  // the last place it may begin
    const char first = keyword[0];
    const char firstLower = lowerLetter(first);
    std::size_t i = 0;
#if GOB_SSE2
    // The places of the first letter, in either case, sixteen bytes at a time.
    const __m128i upper = _mm_set1_epi8(first);
    const __m128i lower = _mm_set1_epi8(firstLower);
    for (; i + 16 <= text.size() && i <= last; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, upper), _mm_cmpeq_epi8(block, lower))));
        while (hits != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits));
            // Clears the lowest set bit, so candidates come in ascending order and the first match
            // is the leftmost.
            hits &= hits - 1;
            // Later hits lie further right still, and restMatches would read past the end.
            if (at > last) return std::string_view::npos;
            if (restMatches(text, at, keyword)) return at;
        }
    }
#endif
    for (; i <= last; ++i) {
        if ((text[i] == first || text[i] == firstLower) && restMatches(text, i, keyword)) return i;
    }
    return std::string_view::npos;
}

bool holdsUpper(std::string_view text, std::string_view keyword) {
    return findUpper(text, keyword) != std::string_view::npos;
}

}  // namespace gob
