// The prefilter of the regions walk of the level passes, and the exact test of the positions
// it picks. A keyword is looked for by three of its bytes at fixed offsets from a position
// (letters in either case; the offsets chosen per filter): a plain keyword from its first
// byte on, a keyword that ends in a colon from a fixed distance before its colon. Three
// bytes well chosen tell nearly every word of a level that is no keyword from one that is
// ("SEQ" from "SEQEND" by the fourth byte, "WALL " from "WALLS" by the fifth).
//
// Each byte is classed by two nibble lookups per offset (a byte shuffle each, 32 bytes at a
// time where AVX2 is present); a position is picked when the classes of its three bytes share
// a bucket. Up to eight buckets; keywords given the same bucket let a few mixed words through
// as well, which keywordsAt tells apart: a table per offset narrows a position to the
// keywords its bytes fit, and each of those is compared by one or two 8-byte loads.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/member_regions.h"
#include "base/simd.h"
#include "base/text.h"
#include "level/accel/byte_masks.h"
#if GOB_AVX2
#include <immintrin.h>
#endif

namespace gob {

// Which form of the prefilter a walk uses: the widest this processor runs, or the narrow one
// every processor runs (tests and fuzzing hold the two to the same statistics).
enum class FilterWidth { Widest, Narrow };

// How a filter picks positions. `offsets`: the three bytes looked at, from the position,
// each at most 8. A keyword ending in a colon has its colon at the position + `colonAt`.
// `alsoAt` (-8 to 8): one more byte that keywordsAt looks at before it compares, to tell apart
// keywords that the three bytes leave alike. `lastByLowNibble`: the byte at the last offset
// is classed by its low nibble alone, one shuffle less (enough where that nibble tells the
// keywords from their near misses).
struct FilterConfig {
    std::array<std::uint8_t, 3> offsets{};
    std::size_t colonAt = 0;
    int alsoAt = 0;
    bool lastByLowNibble = false;
};

// A keyword of a filter: its bytes (letters in upper case), its bucket (below 8), the bit
// keywordsAt sets for it, and whether it ends in a colon (then found by the bytes before it).
struct FilterKey {
    std::string_view text;
    std::uint8_t bucket;
    std::uint8_t bit;
    bool endsAtColon = false;
};

class KeywordFilter {
  public:
    static constexpr std::size_t Offsets = 3;
    static constexpr std::size_t MaxBuckets = 8;
    static constexpr std::size_t MaxKeys = 31;
    static constexpr std::size_t MaxOffset = 8;

    // The padding contract: the most candidates() reads from a window's start (32 bytes at the
    // last offset of the second half) and keywordsAt past a region's end.
    static constexpr std::size_t WindowReach = 32 + MaxOffset + 32;
    static constexpr std::size_t KeywordsAtReach = 16;
    static_assert(WindowReach <= RegionPadding && KeywordsAtReach <= RegionPadding,
                  "a filter's reads stay in the region's padding");

    // A plain keyword of two bytes or more; one ending in a colon of colonAt + 1 bytes or
    // more; at most sixteen either way.
    template <std::size_t N>
    constexpr KeywordFilter(const FilterConfig& config, const std::array<FilterKey, N>& keys)
        : offsets_(config.offsets),
          colonAt_(config.colonAt),
          alsoAt_(config.alsoAt),
          lastByLowNibble_(config.lastByLowNibble) {
        static_assert(N <= MaxKeys);
        for (const std::uint8_t offset : offsets_)
            if (offset > MaxOffset) throw "a filter offset past the window's reach";
        if (alsoAt_ < -static_cast<int>(MaxOffset) || alsoAt_ > static_cast<int>(MaxOffset))
            throw "a filter's extra byte past its reach";
        for (std::size_t k = 0; k < N; ++k) add(k, keys[k]);
    }

    // For `count` windows of 64 bytes from p on: bit j of picked[k] set when position
    // p + 64 k + j may hold a keyword, bit j of feeds[k] when that byte is a line feed. Reads
    // up to 72 bytes from the last window's start on. Only when avx2() is true.
    void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
                    std::uint64_t* feeds) const;

