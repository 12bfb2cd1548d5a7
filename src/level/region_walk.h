// The fast walk of a level pass over a member's regions (see MemberRegions): only the lines
// that hold a keyword of the pass, or a comment mark, reach the pass's line rules. A line
// with neither changes nothing in any pass, and most lines are such lines.
//
// A Pass provides:
//   std::uint64_t candidates(const unsigned char* p) const
//       bit j set when a keyword of its current set may stand at p + j (j below 64); it may
//       read up to RegionPadding bytes from p on;
//   bool keywordAt(std::string_view region, std::size_t at) const
//       whether a keyword of its current set stands at (or, for a colon keyword, ends at) `at`;
//   bool line(std::string_view line)
//       the line rules; false when the pass needs no more lines.
// The keyword sets of a pass only shrink while it reads (header to body, an item count
// taken), so candidates picked with a larger set miss nothing: keywordAt tells them apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/member_regions.h"

namespace gob {

inline constexpr std::size_t WalkWindow = 64;

// Feeds the picked lines of one region to the pass. False when the pass asked to stop.
template <class Pass>
bool walkRegion(std::string_view region, Pass& pass) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(region.data());
    const std::size_t n = region.size();
    std::size_t done = 0;  // the lines before this offset are taken or passed over
    for (std::size_t w = 0; w < n;) {
        std::uint64_t picked = pass.candidates(bytes + w);
        if (n - w < WalkWindow) picked &= (std::uint64_t{1} << (n - w)) - 1;
        while (picked != 0) {
            const std::size_t at = w + static_cast<std::size_t>(std::countr_zero(picked));
            picked &= picked - 1;
            if (at < done || !pass.keywordAt(region, at)) continue;
            const void* before = ::memrchr(bytes + done, '\n', at - done);
            const std::size_t start =
                before ? static_cast<std::size_t>(static_cast<const unsigned char*>(before) - bytes) + 1
                       : done;
            const void* feed = std::memchr(bytes + at, '\n', n - at);
            const std::size_t end =
                feed ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - bytes) : n;
            if (!pass.line(region.substr(start, end - start))) return false;
            done = end + 1;
            if (done >= w + WalkWindow) break;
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
