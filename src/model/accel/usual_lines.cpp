#include "model/accel/usual_lines.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "base/simd.h"
#include "model/accel/line_values.h"

namespace gob::model::accel {
#if GOB_SSE2
namespace {

// Whether the words at `keys` are those keywords as written, and no other word ends in a
// colon (which the plain reader would take for a field of its own).
template <class W, std::size_t N>
bool layoutOf(const W& w, std::size_t words, const std::array<std::pair<std::size_t, std::string_view>, N>& keys) {
    if (w.size() != words) return false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const std::string_view word = w[i];
        if (next < N && keys[next].first == i) {
            const std::string_view key = keys[next].second;
            if (word.size() != key.size()) return false;
            for (std::size_t b = 0; b < key.size(); ++b)
                if (word[b] != key[b]) return false;
            ++next;
        } else if (word.back() == ':') {
            return false;
        }
    }
    return true;
}

constexpr std::array<std::pair<std::size_t, std::string_view>, 12> WallKeys = {{
    {0, "WALL"}, {1, "LEFT:"}, {3, "RIGHT:"}, {5, "MID:"}, {10, "TOP:"}, {15, "BOT:"},
    {20, "SIGN:"}, {24, "ADJOIN:"}, {26, "MIRROR:"}, {28, "WALK:"}, {30, "FLAGS:"}, {34, "LIGHT:"},
}};
constexpr std::size_t WallWords = 36;

constexpr std::array<std::pair<std::size_t, std::string_view>, 9> ObjectKeys = {{
    {0, "CLASS:"}, {2, "DATA:"}, {4, "X:"}, {6, "Y:"}, {8, "Z:"}, {10, "PCH:"}, {12, "YAW:"},
    {14, "ROL:"}, {16, "DIFF:"},
}};
constexpr std::size_t ObjectWords = 18;

// The words of a line when they are its runs of non-blank bytes as they stand: no "#" in
// it, and a colon only as the last byte of a word. Such words are those Words gives; a line
// of more than N words, or longer than Blocks * 64 bytes, is not taken.
template <std::size_t N>
class PlainWords {
  public:
    bool split(std::string_view text);
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const {
        return i < count_ ? std::string_view(line_ + from_[i], to_[i] - from_[i]) : std::string_view{};
    }

  private:
    static constexpr std::size_t Blocks = 4;
    const char* line_ = nullptr;
    // Where each word begins and ends; left unset past count_.
    std::uint16_t from_[N];
    std::uint16_t to_[N];
    std::size_t count_ = 0;
};

template <std::size_t N>
bool PlainWords<N>::split(std::string_view text) {
    const std::size_t n = text.size();
    if (n < 16 || n > 64 * Blocks) return false;
    line_ = text.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    // Bit i of blank[i / 64]: byte i is a blank or past the end.
    std::array<std::uint64_t, Blocks + 2> blank, colon{};
    blank.fill(~std::uint64_t{0});
    for (std::size_t at = 0; at < n; at += 16) {
        const std::size_t left = n - at;
        const unsigned shift = left >= 16 ? 0 : static_cast<unsigned>(16 - left);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at - shift));
        const __m128i fromTab = _mm_sub_epi8(x, _mm_set1_epi8(9));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
        const __m128i b = _mm_or_si128(control, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
        const auto bits = [shift](__m128i v) {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v)) >> shift);
        };
        if (bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('#'))) != 0) return false;
        const unsigned slot = static_cast<unsigned>(at / 64), bit = static_cast<unsigned>(at % 64);
        const std::uint64_t keep = left >= 16 ? 0xFFFF : (std::uint64_t{1} << left) - 1;
        blank[slot] &= ~(keep << bit) | (bits(b) << bit);
        colon[slot] |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(':'))) << bit;
    }
    // Words begin where a blank (or the line's start) is followed by a byte of a word, and
    // end at the first blank after it.
    std::size_t starts = 0, ends = 0;
    std::uint64_t carry = 0;  // the last byte of the block before is of a word
    for (std::size_t k = 0; k <= n / 64; ++k) {
        const std::uint64_t word = ~blank[k];
        if ((colon[k] & ~(blank[k] >> 1 | blank[k + 1] << 63)) != 0) return false;
        const std::uint64_t before = word << 1 | carry;
        carry = word >> 63;
        for (std::uint64_t m = word & ~before; m != 0; m &= m - 1) {
            if (starts == N) return false;
            from_[starts++] = static_cast<std::uint16_t>(64 * k + static_cast<std::size_t>(std::countr_zero(m)));
        }
        for (std::uint64_t m = ~word & before; m != 0; m &= m - 1)
            to_[ends++] = static_cast<std::uint16_t>(64 * k + static_cast<std::size_t>(std::countr_zero(m)));
    }
    count_ = starts;
    return starts == ends;
}

