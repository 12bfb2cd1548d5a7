/*
 * Decides whether a member is binary by looking for a zero byte in its data, read chunk by chunk
 * from the archive file. testBinaryMember reports a bad row or a failed read as an Error, apart
 * from the verdict; isBinaryMember folds both into false.
 */
#include "archive/binary_test.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "archive/file_layer.h"

namespace gob {

Result<bool> testBinaryMember(std::string_view archivePath, const Archive& archive,
                              std::int32_t row, std::int32_t chunkSize) {
    if (row < 1 || row > static_cast<std::int32_t>(archive.members.size())) {
        return Error{"No member " + std::to_string(row) + " in the archive"};
    }
    if (chunkSize <= 0) chunkSize = ReadChunkSize;
    const MemberEntry& member = archive.row(row);

    auto file = ReadOnlyFile::open(archivePath);
    if (!file) return file.error();

    // Only the bytes of the member that exist in the file are examined.
    const std::int64_t start = std::max<std::int64_t>(member.offset, 0);
    // Offset and size may reach past the end of the file: with 1000 bytes in it, offset 900 and
    // size 300 leave 100 to examine, while offset 1200 leaves 0, and the member then counts as not
    // binary.
    const std::int64_t available = std::max<std::int64_t>(file->size() - start, 0);
    const std::int64_t size =
        std::min<std::int64_t>(std::max<std::int32_t>(member.size, 0), available);

    // A member smaller than a chunk gets a buffer of just its own size.
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(chunkSize, size)));
    std::int64_t done = 0;
    while (done < size) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(chunkSize, size - done));
        auto got = file->readAt(static_cast<std::uint64_t>(start + done),
                                std::span<std::uint8_t>(buffer.data(), want));
        if (!got) return got.error();
        if (*got == 0) break;  // the file shrank under us: nothing more to examine
        if (std::memchr(buffer.data(), 0, *got) != nullptr) return true;
        done += static_cast<std::int64_t>(*got);
    }
    return false;
}

bool isBinaryMember(std::string_view archivePath, const Archive& archive, std::int32_t row,
                    std::int32_t chunkSize) {
    auto result = testBinaryMember(archivePath, archive, row, chunkSize);
    return result.ok() && *result;
}

}  // namespace gob
