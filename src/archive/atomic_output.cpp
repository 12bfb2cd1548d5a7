#include "archive/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archive/extraction.h"

namespace gob {
namespace {

constexpr std::string_view TempPrefix = ".gobreport-";
constexpr int LinkAttempts = 64;

std::string systemError(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

std::string directoryOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return target.substr(0, slash);
}

std::string inDirectory(const std::string& directory, std::string_view name) {
    return directory + (directory.back() == '/' ? "" : "/") + std::string(name);
}

mode_t modeFor(const std::string& target, bool replaces) {
    struct stat existing {};
    if (replaces && ::stat(target.c_str(), &existing) == 0) return existing.st_mode & 0777;
    const mode_t mask = ::umask(0);  // umask can only be read by setting it
    ::umask(mask);
    return 0666 & ~mask;
}

// A file without a name in `directory`, where the kernel and file system offer it and the
// descriptor can be linked in later through /proc.
int unnamedFile(const std::string& directory) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#else
    (void)directory;
    return -1;
#endif
}

// Gives the unnamed file `fd` a hidden name in `directory`; the name, or empty (errno set).
std::string linkUnnamed(int fd, const std::string& directory) {
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < LinkAttempts; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%d-%llx", static_cast<int>(::getpid()),
                      (seed + static_cast<unsigned long long>(attempt) * 7919ull) & 0xFFFFFFull);
        const std::string path = inDirectory(directory, std::string(TempPrefix) + suffix);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return path;
        if (errno != EEXIST) return {};
    }
    return {};
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the file itself is already on disk
    ::close(fd);
}

}  // namespace

Result<AtomicOutput> AtomicOutput::begin(std::string_view typedName,
                                         std::string_view archivePath) {
    const Result<bool> replaces = checkTarget(typedName, archivePath);
    if (!replaces) return replaces.error();
    std::string target = resolveOutputTarget(typedName);
    std::string directory = directoryOf(target);
    const mode_t mode = modeFor(target, *replaces);

    std::string tempPath;
    int fd = unnamedFile(directory);
    if (fd < 0) {
        tempPath = inDirectory(directory, std::string(TempPrefix) + "XXXXXX");
        fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
        if (fd < 0) return Error{systemError("Cannot create a file in " + directory, errno)};
    }
    AtomicOutput output(std::move(target), std::move(directory), fd, std::move(tempPath));
    if (::fchmod(fd, mode) != 0) {
        return Error{systemError("Cannot set the permissions of " + std::string(typedName), errno)};
    }
    return output;
}

AtomicOutput::AtomicOutput(std::string target, std::string directory, int fd,
                           std::string tempPath)
    : target_(std::move(target)),
      directory_(std::move(directory)),
      fd_(fd),
      tempPath_(std::move(tempPath)) {}

AtomicOutput::AtomicOutput(AtomicOutput&& other) noexcept
    : target_(std::move(other.target_)),
      directory_(std::move(other.directory_)),
      fd_(std::exchange(other.fd_, -1)),
      tempPath_(std::move(other.tempPath_)),
      writeError_(other.writeError_) {
    other.tempPath_.clear();
}

AtomicOutput::~AtomicOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool AtomicOutput::write(const void* data, std::size_t length) {
    if (writeError_ != 0 || fd_ < 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(fd_, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            writeError_ = errno;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

Result<bool> AtomicOutput::commit() {
    if (fd_ < 0) return Error{"Cannot write " + target_ + ": the file was already put in place"};
    if (writeError_ != 0) return Error{systemError("Cannot write " + target_, writeError_)};
    if (::fsync(fd_) != 0) return Error{systemError("Cannot write " + target_, errno)};
    if (tempPath_.empty()) {
        tempPath_ = linkUnnamed(fd_, directory_);
        if (tempPath_.empty()) return Error{systemError("Cannot create " + target_, errno)};
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return Error{systemError("Cannot write " + target_, errno)};
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        return Error{systemError("Cannot replace " + target_, errno)};
    }
    tempPath_.clear();
    syncDirectory(directory_);
    return true;
}

}  // namespace gob
