// The fast walk of a level pass over a member's regions (see MemberRegions): only the lines
// that hold a keyword of the pass, or a comment mark, reach the pass's line rules. A line
// with neither changes nothing in any pass, and most lines are such lines.
//
// A Pass provides:
//   std::uint64_t candidates(const unsigned char* p, std::uint64_t& feeds) const
//       bit j set when a keyword of its current set may stand at p + j (j below 64), and
//       bit j of `feeds` set when byte p + j is a line feed; it may read up to RegionPadding
//       bytes from p on;
//   std::uint32_t keywordsAt(std::string_view region, std::size_t at) const
//       the keywords of its current set that stand at `at` (by the position's meaning in its
//       candidates), as bits of its keyword table;
//   bool line(std::string_view line, std::uint32_t keywords)
//       the line rules, given every keyword the line holds; false when the pass needs no
//       more lines.
// The keyword sets of a pass only shrink while it reads (header to body, an item count
// taken), so candidates picked with a larger set miss nothing: keywordsAt tells them apart.
// A keyword never holds a line feed, so each candidate belongs to the line it stands in.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "archive/member_regions.h"

namespace gob {

inline constexpr std::size_t WalkWindow = 64;

namespace detail {

inline std::uint64_t below(std::size_t count) {
    return count >= WalkWindow ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Bit j set when byte p + j is a line feed, for j below 64: for candidates that do not
// give the feeds themselves.
inline std::uint64_t feedMask(const unsigned char* p) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (std::size_t i = 0; i < WalkWindow; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        mask |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)))}
                << i;
    }
#else
    for (std::size_t i = 0; i < WalkWindow; ++i) mask |= std::uint64_t{p[i] == '\n'} << i;
#endif
    return mask;
}

// The offset after the last line feed of a window at `w` (feeds not 0).
inline std::size_t afterLastFeed(std::size_t w, std::uint64_t feeds) {
    return w + WalkWindow - static_cast<std::size_t>(std::countl_zero(feeds));
}

}  // namespace detail

// Feeds the picked lines of one region to the pass. False when the pass asked to stop.
// One pass over the windows: the line being read is its start and the keywords found in it
// so far, handed to the pass at its line feed.
template <class Pass>
bool walkRegion(std::string_view region, Pass& pass) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
    const std::size_t n = region.size();
    std::size_t start = 0;
    std::uint32_t found = 0;
    for (std::size_t w = 0; w < n; w += WalkWindow) {
        const std::uint64_t inside = detail::below(n - w);
        std::uint64_t feeds = 0;
        std::uint64_t picked = pass.candidates(bytes + w, feeds) & inside;
        feeds &= inside;
        while (picked != 0) {
            const auto j = static_cast<std::size_t>(std::countr_zero(picked));
            picked &= picked - 1;
            // The lines that end before the candidate are complete.
            if (const std::uint64_t before = feeds & detail::below(j); before != 0) {
                if (found != 0) {
                    const std::size_t end = w + static_cast<std::size_t>(std::countr_zero(before));
                    if (!pass.line(region.substr(start, end - start), found)) return false;
                    found = 0;
                }
                start = detail::afterLastFeed(w, before);
                feeds &= ~before;
            }
            found |= pass.keywordsAt(region, w + j);
        }
        if (feeds != 0) {
            if (found != 0) {
                const std::size_t end = w + static_cast<std::size_t>(std::countr_zero(feeds));
                if (!pass.line(region.substr(start, end - start), found)) return false;
                found = 0;
            }
            start = detail::afterLastFeed(w, feeds);
        }
    }
    return found == 0 || pass.line(region.substr(start), found);
}

// Every region of the open member through walkRegion. False when the pass asked to stop.
template <class Pass>
bool walkMember(MemberRegions& regions, Pass& pass) {
    std::string_view region;
    while (regions.next(region)) {
        if (!walkRegion(region, pass)) return false;
    }
    return true;
}

}  // namespace gob
