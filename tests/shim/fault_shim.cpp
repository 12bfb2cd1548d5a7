// A fault shim for the end-to-end tests, loaded into the real programs with LD_PRELOAD. Each
// fault is chosen by an environment variable; without them every call passes straight on.
//   GOBSHIM_NO_TMPFILE=1       open(2) of an unnamed file (O_TMPFILE) fails with EOPNOTSUPP,
//                              as on a file system that has none.
//   GOBSHIM_SIGNAL=N           raise signal N ...
//   GOBSHIM_SIGNAL_AT=write:K  ... after the K-th write(2) to a regular file (not 0, 1, 2),
//                  linkat:K    ... or just before the K-th linkat(2) or rename(2).
//                  rename:K
//   GOBSHIM_EOF_AT=OFFSET      a pread(2) of a regular file that starts at byte OFFSET finds
//                              the end of the file, as if it had been cut there meanwhile.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

long envNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

bool refusesUnnamed(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE && std::getenv("GOBSHIM_NO_TMPFILE") != nullptr;
}

// Counts the calls of one kind and raises the signal at the chosen one.
void countAndMaybeSignal(std::string_view kind) {
    static long calls[3] = {0, 0, 0};
    const char* at = std::getenv("GOBSHIM_SIGNAL_AT");
    const long sig = envNumber("GOBSHIM_SIGNAL", 0);
    if (at == nullptr || sig <= 0) return;
    const std::string_view choice(at);  // "KIND" or "KIND:N"
    const std::size_t colon = choice.find(':');
    if (choice.substr(0, colon) != kind) return;
    const long wanted =
        colon == std::string_view::npos ? 1 : std::strtol(at + colon + 1, nullptr, 10);
    if (++calls[kind == "write" ? 0 : kind == "linkat" ? 1 : 2] == wanted)
        std::raise(static_cast<int>(sig));
}

bool isRegular(int fd) {
    struct stat info {};
    return fd > 2 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (refusesUnnamed(flags)) return errno = EOPNOTSUPP, -1;
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (refusesUnnamed(flags)) return errno = EOPNOTSUPP, -1;
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (refusesUnnamed(flags)) return errno = EOPNOTSUPP, -1;
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t length) {
    const ssize_t written = next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, length);
    if (written > 0 && isRegular(fd)) countAndMaybeSignal("write");
    return written;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    countAndMaybeSignal("linkat");
    return next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir,
                                                                            to, flags);
}

int rename(const char* from, const char* to) {
    countAndMaybeSignal("rename");
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

ssize_t pread(int fd, void* data, size_t length, off_t offset) {
    const long cut = envNumber("GOBSHIM_EOF_AT", -1);
    if (cut >= 0 && offset == cut && isRegular(fd)) return 0;
    return next<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, data, length, offset);
}

ssize_t pread64(int fd, void* data, size_t length, off_t offset) {
    return pread(fd, data, length, offset);
}

}  // extern "C"
