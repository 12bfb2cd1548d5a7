// The fast walk of a level pass over a member's regions (see MemberRegions): only the lines
// that hold a keyword of the pass, or a comment mark, reach the pass's line rules. A line
// with neither changes nothing in any pass, and most lines are such lines.
//
// The walk takes a region a chunk of windows at a time: first the candidates and line
// feeds of every window of the chunk, then only the windows with a candidate. A line is
// bounded by the feeds around its first candidate and handed over with the keywords of all
// its candidates.
//
// A Pass provides:
//   void candidates(const unsigned char* p, std::size_t count, std::uint64_t* picked,
//                   std::uint64_t* feeds) const
//       for `count` windows of 64 bytes from p on: bit j of picked[k] set when a keyword of
//       its current set may stand at p + 64 k + j, bit j of feeds[k] when that byte is a
//       line feed; it may read up to RegionPadding bytes from the last window's start on;
//   std::uint32_t keywordsAt(std::string_view region, std::size_t at) const
//       the keywords of its current set that stand at `at` (by the position's meaning in its
//       candidates), as bits of its keyword table;
//   bool line(std::string_view line, std::uint32_t keywords)
//       the line rules, given every keyword the line holds; false when the pass needs no
//       more lines. A pass may take instead
//   bool line(std::string_view line, std::uint32_t keywords, const LeadKeywords& lead)
//       given as well the keywords at the line's first candidate and its place, so that
//       it need not look for the first of those keywords again.
// The keyword sets of a pass only shrink while it reads (header to body, an item count
// taken), so candidates picked with a larger set miss nothing: keywordsAt tells them apart.
// A keyword never holds a line feed, so each candidate belongs to the line it stands in.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/member_regions.h"
#include "base/simd.h"

