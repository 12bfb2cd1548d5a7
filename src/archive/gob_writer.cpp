/*
 * Lays a GOB archive out in memory and writes it to disk in one pass. The header comes first, then
 * the members' bytes back to back in the order given, then the directory, whose offset is patched
 * into the header last. The size limit is checked only on the way to a file, so a direct caller of
 * buildGob must keep within it.
 */
#include "archive/gob_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/file_descriptor.h"

namespace gob {
namespace {

constexpr std::string_view GobMagic{"GOB\n"};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t EntrySize = 21;
constexpr std::size_t NameSize = 13;
constexpr std::uint64_t ArchiveLimit = 0x7FFFFFFF;  // every field must stay below 2^31

// Low byte first, whatever the host's byte order: 0x12A becomes 2A 01 00 00. Bits above 31 are
// dropped silently.
void appendU32(std::string& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// One member of 10 bytes gives 8 + 4 + 21 + 10 = 43, with the directory at offset 18.
std::uint64_t archiveLength(const std::vector<GobMemberSource>& members) {
    std::uint64_t total = HeaderSize + 4 + EntrySize * std::uint64_t{members.size()};
    for (const GobMemberSource& member : members) total += member.bytes.size();
    return total;
}

}  // namespace

std::string buildGob(const std::vector<GobMemberSource>& members) {
    std::string out;
    out.reserve(static_cast<std::size_t>(archiveLength(members)));
    out += GobMagic;
    appendU32(out, 0);  // directory offset, filled in once the data is laid out
    std::vector<std::uint64_t> offsets;
    offsets.reserve(members.size());
    for (const GobMemberSource& member : members) {
        offsets.push_back(out.size());
        out += member.bytes;
    }
    const std::uint64_t directoryOffset = out.size();
    appendU32(out, members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        appendU32(out, offsets[i]);
        appendU32(out, members[i].bytes.size());
        // A name of 13 bytes or more fills the field with no terminating zero; shorter ones are
        // zero-padded.
        std::string name = members[i].name.substr(0, NameSize);
        name.resize(NameSize, '\0');
        out += name;
    }
    for (std::size_t i = 0; i < 4; ++i)
        out[GobMagic.size() + i] = static_cast<char>((directoryOffset >> (8 * i)) & 0xFF);
    return out;
}

Status writeGobFile(std::string_view path, const std::vector<GobMemberSource>& members) {
    const std::string target(path);
    // Checked before building, since no offset, size or count can exceed the total length.
    if (archiveLength(members) > ArchiveLimit)
        return Error{"Cannot write " + target + ": the archive would be 2 GiB or more"};
    const std::string bytes = buildGob(members);
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) return Error{"Cannot write " + target + ": " + std::strerror(errno)};
    std::size_t done = 0;
    // One write may take only part of the bytes, so each round resumes at done.
    while (done < bytes.size()) {
        ssize_t put = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Error{"Cannot write " + target + ": " + std::strerror(errno)};
        done += static_cast<std::size_t>(put);
    }
    if (!fd.closeChecked()) return Error{"Cannot write " + target + ": " + std::strerror(errno)};
    return Success;
}

}  // namespace gob
