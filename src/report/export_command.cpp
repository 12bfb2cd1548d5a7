// export: every member named (all when none is) into the file a modern tool opens, in one
// folder, each named by the member's safe name and the new extension. A member that does not
// decode is said and the others are still written.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "archive/atomic_file.h"
#include "archive/extraction.h"
#include "base/text.h"
#include "report/asset_palettes.h"
#include "report/export_kinds.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

using Clock = std::chrono::steady_clock;

// The progress line on a terminal: shown once the work has taken a second, at most ten times
// a second, and wiped before any message and at the end.
class Progress {
  public:
    Progress(std::ostream& err, bool enabled, std::size_t total)
        : err_(err), enabled_(enabled), total_(total), start_(Clock::now()) {}
    ~Progress() { wipe(); }

    void at(std::size_t done) {
        if (!enabled_) return;
        const Clock::time_point now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        err_ << "\rexporting: " << done << " of " << total_ << " members" << std::flush;
        shown_ = true;
    }
    void wipe() {
        if (!shown_) return;
        err_ << "\r\033[K" << std::flush;
        shown_ = false;
    }

  private:
    std::ostream& err_;
    bool enabled_;
    std::size_t total_;
    Clock::time_point start_;
    Clock::time_point last_{};
    bool shown_ = false;
};

// Makes the folder and the folders above it as needed.
Result<bool> makeFolder(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        return Error{path + " is not a folder"};
    }
    const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash != std::string::npos && slash > 0) {
        Result<bool> parent = makeFolder(path.substr(0, slash));
        if (!parent) return parent;
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return Error{"Cannot make the folder " + path + ": " + std::strerror(errno)};
    return true;
}

// The names in the export folder, read once, by their upper-cased form: a target matches an
// existing file in any letter case, as extraction's targets do, without a search of the
// folder for every file written (a folder of ten thousand files would make that quadratic).
class FolderNames {
  public:
    explicit FolderNames(const std::string& folder) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) add(entry->d_name);
            ::closedir(dir);
        }
    }
    // The existing entry of that name in any case (the lowest in byte order when several).
    const std::string* find(std::string_view name) const {
        const auto found = names_.find(toUpper(name));
        return found == names_.end() ? nullptr : &found->second;
    }
    void add(std::string_view name) {
        auto [entry, fresh] = names_.try_emplace(toUpper(name), name);
        if (!fresh && name < entry->second) entry->second = std::string(name);
    }

  private:
    std::unordered_map<std::string, std::string> names_;
};

struct Run {
    Output& o;
    const AssetArchives& archives;
    const ExportOptions& options;
    Progress& progress;
    std::string folder;  // with its closing "/"
    FolderNames names;
    std::unordered_set<std::string> fileNames;  // of the members exported so far, upper-cased
    int status = 0;
    std::size_t written = 0;
    std::size_t failedMembers = 0;
    bool greySaid = false;

    void fail(const std::string& message) {
        progress.wipe();
        complain(o.err, message);
        status = 1;
    }

    // Whether the target may be written: new, or replaced with --force. Said when not.
    std::optional<bool> mayWrite(const std::string& target) {
        const Result<Placement> placement = checkTarget(target, archives.main.archivePath);
        if (!placement) {
            fail(placement.error().message);
            return std::nullopt;
        }
        const bool exists = *placement == Placement::Replaces;
        if (exists && !options.force) {
            fail(shown(target, MessageStyle) + " already exists, left alone (--force replaces it)");
            return std::nullopt;
        }
        return exists;
    }

    void said(const std::string& target, bool replaced) {
        o.out << shown(target, o.style) << (replaced ? " (replaced)\n" : "\n");
        ++written;
    }

    void writeFile(const std::string& leaf, const ExportedFile& file) {
        const std::string* existing = names.find(leaf);
        const std::string target = folder + (existing ? *existing : leaf);
        bool replaces = false;
        if (existing) {
            const std::optional<bool> may = mayWrite(target);
            if (!may) return;
            replaces = *may;
        }
        const Placement placement = replaces ? Placement::Replaces : Placement::Creates;
        AtomicFile out;
        if (Status started = startTargetFile(out, target, placement, target); !started)
            return fail(started.error().message);
        if (Status written = out.write(file.bytes); !written) return fail(written.error().message);
        if (Status committed = out.commit(placement, false); !committed)
            return fail(committed.error().message);
        names.add(existing ? *existing : leaf);
        said(target, replaces);
    }

