#include "archive/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/text.h"

namespace gob {
namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The loop runs one step past the last character, so the end of the path closes a component just
// as a separator does. Empty pieces are dropped: "a//b\" gives "a" and "b". The views point into
// `path` and must not outlive it.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) continue;
        if (i > start) parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when what it points
// to is gone.
bool entryExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `wanted` without regard to case. When several
// do (a case-sensitive folder holding both Maps.gob and MAPS.GOB), the lowest name in byte
// order wins, so the choice does not depend on the order the folder lists them in.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view wanted) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!equalsUpper(name, wanted)) continue;
        if (!best || name < *best) best = std::string(name);
    }
    closedir(dir);
    return best;
}

std::string joined(const std::string& base, std::string_view name) {
    // An empty base means a relative path at its first component; adding "/" here would turn it
    // into an absolute one.
    if (base.empty()) return std::string(name);
    if (base.back() == '/') return base + std::string(name);
    return base + "/" + std::string(name);
}

// A path with no backslash and no empty component that names an entry as it stands resolves to
// itself: one look-up instead of one per component.
bool namesEntryAsWritten(std::string_view path) {
    if (path.empty() || path.back() == '/' || path.find('\\') != path.npos ||
        path.find("//") != path.npos)
        return false;
    return entryExists(std::string(path));
}

std::string oneLineError(std::string_view path, std::string_view reason) {
    return "Cannot read " + std::string(path) + ": " + std::string(reason);
}

}  // namespace

std::optional<std::string> resolvePath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    if (namesEntryAsWritten(path)) return std::string(path);
    std::string resolved = isSeparator(path.front()) ? "/" : "";
    for (std::string_view part : components(path)) {
        std::string exact = joined(resolved, part);
        if (part == "." || part == ".." || entryExists(exact)) {
            resolved = std::move(exact);
            continue;
        }
        std::optional<std::string> found =
            findIgnoringCase(resolved.empty() ? "." : resolved, part);
        if (!found) return std::nullopt;
        resolved = joined(resolved, *found);
    }
    if (resolved.empty()) return std::nullopt;
    return resolved;
}

bool fileExists(std::string_view path) {
    std::optional<std::string> resolved = resolvePath(path);
    return resolved && entryExists(*resolved);
}

Result<ReadOnlyFile> ReadOnlyFile::open(std::string_view path) {
    std::optional<std::string> resolved = resolvePath(path);
    if (!resolved) return Error{oneLineError(path, std::strerror(ENOENT))};
    // O_NONBLOCK keeps a named pipe from blocking the open; anything but a regular file is
    // refused right after.
    FileDescriptor fd(::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error{oneLineError(path, std::strerror(errno))};
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) return Error{oneLineError(path, std::strerror(errno))};
    if (!S_ISREG(info.st_mode)) {
        return Error{oneLineError(
            path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file")};
    }
    return ReadOnlyFile(std::move(fd), static_cast<std::int64_t>(info.st_size),
                        std::move(*resolved));
}

Result<std::size_t> ReadOnlyFile::readAt(std::uint64_t offset,
                                         std::span<std::uint8_t> buffer) const {
    constexpr std::uint64_t MaxOffset = static_cast<std::uint64_t>(INT64_MAX);
    if (offset > MaxOffset) return Error{oneLineError(path_, std::strerror(EINVAL))};
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t got = pread(fd_.get(), buffer.data() + done, buffer.size() - done,
                            static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error{oneLineError(path_, std::strerror(errno))};
        if (got == 0) break;  // end of file
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace gob
