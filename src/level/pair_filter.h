// A wide prefilter for the regions walk of the level passes: which of 64 positions may
// begin a keyword, judged by the keyword's first two bytes (letters in either case), or may
// be the byte before the colon that ends a keyword. Each byte is classed by two nibble
// table lookups (a byte shuffle each, 32 bytes at a time where AVX2 is present), one class
// for the byte as a keyword's first and one as its second; a position is picked when the
// two classes share a bucket. Up to eight buckets, one per first byte (a bucket holds every
// second byte of its keywords), so a few pairs that begin no keyword are picked too: the
// walk confirms every position exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GOB_PAIR_FILTER_AVX2 1
#endif

namespace gob {

class PairFilter {
  public:
    static constexpr std::size_t MaxBuckets = 8;

    // `keywords`: two bytes or more, letters in upper case, found by their first two bytes.
    // `ending`: keywords that all end in the same byte that is no letter (the anchor, such as
    // ":"), found by the byte before the anchor and the anchor: a position is picked where
    // such a keyword may end one byte later.
    template <std::size_t N, std::size_t M = 0>
    constexpr PairFilter(const std::array<std::string_view, N>& keywords,
                         const std::array<std::string_view, M>& ending = {}) {
        for (const std::string_view keyword : keywords) {
            add(static_cast<unsigned char>(keyword[0]), static_cast<unsigned char>(keyword[1]));
        }
        if (M > 0) {
            // One bucket for every byte before the anchor: its only second byte is the anchor.
            if (count_ == MaxBuckets) return;
            const auto bucket = static_cast<int>(count_++);
            const auto anchor = static_cast<unsigned char>(ending[0].back());
            mark(second_, bucket, anchor);
            for (const std::string_view keyword : ending) {
                const auto before = static_cast<unsigned char>(keyword[keyword.size() - 2]);
                mark(first_, bucket, before);
                mark(first_, bucket, lower(before));
            }
        }
        usable_ = !overflow_;
    }

    // False when the keywords need more buckets than there are; the caller then uses an
    // exact pair compare of its own.
    constexpr bool usable() const { return usable_; }

    // Bit j set when position p + j (j below 64) may begin a keyword, or may be the byte
    // before the anchor of an ending keyword. Reads the 65 bytes from p on. Only when
    // usable() and avx2() are true.
    std::uint64_t window(const unsigned char* p) const;

    // Whether the wide form is to be used: this processor runs it, and tests have not
    // turned it off with useWide(false) to try the narrow forms of the walks.
    static bool avx2();
    static void useWide(bool wide);

  private:
    static constexpr unsigned char lower(unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    }

    struct Classes {
        std::array<std::uint8_t, 32> low{};  // by low nibble, twice (one copy per lane)
        std::array<std::uint8_t, 32> high{};
    };

    constexpr int bucketOf(unsigned char first) {
        for (std::size_t b = 0; b < count_; ++b) {
            if (firsts_[b] == first) return static_cast<int>(b);
        }
        if (count_ == MaxBuckets) {
            overflow_ = true;
            return -1;
        }
        firsts_[count_] = first;
        mark(first_, static_cast<int>(count_), first);
        mark(first_, static_cast<int>(count_), lower(first));
        return static_cast<int>(count_++);
    }

    constexpr void add(unsigned char first, unsigned char second) {
        const int bucket = bucketOf(first);
        if (bucket < 0) return;
        mark(second_, bucket, second);
        mark(second_, bucket, lower(second));
    }

    static constexpr void mark(Classes& classes, int bucket, unsigned char byte) {
        const auto bit = static_cast<std::uint8_t>(1u << bucket);
        for (std::size_t lane = 0; lane < 32; lane += 16) {
            classes.low[lane + (byte & 15u)] |= bit;
            classes.high[lane + (byte >> 4)] |= bit;
        }
    }

    Classes first_{};
    Classes second_{};
    std::array<unsigned char, MaxBuckets> firsts_{};
    std::size_t count_ = 0;
    bool overflow_ = false;
    bool usable_ = false;
};

}  // namespace gob
