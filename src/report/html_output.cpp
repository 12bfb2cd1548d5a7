#include "report/html_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "archive/extraction.h"

namespace gob::report {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MarkerText =
    "This folder is a report written by gobreport html.\n"
    "gobreport html --force replaces a folder only when it holds this file.\n";

std::string reason(int error) {
    return std::strerror(error);
}

// The target as an absolute path without a trailing "/", "." or "..".
std::optional<fs::path> normalTarget(std::string_view typed) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(typed), ec);
    if (ec) return std::nullopt;
    path = path.lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    if (!path.has_filename() || path.filename() == "." || path.filename() == ".." ||
        path == path.root_path())
        return std::nullopt;
    return path;
}

bool isMarker(const fs::path& folder) {
    struct stat st {};
    const std::string marker = (folder / std::string(ReportMarkerName)).string();
    return ::lstat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether `inner` lies within the folder `outer` (both resolved).
bool within(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// The files go first, a share on each of several threads: a report of hundreds of pages and
// hundreds of megabytes takes the file system a while to let go of, file by file, and most of
// that while each unlink waits on the file system rather than on a processor.
void removeTree(const std::string& path) {
    constexpr std::size_t Threads = 16;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) files.push_back(it->path().string());
    const auto unlinkShare = [&files](std::size_t share) {
        for (std::size_t i = share; i < files.size(); i += Threads) ::unlink(files[i].c_str());
    };
    std::vector<std::thread> helpers;
    try {
        while (files.size() >= 64 && helpers.size() + 1 < Threads)
            helpers.emplace_back(unlinkShare, helpers.size() + 1);
    } catch (const std::system_error&) {
        // No thread to be had: this one takes their shares.
    }
    for (std::size_t share = helpers.size() + 1; share < Threads; ++share) unlinkShare(share);
    unlinkShare(0);
    for (std::thread& t : helpers) t.join();
    fs::remove_all(path, ec);
}

}  // namespace

ReportFolder::ReportFolder(std::string target, std::string shown, std::string folder, bool replaces)
    : target_(std::move(target)),
      shown_(std::move(shown)),
      folder_(std::move(folder)),
      replaces_(replaces),
      held_(std::make_unique<EndingSignalsHeld>()) {}

ReportFolder::ReportFolder(ReportFolder&& other) noexcept
    : target_(std::move(other.target_)),
      shown_(std::move(other.shown_)),
      folder_(std::move(other.folder_)),
      replaces_(other.replaces_),
      committed_(other.committed_),
      held_(std::move(other.held_)) {
    other.committed_ = true;  // the moved-from folder owns nothing
}

ReportFolder::~ReportFolder() {
    if (!committed_) removeTree(folder_);
    held_.reset();  // a signal that waited arrives now, with nothing left behind
}

Result<ReportFolder> ReportFolder::begin(std::string_view typedPath, bool force,
                                         std::string_view archivePath) {
    const std::string shown(typedPath);
    if (typedPath.empty()) return Error{"an empty folder name names no folder"};
    const std::optional<fs::path> normal = normalTarget(resolveOutputTarget(typedPath));
    if (!normal) return Error{shown + ": cannot be a report folder (name a folder to create)"};
    const fs::path target = *normal;

    bool replaces = false;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Error{shown + " is a symbolic link, left alone (name the folder itself)"};
        if (!S_ISDIR(st.st_mode)) return Error{shown + " exists and is no folder, left alone"};
        if (!force)
            return Error{shown +
                         " already exists, left alone (--force replaces an earlier report)"};
        if (!isMarker(target)) {
            return Error{shown + " holds no report of gobreport html (no " +
                         std::string(ReportMarkerName) + " file), left alone"};
        }
        std::error_code ec;
        const fs::path archive = fs::canonical(fs::path(archivePath), ec);
        const fs::path folder = fs::canonical(target, ec);
        if (!ec && within(archive, folder))
            return Error{shown + " holds the archive itself, left alone"};
        replaces = true;
    } else if (errno != ENOENT) {
        return Error{shown + ": " + reason(errno)};
    }

    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".gobreport-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return Error{"Cannot make a folder beside " + shown + ": " + reason(errno)};
    }
    // mkdtemp makes it private; the report is meant to be read like any new folder.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), 0777 & ~mask);
    return ReportFolder(target.string(), shown, pattern, replaces);
}

Status ReportFolder::makeFolder(std::string_view relative) {
    const std::string path = folder_ + "/" + std::string(relative);
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return Error{"Cannot make " + shown_ + "/" + std::string(relative) + ": " + reason(errno)};
    return Success;
}

bool ReportFolder::interrupted() {
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) return false;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        if (sigismember(&pending, sig) == 1) return true;
    return false;
}

Result<ReportFolder::File> ReportFolder::create(std::string_view relative) {
    const std::string path = folder_ + "/" + std::string(relative);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Error{"Cannot write " + shown_ + "/" + std::string(relative) + ": " + reason(errno)};
    return File(fd, shown_ + "/" + std::string(relative));
}

Status ReportFolder::writeFile(std::string_view relative, std::string_view bytes) {
    Result<File> file = create(relative);
    if (!file) return file.error();
    file->write(bytes);
    return file->close();
}

ReportFolder::File::File(File&& other) noexcept
    : fd_(other.fd_),
      shown_(std::move(other.shown_)),
      buffer_(std::move(other.buffer_)),
      error_(other.error_) {
    other.fd_ = -1;
}

ReportFolder::File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReportFolder::File::flushBuffer() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return error_ == 0;
}

bool ReportFolder::File::write(std::string_view bytes) {
    constexpr std::size_t Block = 64 * 1024;
    if (error_ != 0) return false;
    buffer_ += bytes;
    return buffer_.size() < Block || flushBuffer();
}

Status ReportFolder::File::close() {
    flushBuffer();
    // The file starts on its way to the disk now, so that commit's flush has less to wait for.
    if (error_ == 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && error_ == 0) error_ = errno;
    if (error_ != 0) return Error{"Cannot write " + shown_ + ": " + reason(error_)};
    return Success;
}

Status ReportFolder::commit() {
    if (Status marker = writeFile(ReportMarkerName, MarkerText); !marker) return marker;
    if (interrupted()) return Error{"interrupted"};
    // One flush of the whole file system puts every file of the folder on disk.
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return Error{"Cannot write " + shown_ + ": " + reason(error)};
    }
    ::close(fd);
    if (!replaces_) {
        // RENAME_NOREPLACE: a folder that appeared meanwhile is not taken over.
        if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) !=
            0)
            return Error{"Cannot put the report in place as " + shown_ + ": " + reason(errno)};
        committed_ = true;
        return Success;
    }
    // The two folders change places in one step; the earlier report then goes.
    if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        committed_ = true;
        removeTree(folder_);
        return Success;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return Error{"Cannot put the report in place as " + shown_ + ": " + reason(errno)};
    // A file system that cannot exchange: the earlier report steps aside under a new name
    // of its own first.
    std::string aside = folder_ + "-old";
    if (::rename(target_.c_str(), aside.c_str()) != 0)
        return Error{"Cannot put the report in place as " + shown_ + ": " + reason(errno)};
    if (::rename(folder_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::rename(aside.c_str(), target_.c_str());
        return Error{"Cannot put the report in place as " + shown_ + ": " + reason(error)};
    }
    committed_ = true;
    removeTree(aside);
    return Success;
}

}  // namespace gob::report