    // Where the colon of a keyword that ends in one stands, from the picked position.
    constexpr std::size_t colonAt() const { return colonAt_; }

    // The bits of the keywords that stand at `at` of `region` (a plain one beginning there,
    // one ending in a colon with its colon at `at` + colonAt()). Reads up to 16 bytes past
    // the region's end, which the regions' padding allows. Without branches on the bytes,
    // which would be mispredicted: each key the bytes fit is compared whole.
    std::uint32_t keywordsAt(std::string_view region, std::size_t at) const {
        // Near the region's start a key's span of sixteen bytes would begin before it.
        if (at + colonAt_ + 1 < Span) [[unlikely]]
            return keywordsNearStart(region, at);
        const auto* p = reinterpret_cast<const unsigned char*>(region.data()) + at;
        std::uint32_t keys = fits_[0][p[offsets_[0]]] & fits_[1][p[offsets_[1]]] &
                             fits_[2][p[offsets_[2]]] & fits_[Offsets][p[alsoAt_]];
        const std::size_t room = region.size() - at;
        std::uint32_t found = 0;
#if GOB_SSE2
        // Both spans a key may be compared with, loaded while the tables narrow the keys:
        // the loads then wait on no lookup.
        const __m128i plain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i atColon =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + colonAt_ + 1 - Span));
        do {
            const auto k = static_cast<std::size_t>(std::countr_zero(keys | NoKey));
            keys &= keys - 1;
            const Entry& e = entries_[k];
            const __m128i colon =
                _mm_load_si128(reinterpret_cast<const __m128i*>(e.colonLanes.data()));
            const __m128i bytes =
                _mm_or_si128(_mm_and_si128(colon, atColon), _mm_andnot_si128(colon, plain));
            found |= e.bit & (0u - static_cast<std::uint32_t>(e.span.matches(bytes) &
                                                              (e.reach <= room)));
        } while (keys != 0);
        return found;
