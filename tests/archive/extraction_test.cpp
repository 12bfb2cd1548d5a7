/*
 * Extracts members from freshly written archives into temporary folders and compares both the
 * outcome and the folder with what should be there. Archives come from writeArchive and are read
 * back with loadDirectory; the resulting directory, the archive path and a row counted from 1 then
 * go to extractMember. The successful runs check bytes, length and permissions, while the failing
 * runs take a snapshot of the folder before the call and demand an identical one after it. Member
 * sizes are set around the read chunk, so that a copy of one chunk and of several are both
 * exercised.
 */
#include "archive/extraction.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/vocabulary.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

namespace fs = std::filesystem;
// Kept as an unsigned size so that it can be used directly in string lengths: the tests use
// exactly one chunk, one byte more, and two chunks plus 5.
constexpr std::size_t Chunk = static_cast<std::size_t>(ReadChunkSize);

TEST(Extraction, DefaultOutputNameIsAPlainFileName) {
    // Both slashes separate folders, and only what follows the last one counts, so "SUB\" has no
    // name left. A drive prefix needs a letter: "C:FOO.TXT" loses it, but "1:X" stays whole. A
    // name that is empty, only dots, or holds a wildcard gives no default at all.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"FOO.TXT", "FOO.TXT"},
        {".HIDDEN", ".HIDDEN"},
        {"DIR\\FOO.TXT", "FOO.TXT"},
        {"a/b\\c.txt", "c.txt"},
        {"..\\..\\EVIL.TXT", "EVIL.TXT"},
        {"/etc/passwd", "passwd"},
        {"C:FOO.TXT", "FOO.TXT"},
        {"C:\\X\\Y.BM", "Y.BM"},
        {"1:X", "1:X"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"SUB\\", std::nullopt},
        {"C:", std::nullopt},
        {"c:..", std::nullopt},
        {"*.TXT", std::nullopt},
        {"A?.TXT", std::nullopt},
    };
    for (const auto& [member, expected] : cases) {
        EXPECT_EQ(safeOutputName(member), expected) << "member: [" << member << "]";
    }
}

// Every entry below `root` with what it holds, so a failed extraction can be shown to
// have changed nothing and left no temporary file.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        // The link test must come first, because is_directory follows links and would report a
        // link to a folder as a folder. Permissions are not recorded, so a change of mode alone
        // goes unseen here.
        if (entry.is_symlink()) {
            entries[path] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[path] = "directory";
        } else {
            entries[path] = test::readFile(path);
        }
    }
    return entries;
}

std::string pattern(std::size_t size, char seed) {
    std::string bytes(size, ' ');
    // The bytes repeat every 91 positions, so a piece copied twice, dropped or shifted shows up in
    // a comparison unless the shift is a multiple of 91.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i % 91);
    return bytes;
}

TEST(Extraction, CopiesExactlyTheChosenRow) {
    // This member ends in a zero byte and is followed by a member of zeros, so a copy that stops
    // early or runs on by one byte differs in length, not just in content.
    std::string lastZero = pattern(Chunk + 1, 'a');
    lastZero.back() = '\0';
    const std::string zeros(300, '\0');
    // Rows 4 and 5 share a name but not their bytes, so a lookup by name instead of by row would
    // return the wrong contents for row 5.
    const std::vector<GobMemberSource> members = {
        {"ZEROS", zeros},
        {"EMPTY.TXT", ""},
        {"ZEROS", zeros},
        {"SAME.TXT", pattern(Chunk, '!')},
        {"SAME.TXT", lastZero},
        {"ZEROS", zeros},
        {"BIG.BM", pattern(2 * Chunk + 5, '#')},
        {"ZEROS", zeros},
    };
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, members);
    auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    // Row 2 is the empty member, which must still produce a file and report 0 bytes; row 4 fills
    // one chunk exactly, row 5 needs one byte more and row 7 ends 5 bytes into a third chunk.
    for (std::int32_t row : {2, 4, 5, 7}) {
        const std::string target = dir.file("out" + std::to_string(row));
        const auto written = extractMember(path, *archive, row, target);
        ASSERT_TRUE(written.ok()) << written.error().message;
        const std::string& expected = members[static_cast<std::size_t>(row - 1)].bytes;
        EXPECT_EQ(*written, static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(test::readFile(target), expected) << "row " << row;
    }

    // The mask can only be read by setting it, so it is changed for a moment and put straight
    // back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // A new file gets 0666 less the user's mask: with a mask of 022 that is 0644.
    EXPECT_EQ(fs::status(dir.file("out2")).permissions(), fs::perms(0666 & ~mask));
}

