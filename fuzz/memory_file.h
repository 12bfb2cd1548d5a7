// Archive bytes as a file of their own, named through /proc so the readers can open it by
// path as they open any archive.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>

class MemoryFile {
  public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes) {
        fd_ = memfd_create("gob", MFD_CLOEXEC);
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = write(fd_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) return;
            done += static_cast<std::size_t>(put);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    explicit MemoryFile(const std::string& bytes)
        : MemoryFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Empty when the file could not be made.
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};
