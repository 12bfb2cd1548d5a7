// Feeds arbitrary bytes to the directory parser; when they make a valid archive, looks
// members up and reads a few of them as lines from the same bytes held in a memory file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "archive/gob_directory.h"
#include "archive/member_reader.h"
#include "memory_file.h"

namespace {

constexpr std::int32_t MembersRead = 4;
constexpr std::int32_t LinesPerMember = 2000;

// Reads up to LinesPerMember lines; what is handed out never holds more bytes than the
// member has (each line but a last one without a line feed stood before a line feed).
void readSomeLines(gob::MemberReader& reader, std::int64_t memberSize) {
    std::string_view line;
    std::int64_t handedOut = 0;
    for (std::int32_t i = 0; i < LinesPerMember && reader.nextLine(line); ++i) {
        handedOut += static_cast<std::int64_t>(line.size()) + 1;
        if (handedOut > memberSize + 1) __builtin_trap();
    }
    reader.closeMember();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<gob::Archive, gob::DirectoryError> parsed = gob::parseDirectory(bytes);
    if (!parsed) return 0;
    const gob::Archive& archive = *parsed;
    if (archive.memberCount < 1 || archive.members.size() != std::size_t(archive.memberCount))
        __builtin_trap();

    MemoryFile file(bytes);
    if (file.path().empty()) return 0;
    gob::MemberReader reader;
    for (std::int32_t row = 1; row <= archive.memberCount && row <= MembersRead; ++row) {
        const gob::MemberEntry& member = archive.row(row);
        const std::int32_t found = gob::findMember(archive, member.name);
        if (found < 1 || found > row) __builtin_trap();
        reader.openMember(file.path(), archive, member.name);
        readSomeLines(reader, archive.row(found).size);
        reader.openRow(file.path(), archive, row);
        readSomeLines(reader, member.size);
    }
    reader.openMember(file.path(), archive, "NOT A MEMBER");
    readSomeLines(reader, 0);
    return 0;
}
