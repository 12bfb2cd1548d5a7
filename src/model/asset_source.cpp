/*
 * Finds members by name across the added archives and reads their bytes whole into memory. Each
 * archive's directory is paired with a file opened once in add, and every read ends in readRow.
 */
#include "model/asset_source.h"

namespace gob {

Result<bool> AssetSource::add(const std::string& path, const Archive& archive) {
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    if (!file) return file.error();
    // Only the directory's address is kept, so the caller's Archive must outlive this object and
    // stay where it is. A failed open adds nothing.
    archives_.push_back({&archive, std::make_unique<ReadOnlyFile>(std::move(*file))});
    return true;
}

std::optional<AssetSource::Found> AssetSource::find(std::string_view name) const {
    // Archives are searched in the order added, so the first holding the name wins.
    for (std::size_t a = 0; a < archives_.size(); ++a) {
        if (const std::int32_t row = findMember(*archives_[a].archive, name); row > 0)
            return Found{a, row};
    }
    return std::nullopt;
}

Result<std::vector<std::uint8_t>> AssetSource::readRow(const Opened& opened,
                                                       std::int32_t row) const {
    if (!opened.archive->hasRow(row)) return Error{"no member at row " + std::to_string(row)};
    const MemberEntry m = opened.archive->row(row);
    // Checked before the buffer is allocated, so an oversized entry costs no memory.
    if (m.size > MaxAssetBytes)
        return Error{std::string(m.name.view()) + ": " + std::to_string(m.size) +
                     " bytes, more than an asset may hold"};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m.size));
    std::size_t done = 0;
    // A read may give fewer bytes than asked: for 10 bytes at offset 100, a first read of 6 leaves
    // 4 to read at 106. An empty member reads nothing.
    while (done < bytes.size()) {
        const Result<std::size_t> got =
            opened.file->readAt(static_cast<std::uint64_t>(m.offset) + done,
                                std::span(bytes).subspan(done));
        if (!got) return got.error();
        // Zero bytes means the file ended; without this the loop would never finish.
        if (*got == 0) return Error{std::string(m.name.view()) + ": the archive ends inside the member"};
        done += *got;
    }
    return bytes;
}

Result<std::vector<std::uint8_t>> AssetSource::read(const Found& found) const {
    return readRow(archives_.at(found.archive), found.row);
}

Result<std::vector<std::uint8_t>> AssetSource::read(const Archive& archive,
                                                    std::int32_t row) const {
    for (const Opened& opened : archives_) {
        // Matched by address, so a copy of an added Archive is not recognised.
        if (opened.archive == &archive) return readRow(opened, row);
    }
    return Error{"the archive is not open"};
}

Result<std::vector<std::uint8_t>> AssetSource::readNamed(std::string_view name) const {
    const std::optional<Found> found = find(name);
    if (!found) {
        return Error{std::string(name) +
                     (archives_.size() > 1 ? " is in neither the archive nor a --with archive"
                                           : " is not in the archive")};
    }
    return read(*found);
}

}  // namespace gob
