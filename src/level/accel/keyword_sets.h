// The keyword sets of the level passes: which of up to 32 keywords a line holds, found in one
// walk over the line, sixteen bytes at a time where SSE2 is built, else byte by byte.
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

namespace gob {

// Which of up to 32 upper-case keywords (two characters or more) a line holds, found in one
// walk over the line; the letters a to z of the line match their upper-case keyword letters.
// Bit k of the result stands for keywords[k]. Built once per pass as a constant.
//
// The walk looks for the byte pairs that begin a keyword, sixteen positions at a time where
// SSE2 is available and the line is long enough (bit 5 set on every byte, which folds letter
// case and lets a few other bytes through), otherwise through a bit table of the pairs; then
// it compares each candidate position exactly.
template <std::size_t N>
class KeywordSet {
    static_assert(N <= 32);

  public:
    constexpr explicit KeywordSet(const std::array<std::string_view, N>& keywords)
        : keywords_(keywords) {
        for (std::size_t k = 0; k < N; ++k) {
            const auto c0 = static_cast<unsigned char>(keywords[k][0]);
            const auto c1 = static_cast<unsigned char>(keywords[k][1]);
            first_[c0] |= 1u << k;
            first_[lowerByte(c0)] |= 1u << k;
            if (keywords[k].size() == 2) {
                for (auto& entry : third_) entry |= 1u << k;  // any byte may follow
            } else {
                const auto c2 = static_cast<unsigned char>(keywords[k][2]);
                third_[c2] |= 1u << k;
                third_[lowerByte(c2)] |= 1u << k;
            }
            addPair(c0 | FoldBit, c1 | FoldBit);
            for (unsigned char a : {c0, lowerByte(c0)}) {
                for (unsigned char b : {c1, lowerByte(c1)}) {
                    const unsigned pair = a | (static_cast<unsigned>(b) << 8);
                    pairBits_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
                }
            }
        }
    }

    std::uint32_t find(std::string_view line) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        const std::size_t n = line.size();
        if (n < 2) return 0;
        const std::size_t starts = n - 1;  // a keyword may begin at 0 .. n - 2
        std::uint32_t found = 0;
#if GOB_SSE2
        if (n >= 17) {
            std::size_t i = 0;
            for (; i + 17 <= n; i += 16) confirm(line, i, blockCandidates(bytes + i), found);
            if (i < starts) {
                // The last block ends at the line's end and overlaps positions already seen.
                const std::size_t j = n - 17;
                confirm(line, j, blockCandidates(bytes + j) & (0xFFFFu << (i - j)) & 0xFFFFu,
                        found);
            }
            return found;
        }
#endif
#if GOB_SSE2
        // A short line is read with zeros after it; candidates past its end are dropped.
        const __m128i shortLine = loadBlock(line.data(), n);
        confirm(line, 0,
                blockCandidates(shortLine, _mm_srli_si128(shortLine, 1)) & ((1u << starts) - 1),
                found);
        return found;
#else
        for (std::size_t i = 0; i < starts; ++i) {
            const unsigned pair = bytes[i] | (static_cast<unsigned>(bytes[i + 1]) << 8);
            if ((pairBits_[pair >> 6] >> (pair & 63)) & 1u) confirm(line, i, 1u, found);
        }
        return found;
#endif
    }

    // For walks over a region of lines (see MemberRegions): bit j set when a keyword may
    // begin at p + j, for j below 64. Reads the WindowReach bytes from p on (the last block
    // of sixteen and the sixteen one byte after it). keywordsAt decides.
    static constexpr std::size_t WindowReach = 64 + 1;
    static_assert(WindowReach <= RegionPadding, "a window's reads stay in the region's padding");
    std::uint64_t windowCandidates(const unsigned char* p) const {
        std::uint64_t mask = 0;
#if GOB_SSE2
        for (std::size_t i = 0; i < 64; i += 16) mask |= std::uint64_t{blockCandidates(p + i)} << i;
#else
        for (std::size_t i = 0; i < 64; ++i) {
            const unsigned pair = p[i] | (static_cast<unsigned>(p[i + 1]) << 8);
            mask |= std::uint64_t{(pairBits_[pair >> 6] >> (pair & 63)) & 1u} << i;
        }
#endif
        return mask;
    }

    // The keywords that begin at `at` in `text`.
    std::uint32_t keywordsAt(std::string_view text, std::size_t at) const {
        std::uint32_t found = 0;
        confirm(text, at, 1u, found);
        return found;
    }

  private:
    static constexpr unsigned char FoldBit = 0x20;

