// The file layer: read-only access to archives and DOS-style name resolution.
// Names resolve the way the DOS file system did: "\" and "/" both separate directories,
// and each component is matched exactly first, then without regard to ASCII letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace gob {

// The existing path that `path` names, or nothing when a component cannot be found.
std::optional<std::string> resolvePath(std::string_view path);

// True when the resolved path names an entry of any kind: file, directory, hidden file,
// or a symbolic link (also a dangling one). Callers never pass "*" or "?".
bool fileExists(std::string_view path);

// An archive opened for reading only. Nothing in the system ever writes to an archive.
class ReadOnlyFile {
  public:
    // Resolves `path`, refuses a directory, opens with O_RDONLY.
    static Result<ReadOnlyFile> open(std::string_view path);

    std::int64_t size() const { return size_; }
    const std::string& path() const { return path_; }  // the resolved path
    int descriptor() const { return fd_.get(); }

    // Reads up to buffer.size() bytes at `offset`; fewer only at the end of the file.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

  private:
    ReadOnlyFile(FileDescriptor fd, std::int64_t size, std::string path)
        : fd_(std::move(fd)), size_(size), path_(std::move(path)) {}
    FileDescriptor fd_;
    std::int64_t size_ = 0;
    std::string path_;
};

}  // namespace gob
