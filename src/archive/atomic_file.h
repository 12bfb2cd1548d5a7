// A file written complete or not at all. Its bytes go to a file that has no name yet, in the
// target's folder (O_TMPFILE); only when complete and on disk does it get the target's name:
// linked in directly when there is no target, else linked to a temporary name that is then
// renamed over the target. Until that rename the target stays as it was, and a program killed
// meanwhile, even by SIGKILL, leaves nothing behind. Where the file system has no unnamed
// files, the bytes go to a named temporary ".gobinspect-XXXXXX" beside the target instead;
// every failure removes it, and so does the program's handler of SIGINT, SIGTERM and SIGHUP.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/ending_signals.h"
#include "base/file_descriptor.h"
#include "base/result.h"

namespace gob {

// How a committed file takes its target's place: over whatever is there, or only while
// nothing is (an extraction the user did not allow to replace a file).
enum class Placement { Replaces, Creates };

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();  // gives up whatever was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the file that is to become `target` (a path as the file system takes it), with
    // the permission bits `mode` less the umask. Messages name the target as `shownName`.
    Status open(const std::string& target, mode_t mode, std::string_view shownName);

    int descriptor() const { return fd_.get(); }

    Status write(std::span<const std::uint8_t> bytes);

    // Puts the file, flushed to disk, in the target's place. With Placement::Creates an unnamed
    // file is linked in only while the target still does not exist.
    Status commit(Placement placement);

  private:
    Status commitUnnamed(Placement placement);
    Status commitNamed();
    bool linkTo(const std::string& path) const;
    Error failure(std::string_view what, int error) const;
    void forgetTemporary();

    std::string target_;
    std::string directory_;
    std::string shown_;
    FileDescriptor fd_;
    bool unnamed_ = false;
    std::string temporary_;  // a named temporary that exists now
    std::optional<RemovedOnSignal> removal_;
};

}  // namespace gob
