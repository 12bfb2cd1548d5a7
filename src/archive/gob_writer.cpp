#include "archive/gob_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/atomic_file.h"

namespace gob {
namespace {

constexpr std::string_view GobMagic{"GOB\n"};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t EntrySize = 21;
constexpr std::size_t NameSize = 13;
constexpr std::uint64_t ArchiveLimit = 0x7FFFFFFF;  // every field must stay below 2^31

void appendU32(std::string& out, std::uint64_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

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
        std::string name = members[i].name.substr(0, NameSize);
        name.resize(NameSize, '\0');
        out += name;
    }
    for (std::size_t i = 0; i < 4; ++i)
        out[GobMagic.size() + i] = static_cast<char>((directoryOffset >> (8 * i)) & 0xFF);
    return out;
}

// Written as extraction writes: complete or not at all, the old file kept until then.
Status writeGobFile(std::string_view path, const std::vector<GobMemberSource>& members) {
    const std::string target(path);
    if (archiveLength(members) > ArchiveLimit)
        return Error{"Cannot write " + target + ": the archive would be 2 GiB or more"};
    // The new file takes the old one's name: a directory, a link or a device is no target.
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return Error{"Cannot write " + target + ": not a regular file"};
    const std::string bytes = buildGob(members);
    AtomicFile file;
    if (Status opened = file.open(target, 0644, target); !opened) return opened;
    if (Status written = file.write(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        !written)
        return written;
    return file.commit(Placement::Replaces);
}

}  // namespace gob
