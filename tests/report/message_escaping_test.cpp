// Member names that would retitle (ESC ] 0;TITLE BEL) or reset (ESC c, CSI) the user's
// terminal, in every message of gobreport that names them: escaped on standard error
// whether or not standard output is a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>

#include "base/vocabulary.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

namespace fs = std::filesystem;

// Runs in the archive's folder, where extraction writes a member under its own name.
class MessageEscaping : public ::testing::Test {
  protected:
    // The working directory belongs to the whole process, so it is remembered here and put back by
    // TearDown.
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir.path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the folder by the
    // time dir goes.
    void TearDown() override { fs::current_path(previous_); }

    // Members are initialised in declaration order: archive uses both dir and big, so it has to
    // stay below them.
    TempDir dir;
    const std::string big = std::string(2 * static_cast<std::size_t>(ReadChunkSize), 'w');
    // The order gives the rows #1 to #7 that the cases name. A hex escape swallows the hex digits
    // after it, so "\x1b" and "c" stay separate literals; joined, they would read as the single
    // escape 0x1bc.
    std::string archive = writeArchive(dir, {
                                                {"\x1b]0;PWN\x07", "text\n"},
                                                {"\x1b" "c.BM", std::string("\0\x01", 2)},
                                                {"D\x1b" "c", "d"},
                                                {"L\x1b" "c", "l"},
                                                {"R\x1b" "c", "r"},
                                                {"X\x9b" "2J", "x"},
                                                {"W\x1b" "c", big},
                                            });

  private:
    fs::path previous_;
};

// Runs gobreport with the file size limited to one read chunk, so writing fails.
ReportRun withSmallFileLimit(const std::vector<std::string>& args, bool terminal) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. Ignored, it lets a write past the limit fail
    // with an error that gobreport can report.
    const sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit drops, because an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = static_cast<rlim_t>(ReadChunkSize);
    ::setrlimit(RLIMIT_FSIZE, &small);
    ReportRun run = runGobreport(args, terminal);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    return run;
}

TEST_F(MessageEscaping, MemberNamesOnStandardErrorAreAlwaysEscaped) {
    struct Case {
        std::vector<std::string> args;
        std::function<void()> arrange;
        std::string message;  // what standard error holds after "gobreport: "
        bool smallFileLimit = false;
    };
    const std::vector<Case> cases = {
        {{"grep", archive, "x", "#2"}, [] {},
         "\\x1bc.BM: binary member, not searched"},
        {{"extract", archive, "#1"}, [&] { dir.write("\x1b]0;PWN\x07", "old"); },
         "\\x1b]0;PWN\\x07 already exists, left alone (--force replaces it)"},
        {{"extract", archive, "#3", "--force"}, [&] { fs::create_directory("D\x1b" "c"); },
         "D\\x1bc is a directory"},
        {{"extract", archive, "#4", "--force"},
         [&] { fs::create_symlink("elsewhere", "L\x1b" "c"); }, "L\\x1bc is a symbolic link"},
        {{"extract", archive, "#5", "--force"},
         [&] { fs::permissions(dir.write("R\x1b" "c", "r"), fs::perms(0444)); },
         "R\\x1bc is read-only"},
        {{"extract", archive, "#6"}, [&] { dir.write("X\x9b" "2J", "x"); },
         "X\u00f82J already exists, left alone (--force replaces it)"},
        {{"extract", archive, "#7"}, [] {}, "Cannot write W\\x1bc: ", true},
    };
    for (const Case& c : cases) {
        // Arranged once for both runs, since a second create_symlink on the same name would throw.
        // The second run expects the same message, so the first must leave the folder as it found
        // it.
        c.arrange();
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + (terminal ? " terminal" : " piped"));
            const ReportRun run = c.smallFileLimit ? withSmallFileLimit(c.args, terminal)
                                                   : runGobreport(c.args, terminal);
            // Searching backwards from position 0 makes this a prefix test; the reason that
            // follows "Cannot write W\x1bc: " is left open.
            EXPECT_EQ(run.err.rfind("gobreport: " + c.message, 0), 0u) << run.err;
            // Stops before size() - 1 below could wrap around on an empty string.
            ASSERT_FALSE(run.err.empty());
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            // The cast keeps bytes from 0x80 up from counting as negative where char is signed.
            // They have to pass: the expected letter U+00F8 is the two bytes 0xc3 0xb8 in UTF-8.
            for (const char byte : run.err.substr(0, run.err.size() - 1))
                EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f) << run.err;
        }
    }
}

}  // namespace
}  // namespace gob::test
