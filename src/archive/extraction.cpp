/*
 * Turns a typed name and a member row into a file on disk. extractMember runs the whole path:
 * checkTarget picks the placement, resolveOutputTarget gives the path, startTargetFile opens an
 * AtomicFile with the right mode and owner, copyBytes fills it and commit puts it in place.
 * AtomicOutput::begin shares the first three steps. The placement found by the check has to be
 * handed on, because startTargetFile takes a replaced file's mode and owner only when told
 * Replaces.
 */
#include "archive/extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "base/text.h"
#include "base/vocabulary.h"
#include "archive/atomic_file.h"
#include "archive/file_layer.h"

namespace gob {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string systemError(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

mode_t currentUmask() {
    // umask can only be read by setting it; the system runs on one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Copies `size` bytes from `offset` of the archive into the output, one chunk of
// ReadChunkSize bytes after the other through a single buffer.
Status copyBytes(const ReadOnlyFile& archive, std::int64_t offset, std::int64_t size,
                 AtomicFile& out) {
    // A member of size 0 gets an empty buffer and the loop never runs, so the output is an empty
    // file.
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(ReadChunkSize, size)));
    std::int64_t done = 0;
    while (done < size) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(ReadChunkSize, size - done));
        auto got = archive.readAt(static_cast<std::uint64_t>(offset + done),
                                  std::span<std::uint8_t>(buffer.data(), want));
        if (!got) return got.error();
        // readAt comes back short only at the end of the file, so the archive has shrunk since
        // extractMember compared the extent with its size.
        if (*got != want) return Error{"The archive ended before the member was read in full"};
        if (auto written = out.write(std::span<const std::uint8_t>(buffer.data(), want));
            !written)
            return written.error();
        done += static_cast<std::int64_t>(want);
    }
    return Success;
}

}  // namespace

bool hasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::optional<std::string> safeOutputName(std::string_view memberName) {
    std::string_view name = memberName;
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
    // This handles a prefix with no separator after it: "C:E1.MAP" becomes "E1.MAP", and a bare
    // "C:" becomes empty and is refused below.
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') name.remove_prefix(2);
    if (name.empty() || name == "." || name == ".." || hasWildcard(name)) return std::nullopt;
    return std::string(name);
}

// With an existing folder MAPS, "maps\New.map" matches no entry as a whole, so "maps" resolves to
// "MAPS" and the result is "MAPS/New.map".
std::string resolveOutputTarget(std::string_view typedName) {
    if (typedName.empty()) return {};
    if (auto existing = resolvePath(typedName)) return *existing;

    // A new file: its directory resolves like any existing path, its own name stays as typed.
    const std::size_t separator = typedName.find_last_of("/\\");
    if (separator == std::string_view::npos) return std::string(typedName);
    const std::string leaf(typedName.substr(separator + 1));
    const std::string_view directory = typedName.substr(0, separator);
    if (directory.empty()) return "/" + leaf;
    std::string base;
    if (auto resolved = resolvePath(directory)) {
        base = *resolved;
    } else {
        // A folder that cannot be found is not refused here; the path is still returned, with "/"
        // as its only separator.
        base = std::string(directory);
        std::replace(base.begin(), base.end(), '\\', '/');
    }
    if (base.back() != '/') base += '/';
    return base + leaf;
}

