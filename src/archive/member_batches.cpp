/*
 * Serves small members out of one shared buffer. bytesOf loads a new batch once the index reaches
 * end_, and load widens a single archive span row by row before reading it in one go.
 */
#include "archive/member_batches.h"

#include <algorithm>

namespace gob {

std::optional<std::span<const std::uint8_t>> MemberBatches::bytesOf(std::size_t index) {
    if (index >= end_) load(index);
    if (index < first_ || index >= end_) return std::nullopt;
    const MemberEntry& m = archive_.row(rows_[index]);
    return std::span<const std::uint8_t>(buffer_.data() + (m.offset - from_),
                                         static_cast<std::size_t>(m.size));
}

bool MemberBatches::small(std::size_t index) const {
    const MemberEntry& m = archive_.row(rows_[index]);
    return m.size >= 0 && m.size <= SmallMember && m.offset >= 0;
}

// A batch from rows_[index] on: as many rows as one read covers; none when it is not small.
void MemberBatches::load(std::size_t index) {
    first_ = end_ = index;
    std::int64_t from = 0, to = 0;
    for (std::size_t i = index; i < rows_.size() && small(i); ++i) {
        const MemberEntry& m = archive_.row(rows_[i]);
        // Offsets need not rise with the rows, so the span can grow at either end.
        const std::int64_t lo = i == index ? m.offset : std::min<std::int64_t>(from, m.offset);
        const std::int64_t hi =
            i == index ? m.offset + m.size : std::max<std::int64_t>(to, m.offset + m.size);
        // Gaps count too: 10-byte members at offsets 0 and 2000000 span 2000010 bytes, over
        // 1048576, so the second waits for the next batch.
        if (hi - lo > BatchBytes) break;
        from = lo;
        to = hi;
        end_ = i + 1;
    }
    if (end_ == index) {
        end_ = index + 1;  // read on its own
        first_ = end_;
        return;
    }
    from_ = from;
    buffer_.resize(static_cast<std::size_t>(to - from));
    const Result<std::size_t> got =
        file_.readAt(static_cast<std::uint64_t>(from), std::span<std::uint8_t>(buffer_));
    // An empty range up to end_ makes the whole batch yield nothing without repeating the read.
    if (!got || *got != buffer_.size()) first_ = end_;
}

}  // namespace gob
