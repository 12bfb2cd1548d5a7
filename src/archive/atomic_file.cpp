#include "archive/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace gob {
namespace {

constexpr std::string_view TemporaryPrefix = ".gobinspect-";
constexpr int NameAttempts = 64;

// The folder a target lies in, where its file is made so that the rename stays on one
// file system.
std::string directoryOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return target.substr(0, slash);
}

// A fresh ".gobinspect-XXXXXX" name in `directory`.
std::string temporaryName(const std::string& directory) {
    constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> random{};
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        // No random bytes: the clock and the process differ from one attempt to the next.
        const auto mix = static_cast<unsigned long>(::getpid()) * 2654435761UL +
                         static_cast<unsigned long>(::clock());
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    std::string name = directory + (directory.back() == '/' ? "" : "/");
    name += TemporaryPrefix;
    for (unsigned char r : random) name += Letters[r % Letters.size()];
    return name;
}

void syncDirectory(const std::string& directory) {
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return;
    ::fsync(fd.get());  // best effort: the file itself is already on disk
}

}  // namespace

AtomicFile::~AtomicFile() {
    fd_.reset();
    if (!temporary_.empty()) {
        const EndingSignalsHeld held;
        ::unlink(temporary_.c_str());
        forgetTemporary();
    }
}

Error AtomicFile::failure(std::string_view what, int error) const {
    return Error{std::string(what) + " " + shown_ + ": " + std::strerror(error)};
}

void AtomicFile::forgetTemporary() {
    removal_.reset();
    temporary_.clear();
}

Status AtomicFile::open(const std::string& target, mode_t mode, std::string_view shownName) {
    target_ = target;
    directory_ = directoryOf(target);
    shown_ = std::string(shownName);
    fd_.reset(::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd_.valid()) {
        unnamed_ = true;
        return Success;
    }
    // No unnamed files here (an old kernel, a file system without them): a named temporary,
    // recorded for the signal handler in the same step as it is made.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = temporaryName(directory_);
        const EndingSignalsHeld held;
        fd_.reset(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
        if (fd_.valid()) {
            temporary_ = name;
            removal_.emplace(temporary_);
            return Success;
        }
        if (errno != EEXIST) break;
    }
    return Error{"Cannot create a file in " + directory_ + ": " + std::strerror(errno)};
}

Status AtomicFile::write(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        const ssize_t written = ::write(fd_.get(), data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return failure("Cannot write", errno);
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return Success;
}

// The unnamed file gets a name through its descriptor's entry under /proc; without /proc,
// through the descriptor itself (which needs a privilege on most systems).
bool AtomicFile::linkTo(const std::string& path) const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int procError = errno;
    if (procError != ENOENT) return false;
    if (::linkat(fd_.get(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    errno = procError;
    return false;
}

Status AtomicFile::commit(Placement placement) {
    if (::fsync(fd_.get()) != 0) return failure("Cannot write", errno);
    Status done = unnamed_ ? commitUnnamed(placement) : commitNamed();
    if (done) syncDirectory(directory_);
    return done;
}

Status AtomicFile::commitUnnamed(Placement placement) {
    const bool replace = placement == Placement::Replaces;
    if (!replace) {
        if (!linkTo(target_)) return failure("Cannot create", errno);
    } else {
        // A name of its own first, recorded for the signal handler as it is linked.
        bool linked = false;
        for (int attempt = 0; attempt < NameAttempts && !linked; ++attempt) {
            const std::string name = temporaryName(directory_);
            const EndingSignalsHeld held;
            linked = linkTo(name);
            if (linked) {
                temporary_ = name;
                removal_.emplace(temporary_);
            } else if (errno != EEXIST) {
                return failure("Cannot replace", errno);
            }
        }
        if (!linked) return failure("Cannot replace", EEXIST);
    }
    if (!fd_.closeChecked()) {
        const int error = errno;
        if (!replace) ::unlink(target_.c_str());
        return failure("Cannot write", error);
    }
    return replace ? commitNamed() : Status(Success);
}

// Renamed over the target: file systems without unnamed files often have no hard links
// either, so a name that appeared since the target was checked is replaced.
Status AtomicFile::commitNamed() {
    if (fd_.valid() && !fd_.closeChecked()) return failure("Cannot write", errno);
    const EndingSignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return failure("Cannot replace", errno);
    forgetTemporary();
    return Success;
}

}  // namespace gob
