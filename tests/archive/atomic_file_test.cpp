#include "archive/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/temp_archive.h"

namespace gob {
namespace {

namespace fs = std::filesystem;

Status writeText(AtomicFile& file, std::string_view text) {
    return file.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool hasUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// While it is written the file has no name in the folder; it gets the target's only on
// commit, and one given up leaves nothing.
TEST(AtomicFile, HasNoNameUntilCommittedAndLeavesNothingWhenGivenUp) {
    test::TempDir dir;
    if (!hasUnnamedFiles(dir.path())) GTEST_SKIP() << "the file system has no unnamed files";
    const std::string target = dir.file("OUT.TXT");
    {
        AtomicFile file;
        ASSERT_TRUE(file.open(target, 0644, "OUT.TXT").ok());
        ASSERT_TRUE(writeText(file, "given up").ok());
        EXPECT_TRUE(test::entriesOf(dir.path()).empty());
    }
    EXPECT_TRUE(test::entriesOf(dir.path()).empty());

    for (const bool replace : {false, true}) {
        AtomicFile file;
        ASSERT_TRUE(file.open(target, 0644, "OUT.TXT").ok());
        ASSERT_TRUE(writeText(file, replace ? "second" : "first").ok());
        EXPECT_EQ(test::entriesOf(dir.path()).size(), replace ? 1u : 0u);
        ASSERT_TRUE(file.commit(replace ? Placement::Replaces : Placement::Creates).ok());
        EXPECT_EQ(test::entriesOf(dir.path()), std::set<std::string>{"OUT.TXT"});
        EXPECT_EQ(test::readFile(target), replace ? "second" : "first");
    }
}

// A new file never replaces an entry of its name that appeared after the name was checked.
TEST(AtomicFile, ANewFileLeavesAnEntryThatAppearedMeanwhileAlone) {
    test::TempDir dir;
    const std::string target = dir.file("OUT.TXT");
    AtomicFile file;
    ASSERT_TRUE(file.open(target, 0644, "OUT.TXT").ok());
    ASSERT_TRUE(writeText(file, "mine").ok());
    dir.write("OUT.TXT", "theirs");
    const Status committed = file.commit(Placement::Creates);
    ASSERT_FALSE(committed.ok());
    EXPECT_NE(committed.error().message.find("OUT.TXT"), std::string::npos);
    EXPECT_EQ(test::readFile(target), "theirs");
    EXPECT_EQ(test::entriesOf(dir.path()), std::set<std::string>{"OUT.TXT"});
}

}  // namespace
}  // namespace gob
