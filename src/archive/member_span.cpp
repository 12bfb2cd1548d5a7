#include "archive/member_span.h"

#include <algorithm>

namespace gob {

MemberSpan memberSpanOf(const Archive& archive, std::int32_t row) {
    if (!archive.hasRow(row)) return {};
    const MemberEntry& entry = archive.row(row);
    return {std::max<std::int64_t>(entry.offset, 0), std::max<std::int64_t>(entry.size, 0)};
}

std::optional<ReadOnlyFile> openMemberArchive(std::string_view archivePath,
                                              std::optional<std::string>& ioError) {
    ioError.reset();
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(archivePath);
    if (!opened) {
        ioError = opened.error().message;
        return std::nullopt;
    }
    return std::move(*opened);
}

std::optional<std::string> readMemberBytes(const ReadOnlyFile& file, std::uint64_t offset,
                                           std::span<std::uint8_t> buffer) {
    Result<std::size_t> got = file.readAt(offset, buffer);
    if (!got) return got.error().message;
    if (*got != buffer.size())
        return "Cannot read " + file.path() + ": the member ends past the end of the file";
    return std::nullopt;
}

}  // namespace gob
