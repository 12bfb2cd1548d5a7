// The folder of an HTML report, written complete or not at all. Its files go into a new
// folder beside the target ("." + name + ".gobreport-XXXXXX"), which takes the target's name
// only once every file is written and on disk. An existing target is replaced only when
// asked to and only when it holds the marker file of an earlier report, so no other folder
// is ever removed. Ending signals are held back while the folder is written: one that
// arrives ends the writing at the next file, the new folder is removed, and then the signal
// ends the program as it would have.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/ending_signals.h"
#include "base/result.h"

namespace gob::report {

// The file every report folder holds, by which --force knows one.
inline constexpr std::string_view ReportMarkerName = ".gobreport-html";

class ReportFolder {
  public:
    // Checks the target (`typedPath` as the user gave it) and makes the new folder beside
    // it. Refused with one line: a target that exists without `force`, one that is no folder
    // or holds no marker, a symbolic link, a folder that holds the archive.
    static Result<ReportFolder> begin(std::string_view typedPath, bool force,
                                      std::string_view archivePath);

    ReportFolder(ReportFolder&& other) noexcept;
    ReportFolder& operator=(ReportFolder&&) = delete;
    ReportFolder(const ReportFolder&) = delete;
    ~ReportFolder();  // removes the new folder when it was not committed

    // A sub-folder of the new folder ("m" for the member pages).
    Status makeFolder(std::string_view relative);

    // A file of the new folder, written piece by piece.
    class File {
      public:
        File(File&& other) noexcept;
        File(const File&) = delete;
        ~File();
        bool write(std::string_view bytes);
        // Writes what is buffered and closes; an Error names the file.
        Status close();

      private:
        friend class ReportFolder;
        File(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
        bool flushBuffer();
        int fd_ = -1;
        std::string shown_;
        std::string buffer_;
        int error_ = 0;
    };
    Result<File> create(std::string_view relative);
    // A whole file at once.
    Status writeFile(std::string_view relative, std::string_view bytes);

    // True once an ending signal waits: the caller stops and lets the folder go.
    static bool interrupted();

    // Writes the marker, puts everything on disk and the folder in the target's place (the
    // earlier report, if any, is then removed).
    Status commit();

    const std::string& target() const { return target_; }
    const std::string& shownTarget() const { return shown_; }

  private:
    ReportFolder(std::string target, std::string shown, std::string folder, bool replaces);
    std::string target_;  // the path the report takes
    std::string shown_;   // the target as typed, for messages
    std::string folder_;  // the new folder while it is written
    bool replaces_ = false;
    bool committed_ = false;
    std::unique_ptr<EndingSignalsHeld> held_;
};

}  // namespace gob::report