    void copyMember(std::int32_t row, const std::string& target) {
        const std::optional<bool> replaces = mayWrite(target);
        if (!replaces) return;
        const Result<std::int64_t> copied =
            extractMember(archives.main.archivePath, archives.main.archive, row, target);
        if (!copied) return fail(copied.error().message);
        said(target, *replaces);
    }

    void member(std::int32_t row, const PaletteChooser& palettes) {
        const MemberEntry m = archives.main.archive.row(row);
        const std::string name(m.name.view());
        const std::string fileName = exportFileName(name, row);
        const ExportKind kind = exportKindOf(name);
        // Made only for a message: finding whether the name reaches the row costs a search.
        const auto label = [&] { return shown(memberReference(archives.main.archive, row), MessageStyle); };
        if (!fileNames.insert(toUpper(fileName)).second) {
            ++failedMembers;
            return fail(label() + ": an earlier member of the same name took the file name " +
                        shown(fileName, MessageStyle) + "; left out (export it on its own into another folder)");
        }
        if (kind == ExportKind::Copy) {
            const std::string* existing = names.find(fileName);
            copyMember(row, folder + (existing ? *existing : fileName));
            names.add(existing ? *existing : fileName);
            return;
        }
        Result<std::vector<std::uint8_t>> bytes = archives.source.read(archives.main.archive, row);
        if (!bytes) {
            ++failedMembers;
            return fail(label() + ": " + bytes.error().message);
        }
        const ChosenPalette& palette = palettes.forMember(name);
        if (usesPalette(kind)) {
            if (const std::optional<std::string> note = palettes.noteFor(name)) {
                progress.wipe();
                complain(o.err, *note);
            }
        }
        if (palette.grey && usesPalette(kind) && !greySaid) {
            greySaid = true;
            progress.wipe();
            complain(o.err, "warning: " + label() +
                                ": no palette at hand, pictures are drawn with a grey ramp "
                                "(--palette names one)");
        }
        const ExportInput input{name, fileName, *bytes, palette, archives.source};
        const bool picture = kind == ExportKind::Bm || kind == ExportKind::Fme ||
                             kind == ExportKind::Wax || kind == ExportKind::Pal ||
                             kind == ExportKind::Cmp;
        Result<std::vector<ExportedFile>> files =
            picture ? exportPicture(kind, input) : exportSound(kind, input);
        if (!files) {
            ++failedMembers;
            return fail(label() + ": " + shown(files.error().message, MessageStyle));
        }
        for (const ExportedFile& file : *files) writeFile(fileName + file.suffix, file);
    }
};

}  // namespace

int runExport(Output& o, const std::string& archive, const ExportOptions& options) {
    Result<std::unique_ptr<AssetArchives>> opened = openAssetArchives(archive, options.with);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    const AssetArchives& archives = **opened;
    int status = 0;
    std::vector<std::int32_t> rows;
    if (options.members.empty()) {
        for (std::int32_t row = 1; row <= archives.main.archive.memberCount; ++row) rows.push_back(row);
    }
    for (const std::string& reference : options.members) {
        const Result<std::int32_t> row = memberRow(archives.main.archive, reference);
        if (!row) {
            complain(o.err, row.error().message);
            status = 1;
            continue;
        }
        if (std::find(rows.begin(), rows.end(), *row) == rows.end()) rows.push_back(*row);
    }
    const Result<PaletteChooser> palettes =
        PaletteChooser::make(archives, {options.palette, options.level});
    if (!palettes) {
        complain(o.err, palettes.error().message);
        return 1;
    }
    for (const std::string& warning : palettes->warnings()) complain(o.err, warning);
    std::string folder = options.directory.empty() ? std::string(".") : options.directory;
    if (Result<bool> made = makeFolder(folder); !made) {
        complain(o.err, made.error().message);
        return 1;
    }
    if (folder.back() != '/') folder += '/';

    Progress progress(o.err, options.progress, rows.size());
    Run run{o, archives, options, progress, folder, FolderNames(folder), {}};
    for (std::size_t i = 0; i < rows.size() && o.out; ++i) {
        run.member(rows[i], *palettes);
        progress.at(i + 1);
    }
    progress.wipe();
    AtomicFile::syncFolder(folder);  // every file went in without flushing the folder
    o.out.flush();
    if (run.failedMembers > 0)
        complain(o.err, std::to_string(run.failedMembers) + " of " + std::to_string(rows.size()) +
                            " members not exported");
    return std::max(status, run.status);
}

}  // namespace gob::report