namespace gob {

inline constexpr std::size_t WalkWindow = 64;

// The keywords at a line's first candidate and where it stands in the line: its first
// keywords, when there are any there (a candidate may hold none).
struct LeadKeywords {
    std::uint32_t keywords = 0;
    std::size_t at = 0;
};

// The contract above, as a concept: what walkRegion calls.
template <class Pass>
concept WalkPass = requires(const Pass& reading, Pass& taking, const unsigned char* bytes,
                            std::size_t count, std::uint64_t* masks, std::string_view text,
                            std::uint32_t keywords, const LeadKeywords& lead) {
    reading.candidates(bytes, count, masks, masks);
    { reading.keywordsAt(text, count) } -> std::same_as<std::uint32_t>;
    requires(
        requires {
            { taking.line(text, keywords) } -> std::same_as<bool>;
        } ||
        requires {
            { taking.line(text, keywords, lead) } -> std::same_as<bool>;
        });
};

namespace detail {

inline std::uint64_t below(std::size_t count) {
    return count >= WalkWindow ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Bit j set when byte p + j is a line feed, for j below 64: for candidates that do not
// give the feeds themselves.
inline std::uint64_t feedMask(const unsigned char* p) {
    return bytesEqual64(p, '\n');
}

// The offset after the last line feed of a window at `w` (feeds not 0).
inline std::size_t afterLastFeed(std::size_t w, std::uint64_t feeds) {
    return w + WalkWindow - static_cast<std::size_t>(std::countl_zero(feeds));
}

inline constexpr std::size_t ChunkWindows = 64;

// The candidates and line feeds of one chunk of a region, windows from `base` on.
struct Chunk {
    std::size_t base = 0;
    std::size_t count = 0;
    std::uint64_t busy = 0;  // bit k: window k holds a candidate
    std::array<std::uint64_t, ChunkWindows> picked;
    std::array<std::uint64_t, ChunkWindows> feeds;

    std::size_t at(std::size_t k, std::size_t j) const { return base + WalkWindow * k + j; }
    std::size_t end() const { return base + WalkWindow * count; }
};

template <class Pass>
void fill(Chunk& chunk, const Pass& pass, const unsigned char* bytes, std::size_t n) {
    chunk.count = std::min(ChunkWindows, (n - chunk.base + WalkWindow - 1) / WalkWindow);
    pass.candidates(bytes + chunk.base, chunk.count, chunk.picked.data(), chunk.feeds.data());
    const std::uint64_t inside = below(n - chunk.at(chunk.count - 1, 0));
    chunk.picked[chunk.count - 1] &= inside;
    chunk.feeds[chunk.count - 1] &= inside;
    chunk.busy = 0;
    for (std::size_t k = 0; k < chunk.count; ++k)
        chunk.busy |= std::uint64_t{chunk.picked[k] != 0} << k;
}

// The keywords at the picked positions (bit j: base + j). Inline: most calls test one.
template <class Pass>
[[gnu::always_inline]] inline std::uint32_t keywordsOf(const Pass& pass, std::string_view region,
                                                       std::size_t base, std::uint64_t picked) {
    std::uint32_t found = 0;
    while (picked != 0) {
        found |= pass.keywordsAt(region, base + static_cast<std::size_t>(std::countr_zero(picked)));
        picked &= picked - 1;
    }
    return found;
}

// The start of the line of the candidate at window k, bit j; `from` where the lines before
// the chunk's feeds end.
inline std::size_t lineStart(const Chunk& chunk, std::size_t k, std::size_t j, std::size_t from) {
    if (const std::uint64_t before = chunk.feeds[k] & below(j); before != 0)
        return afterLastFeed(chunk.at(k, 0), before);
    for (std::size_t b = k; b-- > 0;) {
        if (chunk.feeds[b] != 0) return afterLastFeed(chunk.at(b, 0), chunk.feeds[b]);
    }
    return from;
}

// Hands a line with keywords to the pass, with its first candidate where the pass takes it.
template <class Pass>
[[gnu::always_inline]] inline bool handOver(Pass& pass, std::string_view line, std::uint32_t found,
                                            const LeadKeywords& lead) {
    if (found == 0) return true;
    if constexpr (requires { pass.line(line, found, lead); })
        return pass.line(line, found, lead);
    else
        return pass.line(line, found);
}

}  // namespace detail

namespace detail {

// A line of the region that holds a candidate of the chunk: its bounds, its first candidate,
// and the window of the chunk its end stands in (the chunk's count when it ends past it).
struct CandidateLine {
    std::size_t start = 0;
    std::size_t end = 0;  // its line feed, or the region's end
    std::size_t first = 0;
    std::size_t window = 0;  // of the first candidate
    std::size_t endWindow = 0;
    std::size_t endBit = 0;  // the feed's place in endWindow
};

// The next line holding a candidate of the chunk, or false when no window of it holds one.
// `from`: where the lines not yet taken begin. Reads the chunk, changes nothing.
[[gnu::always_inline]] inline bool nextCandidateLine(const Chunk& chunk, std::size_t from,
                                                     const unsigned char* bytes, std::size_t n,
                                                     CandidateLine& line) {
    if (chunk.busy == 0) return false;
    const auto k = static_cast<std::size_t>(std::countr_zero(chunk.busy));
    const auto j = static_cast<std::size_t>(std::countr_zero(chunk.picked[k]));
    line.window = k;
    line.first = chunk.at(k, j);
    line.start = lineStart(chunk, k, j, from);
    // Most lines begin and end within the window of their first candidate.
    std::uint64_t after = chunk.feeds[k] & ~below(j);
    std::size_t m = k;
    while (after == 0 && m + 1 < chunk.count) [[unlikely]] after = chunk.feeds[++m];
    if (after != 0) [[likely]] {
        line.endWindow = m;
        line.endBit = static_cast<std::size_t>(std::countr_zero(after));
        line.end = chunk.at(m, line.endBit);
        return true;
    }
    // The line runs past the chunk: its end is the region's next line feed.
    const std::size_t past = std::min(chunk.end(), n);
    const void* feed = past < n ? std::memchr(bytes + past, '\n', n - past) : nullptr;
    line.endWindow = chunk.count;
    line.end = feed ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - bytes) : n;
    return true;
}

// The keywords of the line's candidates after its first, which are then taken from the chunk
// (with the first). For a line past the chunk, the candidates of the windows after it are
// picked as well; the chunk then has none left.
template <WalkPass Pass>
[[gnu::always_inline]] inline std::uint32_t keywordsInLine(const Pass& pass,
                                                           std::string_view region, Chunk& chunk,
                                                           const CandidateLine& line) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
    const std::size_t k = line.window;
    chunk.picked[k] &= chunk.picked[k] - 1;
    std::uint32_t found = 0;
    const std::size_t last = std::min(line.endWindow, chunk.count - 1);
    for (std::size_t w = k; w < last; ++w)
        found |= keywordsOf(pass, region, chunk.at(w, 0), chunk.picked[w]);
    if (line.endWindow < chunk.count) [[likely]] {
        const std::size_t m = line.endWindow;
        found |= keywordsOf(pass, region, chunk.at(m, 0), chunk.picked[m] & below(line.endBit));
        chunk.picked[m] &= ~below(line.endBit + 1);
        chunk.busy &= ~below(m);
        if (chunk.picked[m] == 0) chunk.busy &= ~(std::uint64_t{1} << m);
        return found;
    }
    found |= keywordsOf(pass, region, chunk.at(last, 0), chunk.picked[last]);
    for (std::size_t v = std::min(chunk.end(), region.size()); v < line.end; v += WalkWindow) {
        std::uint64_t picked = 0;
        std::uint64_t feeds = 0;
        pass.candidates(bytes + v, 1, &picked, &feeds);
        found |= keywordsOf(pass, region, v, picked & below(line.end - v));
    }
    chunk.busy = 0;
    return found;
}

}  // namespace detail

// Feeds the picked lines of one region to the pass: the next line holding a candidate, then
// the keywords in that line. False when the pass asked to stop.
template <WalkPass Pass>
bool walkRegion(std::string_view region, Pass& pass) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
    const std::size_t n = region.size();
    detail::Chunk chunk;
    std::size_t from = 0;  // the lines before this offset are taken or passed over
    while (chunk.base < n) {
        detail::fill(chunk, pass, bytes, n);
        std::size_t next = chunk.end();
        detail::CandidateLine line;
        while (detail::nextCandidateLine(chunk, from, bytes, n, line)) {
            const std::uint32_t lead = pass.keywordsAt(region, line.first);
            const std::uint32_t found = lead | detail::keywordsInLine(pass, region, chunk, line);
            if (line.endWindow == chunk.count) next = line.end + 1;
            if (!detail::handOver(pass, region.substr(line.start, line.end - line.start), found,
                                  {lead, line.first - line.start}))
                return false;
            from = line.end + 1;
        }
        // The next chunk's first line starts after this chunk's last feed.
        for (std::size_t b = chunk.count; b-- > 0;) {
            if (chunk.feeds[b] != 0) {
                from = std::max(from, detail::afterLastFeed(chunk.at(b, 0), chunk.feeds[b]));
                break;
            }
        }
        chunk.base = next;
    }
    return true;
}

// Every region of the open member through walkRegion. False when the pass asked to stop.
template <WalkPass Pass>
bool walkMember(MemberRegions& regions, Pass& pass) {
    std::string_view region;
    while (regions.next(region)) {
        if (!walkRegion(region, pass)) return false;
    }
    return true;
}

}  // namespace gob
