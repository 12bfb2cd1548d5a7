#include "archive/needle_finder.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gob {
namespace {

// How often a byte stands in the text of level files and their like, as a rough rank (0 the
// rarest); a letter's rank counts both its cases.
constexpr std::array<std::uint8_t, 256> Commonness = [] {
    std::array<std::uint8_t, 256> rank{};
    for (int c = 0x21; c < 0x7F; ++c) rank[static_cast<std::size_t>(c)] = 20;  // other signs
    constexpr std::string_view Letters = "ETAOINSRHLDCUMFPGWYBVKXJQZ";  // most common first
    for (std::size_t i = 0; i < Letters.size(); ++i) {
        const auto r = static_cast<std::uint8_t>(200 - 6 * i);
        rank[static_cast<unsigned char>(Letters[i])] = r;
        rank[static_cast<unsigned char>(Letters[i] + ('a' - 'A'))] = r;
    }
    for (char d = '0'; d <= '9'; ++d) rank[static_cast<unsigned char>(d)] = 210;
    for (const char c : {' ', '\n', '\r', '\t', ':', '.', '-', '#'}) rank[static_cast<unsigned char>(c)] = 230;
    rank[' '] = 250;
    return rank;
}();

std::uint8_t foldOf(char upper) { return upper >= 'A' && upper <= 'Z' ? 0x20 : 0x00; }

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t Width = sizeof(Bytes16);

Bytes16 load16(const std::uint8_t* at) {
    Bytes16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Bit i set where the vector's byte i is set.
template <class Vector>
std::uint32_t bitsOf(Vector v) {
    static_assert(sizeof v == Width);
#if defined(__SSE2__)
    __m128i bytes;
    std::memcpy(&bytes, &v, sizeof bytes);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
#else
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < Width; ++i) bits |= (v[i] != 0 ? 1u : 0u) << i;
    return bits;
#endif
}

}  // namespace

bool NeedleFinder::suits(std::string_view upperText) {
    return !upperText.empty() && upperText.find('\n') == std::string_view::npos &&
           upperText.find('\0') == std::string_view::npos;
}

NeedleFinder::NeedleFinder(std::string_view upperText) : text_(upperText) {
    const auto rank = [&](std::size_t i) { return Commonness[static_cast<unsigned char>(text_[i])]; };
    for (std::size_t i = 1; i < text_.size(); ++i)
        if (rank(i) < rank(first_)) first_ = i;
    second_ = first_ == 0 && text_.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (i != first_ && rank(i) < rank(second_)) second_ = i;
    if (text_.size() == 1) second_ = first_;
    fold1_ = foldOf(text_[first_]);
    key1_ = static_cast<std::uint8_t>(text_[first_]) | fold1_;
    fold2_ = foldOf(text_[second_]);
    key2_ = static_cast<std::uint8_t>(text_[second_]) | fold2_;
}

bool NeedleFinder::startsAt(const std::uint8_t* at, const std::uint8_t* end) const {
    if (static_cast<std::size_t>(end - at) < text_.size()) return false;
    for (std::size_t k = 0; k < text_.size(); ++k) {
        const std::uint8_t b = at[k];
        const std::uint8_t upper = b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 0x20) : b;
        if (upper != static_cast<std::uint8_t>(text_[k])) return false;
    }
    return true;
}

const std::uint8_t* NeedleFinder::next(const std::uint8_t* from, const std::uint8_t* end) const {
    const std::size_t reach = (first_ > second_ ? first_ : second_) + Width;
    const std::uint8_t* at = from;
    // Sixteen starting places at a time while every load stays within the buffer.
    for (; static_cast<std::size_t>(end - at) >= reach; at += Width) {
        const Bytes16 here = load16(at);
        const Bytes16 one = load16(at + first_);
        const Bytes16 two = load16(at + second_);
        const auto flagged = (here == 0) | (((one | fold1_) == key1_) & ((two | fold2_) == key2_));
        if (const std::uint32_t bits = bitsOf(flagged); bits != 0) {
            for (std::uint32_t b = bits; b != 0; b &= b - 1) {
                const std::uint8_t* place = at + __builtin_ctz(b);
                if (*place == 0 || startsAt(place, end)) return place;
            }
        }
    }
    for (; at < end; ++at)
        if (*at == 0 || startsAt(at, end)) return at;
    return end;
}

}  // namespace gob