#endif
        do {
            // With no key left, the last entry: it matches nothing.
            const auto k = static_cast<std::size_t>(std::countr_zero(keys | NoKey));
            keys &= keys - 1;
            const Entry& e = entries_[k];
            found |=
                e.bit &
                (0u - static_cast<std::uint32_t>(e.span.matches(region.data() + at + e.spanFrom) &
                                                 (e.reach <= room)));
        } while (keys != 0);
        return found;
    }

    // Whether this processor runs the wide form.
    static bool avx2();
    // Whether a walk asked for `width` uses the wide form.
    static bool wide(FilterWidth width) { return width == FilterWidth::Widest && avx2(); }

  private:
    struct Entry {
        std::int8_t lead = 0;  // where the keyword begins, from the picked position
        std::uint8_t size = 0;
        std::uint8_t tailAt = 0;  // where its last eight bytes begin (0 for eight or fewer)
        std::uint32_t bit = 0;
        FoldedWord head{};  // its first eight bytes
        FoldedWord tail{};  // its last eight (the first eight again for a short keyword)
        // The same within the sixteen bytes from the position (a plain keyword) or those
        // that end with the colon (atColon), and where the keyword ends from the position.
        std::int8_t spanFrom = 0;
        std::uint8_t reach = 0;
        FoldedSpan span{};
        alignas(16) std::array<std::uint8_t, 16> colonLanes{};  // all set when atColon
    };
    static constexpr std::size_t Span = 16;
    static constexpr std::uint32_t NoKey = std::uint32_t{1} << MaxKeys;

    // keywordsAt where a span of it would begin before the region: each key is compared at
    // its own place.
    std::uint32_t keywordsNearStart(std::string_view region, std::size_t at) const {
        const auto* p = reinterpret_cast<const unsigned char*>(region.data()) + at;
        // Before the region, byte 0, which no keyword holds.
        const auto also = static_cast<std::ptrdiff_t>(at) + alsoAt_;
        const unsigned char alsoByte = also >= 0 ? p[alsoAt_] : 0;
        std::uint32_t keys = fits_[0][p[offsets_[0]]] & fits_[1][p[offsets_[1]]] &
                             fits_[2][p[offsets_[2]]] & fits_[Offsets][alsoByte];
        std::uint32_t found = 0;
        do {
            const auto k = static_cast<std::size_t>(std::countr_zero(keys | NoKey));
            keys &= keys - 1;
            found |= matchAt(entries_[k], region, at);
        } while (keys != 0);
        return found;
    }

    static std::uint32_t matchAt(const Entry& e, std::string_view region, std::size_t at) {
        const auto start = static_cast<std::ptrdiff_t>(at) + e.lead;
        const bool inside =
            (start >= 0) & (static_cast<std::size_t>(start) + e.size <= region.size());
        const char* s = region.data() + (inside ? static_cast<std::size_t>(start) : at);
        const bool head = e.head.matches(loadWord(s));
        const bool tail = e.tail.matches(loadWord(s + e.tailAt));
        return e.bit & (0u - static_cast<std::uint32_t>(inside & head & tail));
    }

    struct Classes {
        std::array<std::uint8_t, 32> low{};  // by low nibble, twice (one copy per lane)
        std::array<std::uint8_t, 32> high{};
    };

    constexpr void add(std::size_t k, const FilterKey& key) {
        const auto size = static_cast<std::ptrdiff_t>(key.text.size());
        if (size < 2 || size > 16 || key.bucket >= MaxBuckets) throw "bad filter key";
        const auto colonAt = static_cast<std::ptrdiff_t>(colonAt_);
        if (key.endsAtColon && (size <= colonAt || key.text.back() != ':')) throw "bad colon key";
        Entry& e = entries_[k];
        e.lead = static_cast<std::int8_t>(key.endsAtColon ? colonAt + 1 - size : 0);
        e.size = static_cast<std::uint8_t>(size);
        e.bit = std::uint32_t{1} << key.bit;
        e.head = foldedWord(key.text, 0);
        e.tailAt = static_cast<std::uint8_t>(size > 8 ? size - 8 : 0);
        e.tail = foldedWord(key.text, e.tailAt);
        e.spanFrom = static_cast<std::int8_t>(key.endsAtColon ? colonAt + 1 - 16 : 0);
        e.reach = static_cast<std::uint8_t>(e.lead + size);
        e.span = foldedSpan(key.text, key.endsAtColon ? Span - static_cast<std::size_t>(size) : 0);
        for (auto& lane : e.colonLanes) lane = key.endsAtColon ? 0xFF : 0;
        for (std::size_t o = 0; o <= Offsets; ++o) {
            const std::ptrdiff_t at = o < Offsets ? offsets_[o] : alsoAt_;
            const std::ptrdiff_t i = at - e.lead;
            if (i < 0 || i >= size) {  // past the keyword: any byte
                for (unsigned b = 0; b < 256; ++b) fits_[o][b] |= std::uint32_t{1} << k;
                for (std::size_t n = 0; n < 32 && o < Offsets; ++n) {
                    classes_[o].low[n] |= static_cast<std::uint8_t>(1u << key.bucket);
                    classes_[o].high[n] |= static_cast<std::uint8_t>(1u << key.bucket);
                }
                continue;
            }
            const auto c = static_cast<unsigned char>(key.text[static_cast<std::size_t>(i)]);
            for (const unsigned char b : {c, lowerByte(c)}) {
                fits_[o][b] |= std::uint32_t{1} << k;
                if (o < Offsets) mark(classes_[o], key.bucket, b);
            }
        }
    }

    static constexpr void mark(Classes& classes, int bucket, unsigned char byte) {
        const auto bit = static_cast<std::uint8_t>(1u << bucket);
        for (std::size_t lane = 0; lane < 32; lane += 16) {
            classes.low[lane + (byte & 15u)] |= bit;
            classes.high[lane + (byte >> 4)] |= bit;
        }
    }

    std::array<std::uint8_t, Offsets> offsets_;
    std::size_t colonAt_;
    std::ptrdiff_t alsoAt_;
    bool lastByLowNibble_;
    std::array<Classes, Offsets> classes_{};
    // The keys each byte fits, at each offset and at alsoAt_.
    std::array<std::array<std::uint32_t, 256>, Offsets + 1> fits_{};
    std::array<Entry, MaxKeys + 1> entries_{};  // the last matches nothing (bit 0)
};

}  // namespace gob
