// gobreport's standard output: a buffered stream over a file descriptor that keeps the
// reason of the first write that failed, so that a command can say why its answer was lost
// (a full disk, a closed descriptor) instead of ending as if it had been read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <streambuf>
#include <vector>

namespace gob::report {

class DescriptorOutput : public std::streambuf {
  public:
    // The system call that writes; tests put a failing one in its place.
    using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t count);

    // A descriptor that is not open when the stream is made counts as closed for good:
    // nothing is ever written to a file that is opened later under the same number.
    explicit DescriptorOutput(int fd, WriteCall write = nullptr);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first write that failed; 0 while every write succeeded.
    int failure() const { return failure_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

  private:
    bool drain();

    int fd_;
    WriteCall write_;
    bool closed_ = false;
    int failure_ = 0;
    std::vector<char> buffer_;
};

}  // namespace gob::report
