#include "archive/tallies.h"

#include <algorithm>
#include <limits>

#include "archive/tally_patterns.h"

namespace gob {
namespace {

using namespace tally;

std::int32_t saturated(std::int64_t sum) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void MemberTally::add(std::span<const std::uint8_t> entries) {
    addEndingWithin(entries, std::numeric_limits<std::uint64_t>::max());
}

std::size_t MemberTally::addEndingWithin(std::span<const std::uint8_t> entries,
                                         std::uint64_t limit) {
    // A member ends within the limit when its end less `bound` is negative.
    const auto bound = static_cast<std::int64_t>(std::min(limit, NoLimit)) + 1;
    const std::size_t total = entries.size() / Size;
    for (std::size_t first = 0; first < total; first += BlockRows) {
        const std::size_t rows = std::min(BlockRows, total - first);
        const std::uint8_t* const block = entries.data() + first * Size;
        std::array<std::array<std::uint64_t, SlotCount + 1>, SumSets> sums{};
        std::int64_t within = -1;  // the sign bit stays set while every member ends within
        const auto count = [&](std::size_t set, const std::uint8_t* entry) {
            std::size_t length;
            const std::size_t slot = slotOfEntry(entry, length);
            if (Slots.specials[slot] != 0) [[unlikely]]
                markSpecials(entry + NameAt, length, Slots.specials[slot], specialPresent_);
            const std::uint32_t size = le32(entry + SizeAt);
            sums[set][slot] += std::uint64_t{size} ^ BiasAndCount;
            within &=
                static_cast<std::int64_t>(std::uint64_t{le32(entry + OffsetAt)} + size) - bound;
        };
        std::size_t i = 0;
#if GOB_AVX2
        // The wide form checks limits below 2^31, or none: at 2^33 - 2 every member ends within.
        // It takes the first rows of the block a group at a time, the plain form the rest.
        const bool wideChecks = limit < (std::uint64_t{1} << 31);
        bool endsPast = false;
        if ((wideChecks || limit >= (std::uint64_t{1} << 33) - 2) && wideAvailable())
            i = wideBlock(block, rows, wideChecks, limit, counts_.data(), sizes_.data(),
                          specialPresent_, endsPast);
        if (endsPast) within = 0;
#endif
        const bool plainRows = i < rows;
        for (; i + SumSets <= rows; i += SumSets)
            for (std::size_t set = 0; set < SumSets; ++set) count(set, block + (i + set) * Size);
        for (; i < rows; ++i) count(0, block + i * Size);
        if (within >= 0) [[unlikely]] {
            std::size_t bad = 0;
            while (endsWithin(block + bad * Size, limit)) ++bad;
            return first + bad;
        }
        for (std::size_t slot = 0; plainRows && slot <= NoSlot; ++slot) {
            const std::size_t type = Slots.type[slot];
            for (const auto& set : sums) {
                const auto n = static_cast<std::int64_t>(set[slot] >> CountShift);
                const auto biased =
                    static_cast<std::int64_t>(set[slot] & ((std::uint64_t{1} << CountShift) - 1));
                counts_[type] += n;
                sizes_[type] += biased - n * static_cast<std::int64_t>(SizeBias);
            }
        }
    }
    return total;
}

ArchiveTallies MemberTally::result() const {
    ArchiveTallies tallies;
    for (std::size_t t = 0; t < NoType; ++t) {
        tallies.typeCounts[t] = saturated(counts_[t]);
        tallies.typeSizes[t] = saturated(sizes_[t]);
    }
    tallies.specialPresent = specialPresent_;
    return tallies;
}

ArchiveTallies tallyMembers(const Archive& archive) {
    MemberTally tally;
    tally.add(archive.members.entries());
    return tally.result();
}

}  // namespace gob
