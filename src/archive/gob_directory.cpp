#include "archive/gob_directory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <ostream>

#include "base/byte_cursor.h"
#include "archive/file_layer.h"
#include "archive/tallies.h"

namespace gob {
namespace {

// Header, at offset 0.
constexpr std::array<std::uint8_t, 4> GobMagic = {'G', 'O', 'B', '\n'};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t DirectoryOffsetAt = 4;
// Directory, at the directory offset: a count, then the entries back to back.
constexpr std::size_t CountSize = 4;
constexpr std::size_t EntrySize = 21;
// Entry: offset, size, then a name of up to 13 bytes, cut before its first zero byte.
constexpr std::size_t EntryOffsetAt = 0;
constexpr std::size_t EntrySizeAt = 4;
constexpr std::size_t EntryNameAt = 8;
constexpr std::size_t NameSize = 13;
constexpr std::uint32_t EntriesPerRead = 3120;  // 65,520 bytes

// Every field must fit the signed 32-bit values the rest of the system works with.
constexpr std::uint32_t FieldLimit = 0x80000000u;
constexpr std::int64_t ArchiveSizeLimit = 0x7FFFFFFF;

DirectoryError notValid(std::string detail) {
    return DirectoryError{DirectoryError::Kind::NotValid, std::move(detail)};
}

// A read that failed or came back short: the file changed or the device failed.
DirectoryError cannotRead(std::string what) {
    return DirectoryError{DirectoryError::Kind::CannotOpen, std::move(what) + " cannot be read"};
}

std::string at(std::uint64_t offset) {
    return " at offset " + std::to_string(offset);
}

std::string quotedName(std::string_view name) {
    std::string shown;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        shown += byte >= 32 && byte < 127 ? c : '?';
    }
    return "\"" + shown + "\"";
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const std::uint8_t* p) {
    return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32;
}

// The place (0 to 7, from the low end) of the first zero byte in a word; 8 when there is none.
// The classic test: subtracting 1 from each byte borrows into the top bit only where the
// byte was 0, and the lowest flagged byte is always a true zero.
inline std::size_t firstZeroByte(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Tops = 0x8080808080808080u;
    const std::uint64_t flags = (word - Ones) & ~word & Tops;
    return flags == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// Bytes of the 13-byte name field before its first zero byte, found a word at a time: a
// library call or a byte loop per entry costs more than the whole rest of its decoding.
inline std::size_t nameLength(const std::uint8_t* field) {
    static_assert(NameSize > 8 && NameSize <= 16);
    if (const std::size_t first = firstZeroByte(le64(field)); first < 8) return first;
    // Bytes 8 to 12 are the top five of the word that ends with the field's last byte.
    constexpr std::size_t Overlap = 16 - NameSize;  // bytes 5 to 7, already known non-zero
    const std::size_t second = firstZeroByte(le64(field + NameSize - 8) >> (8 * Overlap));
    return second < NameSize - 8 ? 8 + second : NameSize;
}

// Says what is wrong with entry `index` (0-based) and where; called only for a bad entry.
std::string entryFault(std::string_view name, std::uint32_t index, std::uint32_t offset,
                       std::uint32_t size, std::uint64_t entriesAt, std::int64_t fileSize) {
    const std::uint64_t entryAt = entriesAt + std::uint64_t{index} * EntrySize;
    const std::string which = "member " + std::to_string(index + 1) + " " + quotedName(name);
    if (offset >= FieldLimit)
        return which + ": offset " + std::to_string(offset) + " is 2^31 or more" + at(entryAt);
    if (size >= FieldLimit)
        return which + ": size " + std::to_string(size) + " is 2^31 or more" + at(entryAt + 4);
    return which + ": " + std::to_string(size) + " bytes" + at(offset) +
           " run past the end of the " + std::to_string(fileSize) + "-byte file (entry" +
           at(entryAt) + ")";
}

// Where the directory's bytes come from: a file read at offsets, or bytes in memory.
// `read` fills the buffer from `offset` and returns false on a read error or a short read.
// `onRows` sees each piece's rows once they are valid, while they are still in the cache.
template <class ReadFn, class RowsFn>
Result<Archive, DirectoryError> readDirectory(std::int64_t fileSize, ReadFn read, RowsFn onRows) {
    if (fileSize < static_cast<std::int64_t>(HeaderSize))
        return notValid("file of " + std::to_string(fileSize) +
                        " bytes is shorter than the 8-byte GOB header");
    std::array<std::uint8_t, HeaderSize> header{};
    if (!read(0, std::span<std::uint8_t>(header))) return cannotRead("header");
    if (!std::equal(GobMagic.begin(), GobMagic.end(), header.begin()))
        return notValid("no GOB header" + at(0));
    if (fileSize > ArchiveSizeLimit)
        return notValid("file of " + std::to_string(fileSize) + " bytes is larger than 2 GiB");

    ByteCursor headerCursor{header};
    headerCursor.seek(DirectoryOffsetAt);
    const std::uint32_t directoryOffset = *headerCursor.u32();
    if (directoryOffset >= FieldLimit)
        return notValid("directory offset " + std::to_string(directoryOffset) + " is 2^31 or more" +
                        at(DirectoryOffsetAt));
    if (directoryOffset >= fileSize)
        return notValid("directory" + at(directoryOffset) + " lies at or past the end of the " +
                        std::to_string(fileSize) + "-byte file");
    if (fileSize - directoryOffset < static_cast<std::int64_t>(CountSize))
        return notValid("member count" + at(directoryOffset) + " is cut short by the end of file");

    std::array<std::uint8_t, CountSize> countBytes{};
    if (!read(directoryOffset, std::span<std::uint8_t>(countBytes)))
        return cannotRead("member count" + at(directoryOffset));
    const std::uint32_t count = *ByteCursor{countBytes}.u32();
    if (count >= FieldLimit)
        return notValid("member count " + std::to_string(count) + " is 2^31 or more" +
                        at(directoryOffset));
    if (count == 0) return notValid("directory" + at(directoryOffset) + " holds no members");

    // Compare with the room left before multiplying, so a hostile count cannot overflow.
    const std::uint64_t entriesAt = std::uint64_t{directoryOffset} + CountSize;
    const std::uint64_t room = static_cast<std::uint64_t>(fileSize) - entriesAt;
    if (count > room / EntrySize)
        return notValid("directory" + at(directoryOffset) + " lists " + std::to_string(count) +
                        " members but the file holds only " + std::to_string(room / EntrySize) +
                        " entries");

    Archive archive;
    archive.archiveSize = static_cast<std::int32_t>(fileSize);
    archive.memberCount = static_cast<std::int32_t>(count);
    archive.members.reserve(count);
    // The entries are read a piece of about 64 KB at a time: a few reads for even a very
    // large directory, and a buffer small enough to be reused rather than mapped anew.
    std::vector<std::uint8_t> piece(std::min(count, EntriesPerRead) * EntrySize);
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t n = std::min(EntriesPerRead, count - first);
        const std::uint64_t pieceAt = entriesAt + std::uint64_t{first} * EntrySize;
        const std::span<std::uint8_t> bytes(piece.data(), std::size_t{n} * EntrySize);
        if (!read(pieceAt, bytes)) return cannotRead("directory entries" + at(pieceAt));
        // The piece holds exactly n entries, so each entry is read at its place directly.
        for (std::uint32_t i = first; i < first + n; ++i) {
            const std::uint8_t* entry = bytes.data() + std::size_t{i - first} * EntrySize;
            const std::uint32_t offset = le32(entry + EntryOffsetAt);
            const std::uint32_t size = le32(entry + EntrySizeAt);
            const std::uint8_t* name = entry + EntryNameAt;
            MemberEntry& member = archive.members.emplace_back();
            member.name.assignField(reinterpret_cast<const char*>(name), nameLength(name));
            member.offset = static_cast<std::int32_t>(offset);
            member.size = static_cast<std::int32_t>(size);
            if (offset >= FieldLimit || size >= FieldLimit ||
                std::int64_t{offset} + size > fileSize)
                return notValid(entryFault(member.name, i, offset, size, entriesAt, fileSize));
        }
        onRows(std::span<const MemberEntry>(archive.members).subspan(first, n));
        first += n;
    }
    static_assert(EntryNameAt + NameSize == EntrySize && NameSize == MemberName::Capacity);
    return archive;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const MemberName& name) {
    return out << name.view();
}

namespace {

// The directory of the archive at `path`, each piece of rows handed to `onRows`.
template <class RowsFn>
Result<Archive, DirectoryError> loadWith(std::string_view path, RowsFn onRows) {
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    if (!opened) return DirectoryError{DirectoryError::Kind::CannotOpen, opened.error().message};
    const ReadOnlyFile& file = *opened;
    return readDirectory(
        file.size(),
        [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
            Result<std::size_t> got = file.readAt(offset, out);
            return got.ok() && *got == out.size();
        },
        onRows);
}

}  // namespace

Result<Archive, DirectoryError> loadDirectory(std::string_view path) {
    return loadWith(path, [](std::span<const MemberEntry>) {});
}

Result<Archive, DirectoryError> loadDirectory(std::string_view path, ArchiveTallies& tallies) {
    MemberTally tally;
    Result<Archive, DirectoryError> archive =
        loadWith(path, [&tally](std::span<const MemberEntry> rows) { tally.add(rows); });
    if (archive) tallies = tally.result();
    return archive;
}

Result<Archive, DirectoryError> parseDirectory(std::span<const std::uint8_t> fileBytes) {
    const auto fileSize = static_cast<std::int64_t>(fileBytes.size());
    return readDirectory(
        fileSize,
        [fileBytes](std::uint64_t offset, std::span<std::uint8_t> out) {
            if (offset > fileBytes.size() || fileBytes.size() - offset < out.size()) return false;
            std::memcpy(out.data(), fileBytes.data() + offset, out.size());
            return true;
        },
        [](std::span<const MemberEntry>) {});
}

std::int32_t findMember(const Archive& archive, std::string_view name) {
    const std::size_t rows = std::min(archive.members.size(),
                                      static_cast<std::size_t>(std::max(archive.memberCount, 0)));
    for (std::size_t i = 0; i < rows; ++i)
        if (sameName(archive.members[i].name, name)) return static_cast<std::int32_t>(i + 1);
    return 0;
}

}  // namespace gob