    constexpr void addPair(unsigned char a, unsigned char b) {
        for (std::size_t p = 0; p < pairCount_; ++p) {
            if (pairFirst_[p] == a && pairSecond_[p] == b) return;
        }
        pairFirst_[pairCount_] = a;
        pairSecond_[pairCount_] = b;
        for (std::size_t j = 0; j < 16; ++j) {
            pairPatterns_[pairCount_].first[j] = a;
            pairPatterns_[pairCount_].second[j] = b;
        }
        ++pairCount_;
    }

#if GOB_SSE2
    // Bit j set when the bytes at j and j + 1 (of 17 readable bytes) may begin a keyword.
    std::uint32_t blockCandidates(const unsigned char* p) const {
        return blockCandidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)));
    }
    // The same for sixteen bytes and the sixteen that begin one byte later.
    std::uint32_t blockCandidates(__m128i here, __m128i next) const {
        const __m128i fold = _mm_set1_epi8(static_cast<char>(FoldBit));
        const __m128i a = _mm_or_si128(here, fold);
        const __m128i b = _mm_or_si128(next, fold);
        __m128i hit = _mm_setzero_si128();
        // All N patterns, so the loop has a fixed count and unrolls; the unused ones are
        // zeros, which no folded byte equals (bit 5 is set on each).
        for (std::size_t k = 0; k < N; ++k) {
            const PairPattern& pattern = pairPatterns_[k];
            const __m128i first =
                _mm_cmpeq_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(pattern.first)));
            const __m128i second =
                _mm_cmpeq_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(pattern.second)));
            hit = _mm_or_si128(hit, _mm_and_si128(first, second));
        }
        return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
    }
#endif

    // Compares the keywords at each candidate position (bit j: position base + j).
    void confirm(std::string_view line, std::size_t base, std::uint32_t positions,
                 std::uint32_t& found) const {
        while (positions != 0) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(positions));
            positions &= positions - 1;
            // The first and third bytes pick the candidates: many pairs begin a word that is
            // no keyword ("FLOOR" for "FLAGS"). Byte 0 stands for "no byte" past the line's
            // end; a keyword of three bytes or more cannot match there anyway.
            const auto third = at + 2 < line.size() ? static_cast<unsigned char>(line[at + 2]) : 0;
            std::uint32_t candidates =
                first_[static_cast<unsigned char>(line[at])] & third_[third] & ~found;
            while (candidates != 0) {
                const int k = std::countr_zero(candidates);
                candidates &= candidates - 1;
                if (matchesAt(line, at, keywords_[static_cast<std::size_t>(k)])) found |= 1u << k;
            }
        }
    }

    static bool matchesAt(std::string_view line, std::size_t at, std::string_view keyword) {
        if (keyword.size() > line.size() - at) return false;
        // The last byte first: it tells "WALL " from "WALLS" and "FLAGS:" from "FLAGS ".
        const std::size_t last = keyword.size() - 1;
        if (upperByte(static_cast<unsigned char>(line[at + last])) !=
            static_cast<unsigned char>(keyword[last]))
            return false;
        for (std::size_t j = 1; j < last; ++j) {
            if (upperByte(static_cast<unsigned char>(line[at + j])) !=
                static_cast<unsigned char>(keyword[j]))
                return false;
        }
        return true;
    }

    std::array<std::string_view, N> keywords_;
    std::array<std::uint32_t, 256> first_{};  // keywords beginning with this byte
    std::array<std::uint32_t, 256> third_{};  // keywords with this byte third
    // Each pair that begins a keyword (folded), also as sixteen copies for the block compare.
    struct alignas(16) PairPattern {
        unsigned char first[16];
        unsigned char second[16];
    };
    std::array<unsigned char, N> pairFirst_{};
    std::array<unsigned char, N> pairSecond_{};
    std::array<PairPattern, N> pairPatterns_{};
    std::size_t pairCount_ = 0;
    std::array<std::uint64_t, 1024> pairBits_{};  // the same pairs, exact, as 65536 bits
};

// Which of up to 32 upper-case keywords that all end in the same byte (the anchor, such as
// ":") a line holds, letters matched as by KeywordSet. Every place a keyword stands ends at
// an anchor, so only the anchors of a line are visited (most lines have none or one) and
// only the keywords whose byte before the anchor fits are compared there.
template <std::size_t N>
class AnchoredKeywords {
    static_assert(N <= 32);

  public:
    constexpr explicit AnchoredKeywords(const std::array<std::string_view, N>& keywords)
        : keywords_(keywords), anchor_(keywords[0].back()) {
        for (std::size_t k = 0; k < N; ++k) {
            // Two bytes or more, all ending in the anchor, which is no letter.
            if (keywords[k].size() < 2 || keywords[k].back() != anchor_) throw "bad keyword";
            const auto before = static_cast<unsigned char>(keywords[k][keywords[k].size() - 2]);
            byBefore_[before] |= 1u << k;
            byBefore_[lowerByte(before)] |= 1u << k;
            if (keywords[k].size() == 2) {
                for (auto& entry : byTwoBefore_) entry |= 1u << k;  // any byte may stand there
                continue;
            }
            const auto twoBefore = static_cast<unsigned char>(keywords[k][keywords[k].size() - 3]);
            byTwoBefore_[twoBefore] |= 1u << k;
            byTwoBefore_[lowerByte(twoBefore)] |= 1u << k;
        }
        if (lowerByte(static_cast<unsigned char>(anchor_)) != static_cast<unsigned char>(anchor_) ||
            upperByte(static_cast<unsigned char>(anchor_)) != static_cast<unsigned char>(anchor_))
            throw "the anchor is a letter";
        if (anchor_ == '\0') throw "the anchor is the zero byte";
        for (std::size_t k = 0; k < N; ++k) {
            const auto size = static_cast<std::ptrdiff_t>(keywords[k].size());
            if (size > 16) throw "a keyword longer than sixteen bytes";
            tails_[k] = foldedWord(keywords[k], size - 8);
            heads_[k] = foldedWord(keywords[k], 0);
        }
    }

