// Up to eight bytes of a text as one little-endian word, for the line rules that test a few
// bytes at once: loads that never read past the text, upper-casing by the system's rule
// (only "a" to "z" change), and the first byte of a word that equals a given one.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/simd.h"
#include "base/text.h"

namespace gob {

inline constexpr std::uint64_t ByteOnes = 0x0101010101010101u;
inline constexpr std::uint64_t ByteHighs = 0x8080808080808080u;

// Bytes 0 to n - 1 of p (n at most 8), zeros above them; no byte past p + n - 1 is read.
inline std::uint64_t loadBytes(const char* p, std::size_t n) {
    const auto load = [p](std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        std::memcpy(&value, p + at, size);  // one load: x86 is little-endian
        return value;
    };
    if (n >= 8) return load(0, 8);
    if (n >= 4) return load(0, 4) | load(n - 4, 4) << (8 * (n - 4));
    if (n == 0) return 0;
    const auto byte = [p](std::size_t at) {
        return std::uint64_t{static_cast<unsigned char>(p[at])} << (8 * at);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// Eight bytes from p in one load; the caller knows they may be read.
inline std::uint64_t loadWord(const char* p) {
    std::uint64_t value = 0;
    std::memcpy(&value, p, 8);  // one load: x86 is little-endian, as the packings here are
    return value;
}

// Eight bytes of an upper-case keyword as loadWord gives them where the keyword stands, for a
// test blind to letter case: bit 5 set on both sides makes a letter equal to its lower-case
// form and no other byte equal to it.
struct FoldedWord {
    std::uint64_t value = 0;  // the keyword's bytes, bit 5 set on letters, 0 off `keep`
    std::uint64_t fold = 0;   // bit 5 of each letter's byte
    std::uint64_t keep = 0;   // the bytes that belong to the keyword

    constexpr bool matches(std::uint64_t loaded) const { return ((loaded | fold) & keep) == value; }
};

// Bytes `from` to `from` + 7 of the keyword (a negative `from`: bytes before it), the bytes
// outside the keyword left out of `keep`.
constexpr FoldedWord foldedWord(std::string_view keyword, std::ptrdiff_t from) {
    FoldedWord f;
    for (std::ptrdiff_t i = 0; i < 8; ++i) {
        const std::ptrdiff_t at = from + i;
        if (at < 0 || at >= static_cast<std::ptrdiff_t>(keyword.size())) continue;
        const auto c = static_cast<unsigned char>(keyword[static_cast<std::size_t>(at)]);
        const std::uint64_t bit5 = isAsciiLetter(c) ? 0x20u : 0u;
        f.value |= static_cast<std::uint64_t>(c | bit5) << (8 * i);
        f.fold |= bit5 << (8 * i);
        f.keep |= std::uint64_t{0xFF} << (8 * i);
    }
    return f;
}

// The same test over sixteen bytes: an upper-case keyword of up to sixteen bytes placed at
// byte `from` of a sixteen-byte load, the other bytes left out of `keep`.
struct FoldedSpan {
    alignas(16) std::array<std::uint8_t, 16> value{};
    alignas(16) std::array<std::uint8_t, 16> fold{};
    alignas(16) std::array<std::uint8_t, 16> keep{};

#if GOB_SSE2
    bool matches(__m128i loaded) const {
        const auto vector = [](const std::array<std::uint8_t, 16>& b) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(b.data()));
        };
        const __m128i kept = _mm_and_si128(_mm_or_si128(loaded, vector(fold)), vector(keep));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(kept, vector(value))) == 0xFFFF;
    }
#endif
    // The sixteen bytes from p, which may all be read.
    bool matches(const char* p) const {
#if GOB_SSE2
        return matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#else
        bool fits = true;
        for (std::size_t i = 0; i < 16; ++i)
            fits &= ((static_cast<unsigned char>(p[i]) | fold[i]) & keep[i]) == value[i];
        return fits;
#endif
    }
};

constexpr FoldedSpan foldedSpan(std::string_view keyword, std::size_t from) {
    FoldedSpan f;
    for (std::size_t i = 0; i < keyword.size() && from + i < 16; ++i) {
        const auto c = static_cast<unsigned char>(keyword[i]);
        const std::uint8_t bit5 = isAsciiLetter(c) ? 0x20 : 0;
        f.value[from + i] = static_cast<std::uint8_t>(c | bit5);
        f.fold[from + i] = bit5;
        f.keep[from + i] = 0xFF;
    }
    return f;
}

// The first eight bytes of a text packed as loadBytes packs them.
constexpr std::uint64_t packedBytes(std::string_view text) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size() && i < 8; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return word;
}

// Bit 7 of each byte of `word` that equals `byte`, exact up to and including the first such
// byte (a borrow may mark bytes above it), so the lowest bit set finds the first.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (ByteOnes * byte);
    return (x - ByteOnes) & ~x & ByteHighs;
}

// The index of the byte that the lowest mark of a bytesEqual mask stands for (8 for none).
constexpr std::size_t firstMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Where the first byte of `text` that is one of `Bytes` stands; `text.size()` when none is.
// Eight bytes at a time: most texts it reads are a word or two.
template <char... Bytes>
std::size_t firstOf(std::string_view text) {
    static_assert(((Bytes != '\0') && ...), "the zeros after a short load would match");
    for (std::size_t at = 0; at < text.size(); at += 8) {
        const std::size_t n = text.size() - at < 8 ? text.size() - at : 8;
        const std::uint64_t word = loadBytes(text.data() + at, n);
        const std::size_t hit =
            firstMarked((bytesEqual(word, static_cast<unsigned char>(Bytes)) | ...));
        if (hit < n) return at + hit;
    }
    return text.size();
}

// The number of blanks (space characters only) at the start of `text`.
inline std::size_t leadingBlanks(std::string_view text) {
    if (text.size() >= 8) {  // the usual line: one load tells
        if (const std::uint64_t others = loadBytes(text.data(), 8) ^ (ByteOnes * ' '); others != 0)
            return firstMarked(others);
    }
    for (std::size_t at = 0;; at += 8) {
        const std::size_t left = text.size() - at;
        // The zeros after a short load are no blanks, so the count stops at the text's end.
        const std::uint64_t others =
            loadBytes(text.data() + at, left < 8 ? left : 8) ^ (ByteOnes * ' ');
        if (others != 0) return at + firstMarked(others);
    }
}

#if GOB_SSE2
// Bytes 0 to 15 of p, or its first n and zeros after them where n is less: no byte past
// p + n - 1 is read.
inline __m128i loadBlock(const char* p, std::size_t n) {
    if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (n <= 8) return _mm_cvtsi64_si128(static_cast<long long>(loadBytes(p, n)));
    const std::uint64_t high = loadBytes(p + n - 8, 8) >> (8 * (16 - n));
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(loadBytes(p, 8)));
}

// Bit j set where byte j of the block is `byte`.
inline std::uint32_t blockBytes(__m128i block, char byte) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))));
}

// Bit j set where byte j of the block is a decimal digit.
inline std::uint32_t blockDigits(__m128i block) {
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
}
#endif

// Bits 0 to n - 1, for n up to 32.
constexpr std::uint32_t lowBits(std::size_t n) {
    return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

}  // namespace gob