Result<Placement> checkTarget(std::string_view typedName, std::string_view archivePath) {
    const std::string shown(typedName);
    if (typedName.empty()) return Error{"No file name given"};
    if (hasWildcard(typedName)) return Error{"A file name cannot hold * or ?"};
    const std::string target = resolveOutputTarget(typedName);
    // resolvePath drops a trailing separator, so without this test "a.txt/" would resolve to the
    // file a.txt and replace it.
    if (!target.empty() && isSeparator(typedName.back())) return Error{shown + " is a directory"};

    struct stat entry {};
    // lstat looks at a link itself. With stat, a dangling link would give ENOENT and pass for a
    // new name.
    if (::lstat(target.c_str(), &entry) != 0) {
        if (errno == ENOENT) return Placement::Creates;
        return Error{systemError("Cannot examine " + shown, errno)};
    }
    if (S_ISLNK(entry.st_mode)) return Error{shown + " is a symbolic link"};
    if (S_ISDIR(entry.st_mode)) return Error{shown + " is a directory"};
    if (!S_ISREG(entry.st_mode)) return Error{shown + " is not a regular file"};

    if (auto archive = resolvePath(archivePath)) {
        struct stat archiveEntry {};
        // Device and inode identify the file, so the archive is recognised under another spelling
        // or through a hard link.
        if (::stat(archive->c_str(), &archiveEntry) == 0 && archiveEntry.st_dev == entry.st_dev &&
            archiveEntry.st_ino == entry.st_ino) {
            return Error{shown + " is the archive itself"};
        }
    }
    // A file with no write bit for anyone is read-only whoever runs the program: the
    // superuser passes every access check, so the mode bits decide.
    constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
    // Mode 0444 fails the first test even for root; another owner's 0644 passes it but fails the
    // second for an ordinary user. AT_EACCESS tests the effective ids, which writing uses, not the
    // real ones.
    if ((entry.st_mode & AnyWriteBit) == 0 ||
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return Error{shown + " is read-only"};
    }
    return Placement::Replaces;
}

Status startTargetFile(AtomicFile& out, const std::string& target, Placement placement,
                       std::string_view shownName) {
    mode_t mode = 0666 & ~currentUmask();
    struct stat existing {};
    // If the target has vanished since checkTarget, stat fails and the file gets a new file's
    // mode.
    const bool keepsOwner =
        placement == Placement::Replaces && ::stat(target.c_str(), &existing) == 0;
    // Only the nine permission bits carry over; set-user-ID, set-group-ID and sticky bits are
    // dropped.
    if (keepsOwner) mode = existing.st_mode & 0777;

    if (auto opened = out.open(target, mode, shownName); !opened) return opened.error();
    // The open applies the umask, which would cut a replaced file's 0664 to 0644 under umask 022;
    // fchmod sets the exact mode.
    if (::fchmod(out.descriptor(), mode) != 0) {
        return Error{systemError("Cannot set the permissions of " + std::string(shownName), errno)};
    }
    if (keepsOwner && ::fchown(out.descriptor(), existing.st_uid, existing.st_gid) != 0) {
        // Only the owner's own extraction or root may keep another owner: the file is ours.
    }
    return Success;
}

Result<std::int64_t> extractMember(std::string_view archivePath, const Archive& archive,
                                   std::int32_t row, std::string_view typedName) {
    if (row < 1 || row > static_cast<std::int32_t>(archive.members.size())) {
        return Error{"No member " + std::to_string(row) + " in the archive"};
    }
    const MemberEntry& member = archive.row(row);
    const Result<Placement> placement = checkTarget(typedName, archivePath);
    if (!placement) return placement.error();
    const std::string target = resolveOutputTarget(typedName);

    auto source = ReadOnlyFile::open(archivePath);
    if (!source) return source.error();
    const std::int64_t offset = member.offset;
    const std::int64_t size = member.size;
    // Checked against the size of the archive as opened now, and before any output file is
    // started. In a 1000-byte archive, offset 900 with size 100 passes and size 101 is refused.
    if (offset < 0 || size < 0 || offset + size > source->size()) {
        return Error{std::string(member.name) + " reaches past the end of the archive"};
    }

    // Each return before the commit destroys this object, and its destructor gives up the
    // unfinished file.
    AtomicFile out;
    if (auto started = startTargetFile(out, target, *placement, typedName); !started) {
        return started.error();
    }
    if (auto copied = copyBytes(*source, offset, size, out); !copied) return copied.error();
    if (auto placed = out.commit(*placement); !placed) return placed.error();
    // copyBytes succeeds only after writing exactly `size` bytes, so no separate count is needed.
    return size;
}

}  // namespace gob
