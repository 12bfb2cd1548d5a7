// A file written complete or not at all, for outputs made piece by piece (a drawing, a
// report), with the target rules of extraction: the bytes go to an AtomicFile, which takes
// the target's name only once every byte is on disk. Until then, and after any failure, the
// target is as it was and nothing is left behind.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archive/atomic_file.h"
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

    // Appends bytes. After the first failure every write returns false and commit fails.
    bool write(const void* data, std::size_t length);

    // Puts the file in place under the target's name. An Error says what failed; the target
    // is then unchanged.
    Status commit();

    const std::string& target() const { return target_; }

  private:
    AtomicOutput(std::string target, std::unique_ptr<AtomicFile> file, Placement placement)
        : target_(std::move(target)), file_(std::move(file)), placement_(placement) {}

    std::string target_;  // the resolved path
    std::unique_ptr<AtomicFile> file_;
    Placement placement_ = Placement::Creates;
    std::optional<Error> writeError_;  // the first failed write
    bool committed_ = false;
};

}  // namespace gob
