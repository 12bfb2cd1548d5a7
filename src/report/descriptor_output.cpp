/*
 * Gathers characters in a 64 KiB buffer and writes them to a file descriptor. overflow, xsputn,
 * sync and the destructor all empty the buffer through drain, which alone calls write_. The first
 * failure is kept in failure_; after it drain discards what is buffered and returns false, which
 * callers of the stream buffer see as eof, a short count or -1.
 */
#include "report/descriptor_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gob::report {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

}  // namespace

DescriptorOutput::DescriptorOutput(int fd, WriteCall write)
    : fd_(fd), write_(write ? write : &::write), buffer_(BufferSize) {
    closed_ = ::fcntl(fd, F_GETFD) == -1;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() {
    drain();
}

// Writes out what the buffer holds. Once a write has failed nothing more is written, so the
// output ends where the failure struck.
bool DescriptorOutput::drain() {
    const char* next = pbase();
    const char* const end = pptr();
    // Reset before writing: `next` and `end` still mark the old bytes, and the buffer is empty
    // again even when the write fails.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (failure_ != 0) return false;
    if (next != end && closed_) {
        failure_ = EBADF;
        return false;
    }
    while (next != end) {
        const ssize_t written = write_(fd_, next, static_cast<std::size_t>(end - next));
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is recorded as EIO; going on would loop without
        // progress.
        if (written <= 0) {
            failure_ = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
    }
    return true;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    // An eof argument asks only for a flush; not_eof reports success without storing a character.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !drain()) return done;
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = count - done < room ? count - done : room;
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

int DescriptorOutput::sync() {
    return drain() ? 0 : -1;
}

}  // namespace gob::report
