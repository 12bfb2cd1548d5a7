// The fast walk of a level pass over a member's regions (see MemberRegions): only the lines
// that hold a keyword of the pass, or a comment mark, reach the pass's line rules. A line
// with neither changes nothing in any pass, and most lines are such lines.
//
// A Pass provides:
//   std::uint64_t candidates(const unsigned char* p) const
//       bit j set when a keyword of its current set may stand at p + j (j below 64); it may
//       read up to RegionPadding bytes from p on;
//   std::uint32_t keywordsAt(std::string_view region, std::size_t at) const
//       the keywords of its current set that stand at `at` (or that end one byte after it,
//       for those found by the byte before their colon), as bits of its keyword table;
//   bool line(std::string_view line, std::uint32_t keywords)
//       the line rules, given every keyword the line holds; false when the pass needs no
//       more lines.
// The keyword sets of a pass only shrink while it reads (header to body, an item count
// taken), so candidates picked with a larger set miss nothing: keywordsAt tells them apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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

// The keywords at the picked positions (bit j: base + j).
template <class Pass>
std::uint32_t keywordsOf(const Pass& pass, std::string_view region, std::size_t base,
                         std::uint64_t picked) {
    std::uint32_t found = 0;
    while (picked != 0) {
        found |= pass.keywordsAt(region, base + static_cast<std::size_t>(std::countr_zero(picked)));
        picked &= picked - 1;
    }
    return found;
}

// Bit j set when byte p + j is a line feed, for j below 64.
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

// The start of the line that holds `at`, in window `w` with line feeds `feeds`; no line
// starts before `done`.
inline std::size_t lineStart(const unsigned char* bytes, std::uint64_t feeds, std::size_t w,
                             std::size_t at, std::size_t done) {
    std::size_t start = done;
    if (const std::uint64_t before = feeds & below(at - w); before != 0) {
        start = w + static_cast<std::size_t>(63 - std::countl_zero(before)) + 1;
    } else if (done < w) {
        const void* feed = ::memrchr(bytes + done, '\n', w - done);
        if (feed) start = static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - bytes) + 1;
    }
    return start < done ? done : start;
}

// The end (its line feed, or the region's end) of the line that holds `at`.
inline std::size_t lineEnd(const unsigned char* bytes, std::size_t n, std::uint64_t feeds,
                           std::size_t w, std::size_t at) {
    if (const std::uint64_t after = feeds & ~below(at - w); after != 0)
        return w + static_cast<std::size_t>(std::countr_zero(after));
    const std::size_t from = w + WalkWindow;
    if (from >= n) return n;
    const void* feed = std::memchr(bytes + from, '\n', n - from);
    return feed ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - bytes) : n;
}

}  // namespace detail

// Feeds the picked lines of one region to the pass. False when the pass asked to stop.
template <class Pass>
bool walkRegion(std::string_view region, Pass& pass) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
    const std::size_t n = region.size();
    std::size_t done = 0;  // the lines before this offset are taken or passed over
    for (std::size_t w = 0; w < n;) {
        std::uint64_t picked = pass.candidates(bytes + w) & detail::below(n - w);
        if (done > w) picked &= ~detail::below(done - w);
        std::uint64_t feeds = 0;  // the window's line feeds, once a line of it is taken
        bool feedsKnown = false;
        while (picked != 0) {
            const std::size_t at = w + static_cast<std::size_t>(std::countr_zero(picked));
            picked &= picked - 1;
            std::uint32_t found = pass.keywordsAt(region, at);
            if (found == 0) continue;
            if (!feedsKnown) {
                feeds = detail::feedMask(bytes + w) & detail::below(n - w);
                feedsKnown = true;
            }
            const std::size_t start = detail::lineStart(bytes, feeds, w, at, done);
            const std::size_t end = detail::lineEnd(bytes, n, feeds, w, at);
            // The line's other keywords stand at its later candidates.
            found |= detail::keywordsOf(pass, region, w, picked & detail::below(end - w));
            for (std::size_t v = w + WalkWindow; v < end; v += WalkWindow) {
                found |= detail::keywordsOf(pass, region, v,
                                            pass.candidates(bytes + v) & detail::below(end - v));
            }
            if (!pass.line(region.substr(start, end - start), found)) return false;
            done = end + 1;
            if (done >= w + WalkWindow) break;
            picked &= ~detail::below(done - w);
        }
        w += WalkWindow;
        if (done > w) w = done;
    }
    return true;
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