    std::uint32_t find(std::string_view line) const {
        std::uint32_t found = 0;
        const std::size_t n = line.size();
#if GOB_SSE2
        // Sixteen bytes at a time; the last block ends at the line's end and overlaps.
        if (n >= 16) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
            const __m128i anchor = _mm_set1_epi8(anchor_);
            std::size_t i = 0;
            for (; i + 16 <= n; i += 16) confirm(line, i, blockAnchors(bytes + i, anchor), found);
            if (i < n) {
                const std::size_t j = n - 16;
                confirm(line, j, blockAnchors(bytes + j, anchor) & (0xFFFFu << (i - j)), found);
            }
            return found;
        }
#endif
#if GOB_SSE2
        // A short line is read with zeros after it (the anchor is never 0).
        const __m128i shortLine = loadBlock(line.data(), n);
        confirm(line, 0,
                static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(shortLine, _mm_set1_epi8(anchor_)))),
                found);
#else
        for (std::size_t at = 0; at < n; ++at) {
            if (line[at] == anchor_) confirm(line, at, 1u, found);
        }
#endif
        return found;
    }

    // For walks over a region of lines: bit j set when byte p + j is the anchor, for j below
    // 64; reads those 64 bytes. keywordsEndingAt decides.
    static constexpr std::size_t WindowReach = 64;
    static_assert(WindowReach <= RegionPadding, "a window's reads stay in the region's padding");
    std::uint64_t windowAnchors(const unsigned char* p) const {
        std::uint64_t mask = 0;
#if GOB_SSE2
        const __m128i anchor = _mm_set1_epi8(anchor_);
        for (std::size_t i = 0; i < 64; i += 16)
            mask |= std::uint64_t{blockAnchors(p + i, anchor)} << i;
#else
        for (std::size_t i = 0; i < 64; ++i)
            mask |= std::uint64_t{p[i] == static_cast<unsigned char>(anchor_)} << i;
#endif
        return mask;
    }

    // The keywords that end with the anchor at `at` in `text`.
    std::uint32_t keywordsEndingAt(std::string_view text, std::size_t at) const {
        std::uint32_t found = 0;
        confirm(text, at, 1u, found);
        return found;
    }

  private:
#if GOB_SSE2
    // Bit j set when byte j of the sixteen is the anchor.
    static std::uint32_t blockAnchors(const unsigned char* p, __m128i anchor) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, anchor)));
    }
#endif

    // Compares the keywords that may end at each anchor (bit j: position base + j).
    void confirm(std::string_view line, std::size_t base, std::uint32_t anchors,
                 std::uint32_t& found) const {
        while (anchors != 0) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(anchors));
            anchors &= anchors - 1;
            if (at == 0) continue;  // no keyword is the anchor alone
            // The two bytes before the anchor pick the candidates: most colons of a line end
            // a word that no keyword ends with, and then nothing is compared. Byte 0 stands
            // for "no byte" at the line's start; no keyword holds it.
            const auto twoBefore = at >= 2 ? static_cast<unsigned char>(line[at - 2]) : 0;
            std::uint32_t candidates = byBefore_[static_cast<unsigned char>(line[at - 1])] &
                                       byTwoBefore_[twoBefore] & ~found;
            while (candidates != 0) {
                const int k = std::countr_zero(candidates);
                candidates &= candidates - 1;
                if (endsAt(line, at, static_cast<std::size_t>(k))) found |= 1u << k;
            }
        }
    }

    // The keyword k stands in the line with its anchor at `at`. Eight bytes are compared at
    // once where the line holds eight before the anchor: a letter matches in either case by
    // bit 5 set on both sides, which makes no other byte equal to it.
    bool endsAt(std::string_view line, std::size_t at, std::size_t k) const {
        const std::string_view keyword = keywords_[k];
        if (keyword.size() > at + 1) return false;
        const std::size_t start = at + 1 - keyword.size();
        if (at >= 7) {
            if (!tails_[k].matches(loadWord(line.data() + at - 7))) return false;
            return keyword.size() <= 8 || heads_[k].matches(loadWord(line.data() + start));
        }
        for (std::size_t j = 0; j + 1 < keyword.size(); ++j) {
            if (upperByte(static_cast<unsigned char>(line[start + j])) !=
                static_cast<unsigned char>(keyword[j]))
                return false;
        }
        return true;
    }

    std::array<std::string_view, N> keywords_;
    char anchor_;
    std::array<FoldedWord, N> tails_{};          // the last eight bytes up to the anchor
    std::array<FoldedWord, N> heads_{};          // the first eight, for keywords longer than that
    std::array<std::uint32_t, 256> byBefore_{};  // keywords with this byte before the anchor
    std::array<std::uint32_t, 256> byTwoBefore_{};  // ... and with this byte before that one
};

}  // namespace gob
