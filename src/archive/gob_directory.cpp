#include "archive/gob_directory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "archive/file_layer.h"
#include "archive/tallies.h"
#include "base/byte_cursor.h"
#include "base/text.h"

namespace gob {
namespace {

// Header, at offset 0.
constexpr std::array<std::uint8_t, 4> GobMagic = {'G', 'O', 'B', '\n'};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t DirectoryOffsetAt = 4;
// Directory, at the directory offset: a count, then the entries back to back.
constexpr std::size_t CountSize = 4;
constexpr std::size_t EntrySize = entry_layout::Size;
constexpr std::uint32_t EntriesPerRead = 12480;  // 262,080 bytes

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

// The first entry of `entries` whose member does not lie within the file, or the entry
// count when every one does. A field of 2^31 or more lies past the end of any file that is
// accepted (below 2 GiB), so one wide sum checks all three limits.
static_assert(ArchiveSizeLimit < std::int64_t{FieldLimit});
std::size_t firstBadEntry(std::span<const std::uint8_t> entries, std::uint64_t fileSize) {
    const std::uint8_t* entry = entries.data();
    const std::uint8_t* const end = entry + entries.size();
    while (entry != end && entry_layout::endsWithin(entry, fileSize)) entry += EntrySize;
    return static_cast<std::size_t>(entry - entries.data()) / EntrySize;
}

// Says what is wrong with `entry`, entry `index` (0-based), and where; called only for a
// bad entry.
std::string entryFault(const std::uint8_t* entry, std::uint32_t index, std::uint64_t entriesAt,
                       std::int64_t fileSize) {
    using namespace entry_layout;
    const std::uint32_t offset = le32(entry + OffsetAt);
    const std::uint32_t size = le32(entry + SizeAt);
    const std::string_view name(reinterpret_cast<const char*>(entry + NameAt),
                                nameLength(entry + NameAt));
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
// `checkRows(entries, fileSize)` checks a piece of entries while they are still in the cache
// (and may use them, as the tallies do): it returns the first whose member does not lie
// within the file, as firstBadEntry does, or the entry count.
template <class ReadFn, class CheckFn>
Result<Archive, DirectoryError> readDirectory(std::int64_t fileSize, ReadFn read,
                                              CheckFn checkRows) {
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
    const std::span<std::uint8_t> table = archive.members.resizeForOverwrite(count);
    // The entries are read into the table a piece of about 256 KB at a time, each piece
    // checked and handed on while it is still in the cache.
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t n = std::min(EntriesPerRead, count - first);
        const std::uint64_t pieceAt = entriesAt + std::uint64_t{first} * EntrySize;
        const std::span<std::uint8_t> piece =
            table.subspan(std::size_t{first} * EntrySize, std::size_t{n} * EntrySize);
        if (!read(pieceAt, piece)) return cannotRead("directory entries" + at(pieceAt));
        const std::size_t good =
            checkRows(std::span<const std::uint8_t>(piece), static_cast<std::uint64_t>(fileSize));
        if (good < n)
            return notValid(entryFault(piece.data() + good * EntrySize,
                                       first + static_cast<std::uint32_t>(good), entriesAt,
                                       fileSize));
        first += n;
    }
    return archive;
}

// The first `length` bytes of a name field equal `upper` once upper-cased.
bool sameField(const std::uint8_t* field, const char* upper, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (asciiUpper(static_cast<char>(field[i])) != upper[i]) return false;
    return true;
}

}  // namespace

namespace {

// The directory of the archive at `path`, each piece of entries checked by `checkRows`.
template <class CheckFn>
Result<Archive, DirectoryError> loadWith(std::string_view path, CheckFn checkRows) {
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    if (!opened) return DirectoryError{DirectoryError::Kind::CannotOpen, opened.error().message};
    const ReadOnlyFile& file = *opened;
    return readDirectory(
        file.size(),
        [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
            Result<std::size_t> got = file.readAt(offset, out);
            return got.ok() && *got == out.size();
        },
        checkRows);
}

}  // namespace

Result<Archive, DirectoryError> loadDirectory(std::string_view path) {
    return loadWith(path, firstBadEntry);
}

Result<Archive, DirectoryError> loadDirectory(std::string_view path, ArchiveTallies& tallies) {
    MemberTally tally;
    // The tallies check the entries in the pass that counts them.
    Result<Archive, DirectoryError> archive =
        loadWith(path, [&tally](std::span<const std::uint8_t> entries, std::uint64_t fileSize) {
            return tally.addEndingWithin(entries, fileSize);
        });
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
        firstBadEntry);
}

std::int32_t findMember(const Archive& archive, std::string_view name) {
    using namespace entry_layout;
    // A stored name holds no zero byte and at most 13 bytes; the field of a name of
    // length n has a zero at n, unless n is 13.
    if (name.size() > NameSize || name.find('\0') != name.npos) return 0;
    std::array<char, NameSize> wanted{};
    std::transform(name.begin(), name.end(), wanted.begin(), asciiUpper);
    const std::size_t length = name.size();
    const std::size_t rows = std::min(archive.members.size(),
                                      static_cast<std::size_t>(std::max(archive.memberCount, 0)));
    if (rows == 0) return 0;
    const std::uint8_t* field = archive.members.entries().data() + NameAt;
    for (std::size_t i = 0; i < rows; ++i, field += Size)
        if ((length == NameSize || field[length] == 0) && sameField(field, wanted.data(), length))
            return static_cast<std::int32_t>(i + 1);
    return 0;
}

}  // namespace gob
