#include "archive/gob_directory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "archive/byte_cursor.h"
#include "archive/file_layer.h"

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
constexpr std::size_t EntryNameAt = 8;
constexpr std::size_t NameSize = 13;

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

std::string quotedName(const std::string& name) {
    std::string shown;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        shown += byte >= 32 && byte < 127 ? c : '?';
    }
    return "\"" + shown + "\"";
}

// Where the directory's bytes come from: a file read at offsets, or bytes in memory.
// `read` fills the buffer from `offset` and returns false on a read error or a short read.
template <class ReadFn>
Result<Archive, DirectoryError> readDirectory(std::int64_t fileSize, ReadFn read) {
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

    std::vector<std::uint8_t> entryBytes(std::size_t{count} * EntrySize);
    if (!read(entriesAt, std::span<std::uint8_t>(entryBytes)))
        return cannotRead("directory entries" + at(entriesAt));

    Archive archive;
    archive.archiveSize = static_cast<std::int32_t>(fileSize);
    archive.memberCount = static_cast<std::int32_t>(count);
    archive.members.resize(count);
    ByteCursor cursor{entryBytes};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entryAt = entriesAt + std::uint64_t{i} * EntrySize;
        const std::uint32_t offset = *cursor.u32();
        const std::uint32_t size = *cursor.u32();
        std::span<const std::uint8_t> nameField = *cursor.bytes(NameSize);
        const auto* nameStart = reinterpret_cast<const char*>(nameField.data());
        MemberEntry& member = archive.members[i];
        member.name.assign(nameStart, strnlen(nameStart, NameSize));

        auto which = [&] {
            return "member " + std::to_string(i + 1) + " " + quotedName(member.name);
        };
        if (offset >= FieldLimit)
            return notValid(which() + ": offset " + std::to_string(offset) + " is 2^31 or more" +
                            at(entryAt));
        if (size >= FieldLimit)
            return notValid(which() + ": size " + std::to_string(size) + " is 2^31 or more" +
                            at(entryAt + 4));
        if (std::int64_t{offset} + size > fileSize)
            return notValid(which() + ": " + std::to_string(size) + " bytes" + at(offset) +
                            " run past the end of the " + std::to_string(fileSize) +
                            "-byte file (entry" + at(entryAt) + ")");
        member.offset = static_cast<std::int32_t>(offset);
        member.size = static_cast<std::int32_t>(size);
    }
    static_assert(EntryNameAt + NameSize == EntrySize);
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

Result<Archive, DirectoryError> loadDirectory(std::string_view path) {
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(path);
    if (!opened) return DirectoryError{DirectoryError::Kind::CannotOpen, opened.error().message};
    const ReadOnlyFile& file = *opened;
    return readDirectory(file.size(), [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
        Result<std::size_t> got = file.readAt(offset, out);
        return got.ok() && *got == out.size();
    });
}

Result<Archive, DirectoryError> parseDirectory(std::span<const std::uint8_t> fileBytes) {
    const auto fileSize = static_cast<std::int64_t>(fileBytes.size());
    return readDirectory(fileSize, [fileBytes](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > fileBytes.size() || fileBytes.size() - offset < out.size()) return false;
        std::memcpy(out.data(), fileBytes.data() + offset, out.size());
        return true;
    });
}

std::int32_t findMember(const Archive& archive, std::string_view name) {
    const std::size_t rows = std::min(archive.members.size(),
                                      static_cast<std::size_t>(std::max(archive.memberCount, 0)));
    for (std::size_t i = 0; i < rows; ++i)
        if (sameName(archive.members[i].name, name)) return static_cast<std::int32_t>(i + 1);
    return 0;
}

}  // namespace gob