template <class W>
bool usualWall(const W& w, LevelWall& wall) {
    if (!layoutOf(w, WallWords, WallKeys)) return false;
    LevelWall read;
    // The first number of each texture field is its index; the rest are offsets and flags
    // the model does not keep.
    const std::array<std::pair<std::size_t, std::int32_t*>, 13> values = {{
        {2, &read.left}, {4, &read.right}, {6, &read.mid}, {11, &read.top}, {16, &read.bot},
        {21, &read.sign}, {25, &read.adjoin}, {27, &read.mirror}, {29, &read.walk},
        {31, &read.flags[0]}, {32, &read.flags[1]}, {33, &read.flags[2]}, {35, &read.light},
    }};
    for (const auto& [at, field] : values)
        if (!everydayInteger(w[at], *field)) return false;
    read.line = wall.line;
    read.given = static_cast<std::uint16_t>((1u << 11) - 1);  // every WallField
    wall = read;
    return true;
}

template <class W>
bool usualObject(const W& w, LevelObject& o) {
    if (!layoutOf(w, ObjectWords, ObjectKeys)) return false;
    LevelObject read = o;
    if (!everydayInteger(w[3], read.data) || !everydayInteger(w[17], read.difficulty)) return false;
    const std::array<std::pair<std::size_t, double*>, 6> reals = {{
        {5, &read.x}, {7, &read.y}, {9, &read.z}, {11, &read.pitch}, {13, &read.yaw}, {15, &read.roll},
    }};
    for (const auto& [at, field] : reals) {
        if (readPlainDecimal(w[at], *field)) continue;
        const std::optional<double> r = parseReal(w[at]);
        if (!r) return false;
        *field = *r;
    }
    read.kind = ObjectClass::Other;
    for (const auto& [name, kind] : ObjectClassNames)
        if (isKeyword(w[1], name)) read.kind = kind;
    if (read.kind == ObjectClass::Other) return false;  // the plain reader says so
    read.given = static_cast<std::uint16_t>((1u << 9) - 1);  // every ObjectField
    read.bad = 0;
    o = read;
    return true;
}

constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The keyword `key` (colon-ended, as written) at `at`, blanks after it, then a plain decimal
// ended by a blank, a "#" or the line's end: the two words the plain split gives there. The
// decimal is read as readPlainDecimal reads the word, in the same pass that finds its end.
bool keyedDecimal(std::string_view text, std::size_t& at, std::string_view key, double& out) {
    if (text.size() - at < key.size() || std::memcmp(text.data() + at, key.data(), key.size()) != 0)
        return false;
    at += key.size();
    while (at < text.size() && isBlank(text[at])) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    std::int64_t digits = 0;
    int count = 0;
    int fraction = -1;  // digits after the point; -1 before it
    for (; at < text.size(); ++at) {
        const char c = text[at];
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
        if (digit <= 9) {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<std::int64_t>(digit);
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else if (isBlank(c) || c == '#') {
            break;
        } else {
            return false;  // a colon, or what is no plain decimal
        }
    }
    if (count == 0) return false;
    out = plainDecimalValue(digits, fraction, negative);
    return true;
}

// A WALL line of the usual layout read in one pass over its bytes, words and numbers
// together: the keywords as written in their order, each value a short whole number, the
// further words of the texture fields free of colons and "#". False for any other line,
// which the word-by-word form below then reads (it also takes the rarer values).
class WallScan {
  public:
    explicit WallScan(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool read(LevelWall& wall) {
        skipBlanks();
        if (!keyword("WALL")) return false;
        LevelWall r;
        const bool ok = field("LEFT:", r.left, 0) && field("RIGHT:", r.right, 0) &&
                        field("MID:", r.mid, 3) && field("TOP:", r.top, 3) &&
                        field("BOT:", r.bot, 3) && field("SIGN:", r.sign, 2) &&
                        field("ADJOIN:", r.adjoin, 0) && field("MIRROR:", r.mirror, 0) &&
                        field("WALK:", r.walk, 0) && keyword("FLAGS:") && integer(r.flags[0]) &&
                        integer(r.flags[1]) && integer(r.flags[2]) && field("LIGHT:", r.light, 0);
        if (!ok || p_ != end_) return false;
        r.line = wall.line;
        r.given = static_cast<std::uint16_t>((1u << 11) - 1);  // every WallField
        wall = r;
        return true;
    }

  private:
    const char* p_;
    const char* end_;

    void skipBlanks() {
        // Mostly one space between words.
        if (p_ != end_ && *p_ == ' ' && p_ + 1 != end_ && !isBlank(p_[1])) {
            ++p_;
            return;
        }
        while (p_ != end_ && isBlank(*p_)) ++p_;
    }
    // The word ends at a blank or at the line's end; the blanks after it are passed over.
    bool wordEnd() {
        if (p_ != end_ && !isBlank(*p_)) return false;
        skipBlanks();
        return true;
    }
    // Keywords of a length known here, compared in a few loads.
    template <std::size_t N>
    bool keyword(const char (&key)[N]) {
        constexpr std::size_t n = N - 1;
        if (end_ - p_ < static_cast<std::ptrdiff_t>(n) || std::memcmp(p_, key, n) != 0)
            return false;
        p_ += n;
        return wordEnd();
    }
    // At most nine digits, with or without a minus: what readShortInteger takes.
    bool integer(std::int32_t& out) {
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        const char* from = p_;
        std::int64_t value = 0;
        while (p_ != end_) {
            const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p_) - '0');
            if (digit > 9) break;
            if (p_ - from == 9) return false;  // a tenth digit
            value = value * 10 + static_cast<std::int64_t>(digit);
            ++p_;
        }
        if (p_ == from) return false;
        out = static_cast<std::int32_t>(negative ? -value : value);
        return wordEnd();
    }
    // A word the model does not keep: no colon (which would make it a field) and no "#".
    bool otherWord() {
        const char* from = p_;
        while (p_ != end_ && !isBlank(*p_)) {
            if (*p_ == ':' || *p_ == '#') return false;
            ++p_;
        }
        if (p_ == from) return false;
        skipBlanks();
        return true;
    }
    template <std::size_t N>
    bool field(const char (&key)[N], std::int32_t& out, int otherWords) {
        if (!keyword(key) || !integer(out)) return false;
        for (int i = 0; i < otherWords; ++i)
            if (!otherWord()) return false;
        return true;
    }
};

}  // namespace
#endif

bool readUsualWall(const Words& w, LevelWall& wall) {
#if GOB_SSE2
    return usualWall(w, wall);
#else
    (void)w;
    (void)wall;
    return false;
#endif
}

bool readUsualObject(const Words& w, LevelObject& o) {
#if GOB_SSE2
    return usualObject(w, o);
#else
    (void)w;
    (void)o;
    return false;
#endif
}

bool readUsualWallLine(std::string_view text, LevelWall& wall) {
#if GOB_SSE2
    if (WallScan(text).read(wall)) return true;
    PlainWords<WallWords> w;
    return w.split(text) && usualWall(w, wall);
#else
    (void)text;
    (void)wall;
    return false;
#endif
}

bool readUsualVertexLine(std::string_view text, LevelVertex& v) {
#if GOB_SSE2
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    double x = 0, z = 0;
    if (!keyedDecimal(text, at, "X:", x) || at == text.size() || !isBlank(text[at])) return false;
    while (at < text.size() && isBlank(text[at])) ++at;
    if (!keyedDecimal(text, at, "Z:", z)) return false;
    v.x = x;
    v.z = z;
    return true;
#else
    (void)text;
    (void)v;
    return false;
#endif
}

}  // namespace gob::model::accel
