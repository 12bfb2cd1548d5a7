// The bytes of small members, read many at a time: one read of the span of the archive
// that holds the next members to be looked at, instead of a read (or an open) per member.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"

namespace gob {

class MemberBatches {
  public:
    static constexpr std::int32_t SmallMember = 64 * 1024;  // larger members are read alone
    static constexpr std::int64_t BatchBytes = 1 << 20;     // the most one read covers

    // `rows` are the rows in the order they will be looked at; all three must outlive this.
    MemberBatches(const ReadOnlyFile& file, const Archive& archive,
                  const std::vector<std::int32_t>& rows)
        : file_(file), archive_(archive), rows_(rows) {}

    // The bytes of rows[index], valid until the next call; nothing when the member is to be
    // read on its own (a large member, or a read of its batch that failed or came back short,
    // so that reading it alone says why). Indexes are asked for in rising order.
    std::optional<std::span<const std::uint8_t>> bytesOf(std::size_t index);

  private:
    bool small(std::size_t index) const;
    void load(std::size_t index);

    const ReadOnlyFile& file_;
    const Archive& archive_;
    const std::vector<std::int32_t>& rows_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t from_ = 0;            // archive offset of buffer_[0]
    std::size_t first_ = 0, end_ = 0;  // the rows (indexes into rows_) held in buffer_
};

}  // namespace gob