// An existing entry matching the typed name without regard to case is the one replaced,
// keeping its permissions, and nothing longer than the member is left of it.
TEST(Extraction, ReplacesTheExistingFileWhateverTheCase) {
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, {{"SHORT.TXT", "short"}});
    auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    // The old file is three chunks long against a member of 5 bytes, so any tail that survived
    // would be visible.
    const std::string existing = dir.write("out.txt", std::string(3 * Chunk, 'z'));
    // Mode 0640 is not what a new file gets under the common mask 022, so a replacement that
    // forgot the old mode would be noticed.
    fs::permissions(existing, fs::perms(0640));

    const std::string typed = dir.file("OUT.TXT");
    EXPECT_EQ(resolveOutputTarget(typed), existing);
    const auto replaces = checkTarget(typed, path);
    ASSERT_TRUE(replaces.ok());
    EXPECT_EQ(*replaces, Placement::Replaces);
    ASSERT_TRUE(extractMember(path, *archive, 1, typed).ok());

    EXPECT_EQ(test::readFile(existing), "short");
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0640));
    EXPECT_EQ(snapshot(dir.path()).size(), 2u);  // the archive and out.txt, nothing else
}

struct FailureCase {
    const char* what;
    std::string typedName;
    // Runs right before the snapshot, so whatever it creates counts as the state that must
    // survive. Earlier cases leave their entries in the same folder.
    std::function<void()> arrange;
    bool needsPermissions = false;  // root ignores permissions
    bool limitFileSize = false;
    bool truncatedMember = false;
};

TEST(Extraction, FailuresChangeNothingAndLeaveNoFileBehind) {
    test::TempDir dir;
    const std::string member = pattern(2 * Chunk + 5, '0');
    const std::string path = test::writeArchive(dir, {{"DATA.BM", member}});
    auto loaded = loadDirectory(path);
    ASSERT_TRUE(loaded.ok());
    const std::string readOnlyDir = dir.file("ro");
    const bool root = ::geteuid() == 0;

    // "SUBDIR" is typed against a folder called "subdir", so the refusal also depends on matching
    // without regard to case.
    const std::vector<FailureCase> cases = {
        {"a directory", dir.file("SUBDIR"), [&] { fs::create_directory(dir.file("subdir")); }},
        {"a symbolic link", dir.file("link.txt"),
         [&] {
             dir.write("real.txt", "real");
             fs::create_symlink("real.txt", dir.file("link.txt"));
         }},
        {"the archive itself", dir.file("test.gob"), [] {}},
        {"a wildcard name", dir.file("OUT*.TXT"), [] {}},
        {"a missing directory", dir.file("nowhere/OUT.TXT"), [] {}},
        {"a read-only directory", readOnlyDir + "/NEW.TXT",
         [&] {
             fs::create_directory(readOnlyDir);
             fs::permissions(readOnlyDir, fs::perms(0555));
         },
         true},
        {"a read-only file", dir.file("locked.txt"),
         [&] { fs::permissions(dir.write("locked.txt", "keep me"), fs::perms(0444)); }},
        {"a full disk", dir.file("big.txt"), [&] { dir.write("big.txt", "old contents"); }, false,
         true},
        {"a member cut short", dir.file("cut.txt"), [&] { dir.write("cut.txt", "old"); }, false,
         false, true},
    };
    for (const FailureCase& c : cases) {
        // Only the read-only folder case is skipped for root; the read-only file must be refused
        // for root as well.
        if (c.needsPermissions && root) continue;
        c.arrange();
        // A copy, so that the damaged entry made below does not reach the next case.
        Archive archive = *loaded;
        if (c.truncatedMember) {
            MemberEntry cut = archive.row(1);
            // The member starts 10 bytes before the end of the file but claims 20, so reading runs
            // out halfway: in a file of 1000 bytes it would span 990 to 1010. Rows count from 1,
            // while members.set counts from 0.
            cut.offset = static_cast<std::int32_t>(fs::file_size(path)) - 10;
            cut.size = 20;
            archive.members.set(0, cut);
        }
        const auto before = snapshot(dir.path());

        rlimit oldLimit{};
        sighandler_t oldHandler = SIG_DFL;
        if (c.limitFileSize) {
            ::getrlimit(RLIMIT_FSIZE, &oldLimit);
            // Passing the size limit raises SIGXFSZ, which would end the test program; once
            // ignored, the write fails with an error instead.
            oldHandler = ::signal(SIGXFSZ, SIG_IGN);
            rlimit small = oldLimit;
            // Only the soft limit is lowered, so it can be raised again without privileges. The
            // first chunk fits and the second stops after 100 bytes, which makes the failure come
            // in the middle of the copy.
            small.rlim_cur = Chunk + 100;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        const auto result = extractMember(path, archive, 1, c.typedName);
        // Undone before the first assertion, since a failing ASSERT leaves the test at once and
        // would keep the limit in force for the tests after it.
        if (c.limitFileSize) {
            ::setrlimit(RLIMIT_FSIZE, &oldLimit);
            ::signal(SIGXFSZ, oldHandler);
        }

        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error().message.empty()) << c.what;
        EXPECT_EQ(result.error().message.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(snapshot(dir.path()), before) << c.what << ": " << result.error().message;
    }
    // Errors are ignored because the read-only folder does not exist when root skipped its case.
    std::error_code ignored;
    fs::permissions(readOnlyDir, fs::perms(0755), ignored);
    fs::permissions(dir.file("locked.txt"), fs::perms(0644), ignored);
}

}  // namespace
}  // namespace gob
