// A file written complete or not at all, for outputs made piece by piece (a drawing, a
// report): the bytes go to a file beside the target that has no name (or, where the file
// system cannot do that, a hidden temporary name), and it takes the target's name only once
// every byte is on disk. Until then, and after any failure, the target is as it was and
// nothing is left behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace gob {

class AtomicOutput {
  public:
    // Starts a file that will replace (or create) the file `typedName` resolves to, by the
    // rules and refusals of extraction's checkTarget (a directory, a symbolic link, another
    // special file, a read-only file, the archive itself). A replaced file keeps its
    // permissions; a new one gets 0666 & ~umask. Refused with one line also when the folder
    // cannot take a new file.
    static Result<AtomicOutput> begin(std::string_view typedName, std::string_view archivePath);

    AtomicOutput(AtomicOutput&& other) noexcept;
    AtomicOutput& operator=(AtomicOutput&& other) = delete;
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;
    ~AtomicOutput();  // not committed: the bytes are dropped

    // Appends bytes. After the first failure every write returns false and commit fails.
    bool write(const void* data, std::size_t length);

    // Puts the file in place under the target's name. An Error says what failed; the target
    // is then unchanged.
    Result<bool> commit();

    const std::string& target() const { return target_; }

  private:
    AtomicOutput(std::string target, std::string directory, int fd, std::string tempPath);

    std::string target_;     // the resolved path
    std::string directory_;  // the folder the file is made in
    int fd_ = -1;
    std::string tempPath_;   // empty while the file has no name
    int writeError_ = 0;     // errno of the first failed write
};

}  // namespace gob
