// The input is an archive. Whatever it holds, gobreport's answers keep their promises: every
// --json document parses, neither an answer for a terminal nor a message on standard error
// holds a control byte but its line ends, every member is named in output so that the name
// given back finds that very row, and a map is written whole or not at all.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "archive/gob_directory.h"
#include "output_checks.h"
#include "report/asset_palettes.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace {

// A folder for the run's files: in memory where the system has such a folder (the files are
// rewritten for every input, and putting a map in place flushes it to its disk).
std::string scratchFolder(const char* name) {
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                          : std::getenv("TMPDIR")         ? std::getenv("TMPDIR")
                                                          : "/tmp";
    pattern += "/";
    pattern += name;
    pattern += "-XXXXXX";
    return ::mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
}

// The archive file the commands open, rewritten for each input: its name needs an extension,
// which a memory file's /proc name does not have. Removed when the run ends.
class ArchiveFile {
  public:
    ArchiveFile() {
        folder_ = scratchFolder("report-fuzz");
        if (folder_.empty()) return;
        path_ = folder_ + "/FUZZ.GOB";
        fd_ = ::open(path_.c_str(), O_CREAT | O_RDWR | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~ArchiveFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    bool hold(std::span<const std::uint8_t> bytes) const {
        if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        return true;
    }
    const std::string& path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

ArchiveFile& archiveFile() {
    static ArchiveFile file;
    return file;
}

// What fontconfig keeps for the life of the process (reached through cairo's text, which the
// map draws) is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Where maps are written.
class MapFolder {
  public:
    MapFolder() {
        folder_ = scratchFolder("report-fuzz-map");
        if (!folder_.empty()) path_ = folder_ + "/map.svg";
    }
    ~MapFolder() {
        if (path_.empty()) return;
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
};

const MapFolder& mapFolder() {
    static MapFolder folder;
    return folder;
}

// One command, as gobreport runs it once its command line is read.
using Command = std::function<int(gob::report::Output&)>;

// Text written to a stream, gathered in a string that keeps its room from command to command.
class TextSink : public std::streambuf {
  public:
    std::string text;

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* bytes, std::streamsize n) override {
        text.append(bytes, static_cast<std::size_t>(n));
        return n;
    }
};

// Standard output and standard error of the commands, made once.
struct Streams {
    TextSink outText, errText;
    std::ostream out{&outText}, err{&errText};
};

struct Answer {
    int status;
    std::string_view out;  // empty when the command failed
    std::string_view err;
};

// What the command wrote, until the next command runs.
Answer answer(const Command& command, bool json, bool terminal) {
    static Streams streams;
    streams.outText.text.clear();
    streams.errText.text.clear();
    gob::report::Output output{streams.out, streams.err, gob::report::TextStyle{terminal}, json};
    const int status = command(output);
    return {status, status == 0 ? std::string_view(streams.outText.text) : std::string_view(),
            streams.errText.text};
}

void expectPrintable(std::string_view text) {
    if (!isPrintable(text)) __builtin_trap();
}

// Every --json answer parses; an answer for a terminal, and every message on standard error,
// holds no control byte of the archive.
void expectSound(const Command& command) {
    const Answer json = answer(command, true, false);
    if (!json.out.empty() && !isJson(json.out)) __builtin_trap();
    expectPrintable(json.err);
    const Answer text = answer(command, false, true);
    expectPrintable(text.out);
    expectPrintable(text.err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gob::Result<gob::Archive, gob::DirectoryError> parsed = gob::parseDirectory(bytes);
    if (!parsed) return 0;
    const gob::Archive& archive = *parsed;
    for (std::int32_t row = 1; row <= archive.memberCount; ++row) {
        const gob::Result<std::int32_t> found =
            gob::report::memberRow(archive, gob::report::memberReference(archive, row));
        if (!found || *found != row) __builtin_trap();
    }

    const ArchiveFile& file = archiveFile();
    if (!file.hold(bytes)) return 0;
    const std::string& path = file.path();
    using namespace gob::report;
    // The archive is opened once, by its path as gobreport opens it, and the commands run on
    // it; one that cannot be opened goes to each command by its path, for its refusal.
    gob::Result<std::unique_ptr<AssetArchives>> opened = openAssetArchives(path, {});
    const auto on = [&](auto withSession, auto withPath) -> Command {
        if (opened) return [&, withSession](Output& o) { return withSession(o, **opened); };
        return [&, withPath](Output& o) { return withPath(o, path); };
    };
    const auto each = [&](auto run) {
        return on([run](Output& o, const AssetArchives& a) { return run(o, a.main); },
                  [run](Output& o, const std::string& p) { return run(o, p); });
    };
    expectSound(each([](Output& o, const auto& a) { return runSummary(o, a); }));
    expectSound(each([](Output& o, const auto& a) { return runList(o, a); }));
    expectSound(each([](Output& o, const auto& a) {
        return runGrep(o, a, GrepOptions{"e", {}, false, false});
    }));
    // The level's statistics are made anew for each input, as each gobreport run makes them,
    // and written in both forms, as runLevel does in its two steps.
    if (opened) {
        gob::Session session = (*opened)->main;
        std::optional<std::int32_t> place;
        const Answer scanned = answer(
            [&](Output& o) {
                place = scanChosenLevel(o, session, "1", false);
                return place ? 0 : 1;
            },
            false, true);
        expectPrintable(scanned.err);
        if (place) expectSound([&](Output& o) { return writeLevel(o, session, *place, false); });
    } else {
        expectSound([&](Output& o) { return runLevel(o, path, "1", false); });
    }
    // check in each of its formats: JSON and SARIF parse, text and workflow commands print.
    // On an open archive the levels are checked once and what was found written in each
    // format, as runCheck does in its two steps.
    ArchiveCheck checked;
    bool found = false;
    if (opened) {
        const Answer finding =
            answer([&](Output& o) { return checked.find(o, **opened, CheckOptions{}) ? 0 : 2; },
                   false, true);
        expectPrintable(finding.err);
        found = finding.status == 0;
    }
    for (const auto& formats : {std::pair{CheckFormat::Json, CheckFormat::Text},
                                std::pair{CheckFormat::Sarif, CheckFormat::Github}}) {
        const auto optionsFor = [formats](const Output& o) {
            CheckOptions options;
            options.format = o.json ? formats.first : formats.second;
            return options;
        };
        if (found) {
            expectSound([&](Output& o) { return checked.write(o, optionsFor(o)); });
            continue;
        }
        const auto check = [&](Output& o, const auto& a) { return runCheck(o, a, optionsFor(o)); };
        expectSound(on(check, check));
    }

    // A map is there when the command says so, and not otherwise.
    const std::string& map = mapFolder().path();
    if (map.empty()) return 0;
    ::unlink(map.c_str());
    MapCommand command;
    command.level = "1";
    command.outputPath = map;
    command.options.objects = true;
    command.options.labels = true;
    command.options.size = gob::report::MinMapSize;
    const Answer drawn = answer([&](Output& o) { return runMap(o, path, command); }, false, true);
    expectPrintable(drawn.err);
    if ((drawn.status == 0) != (::access(map.c_str(), F_OK) == 0)) __builtin_trap();
    return 0;
}
