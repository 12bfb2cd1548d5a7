/*
 * Checks path lookup and read-only file access against real files in a temporary folder of each
 * test's own. resolvePath must give the path as spelled on disk, or nothing. ReadOnlyFile::open
 * also takes a name in another letter case, and ok() is tested before its file or error is used.
 */
#include "archive/file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_archive.h"

namespace gob {
namespace {

namespace fs = std::filesystem;

TEST(FileLayer, ResolvesNamesComponentByComponentWithoutRegardToCase) {
    test::TempDir dir;
    fs::create_directories(dir.file("Levels/Sub"));
    dir.write("Maps.GOB", "maps");
    dir.write("Levels/Dark.gob", "dark");
    dir.write("Levels/Sub/x.o", "x");
    // A path given relative to the working folder must come back relative, not turned into an
    // absolute one.
    const std::string relative = fs::relative(dir.path(), fs::current_path()).string();

    // Backslashes and doubled slashes separate components too, and come back as single forward
    // slashes. MAPS.GOB/DARK.GOB finds nothing because Maps.GOB is a file, not a folder.
    struct Case {
        std::string asked;
        std::optional<std::string> found;
    } cases[] = {
        {dir.file("maps.gob"), dir.file("Maps.GOB")},
        {dir.file("LEVELS/DARK.GOB"), dir.file("Levels/Dark.gob")},
        {dir.path() + "\\levels\\dark.GOB", dir.file("Levels/Dark.gob")},
        {dir.path() + "//LEVELS\\SUB/X.O", dir.file("Levels/Sub/x.o")},
        {relative + "/LEVELS/DARK.GOB", relative + "/Levels/Dark.gob"},
        {dir.file("LEVELS/NONE.GOB"), std::nullopt},
        {dir.file("MAPS.GOB/DARK.GOB"), std::nullopt},
        {dir.file("NOWHERE/DARK.GOB"), std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvePath(c.asked), c.found) << c.asked;
}

TEST(FileLayer, ExactMatchComesFirst) {
    test::TempDir dir;
    dir.write("Maps.gob", "mixed");
    // Needs a file system that tells case apart; otherwise both writes would land in one file.
    dir.write("MAPS.GOB", "upper");
    EXPECT_EQ(resolvePath(dir.file("MAPS.GOB")), dir.file("MAPS.GOB"));
    EXPECT_EQ(resolvePath(dir.file("Maps.gob")), dir.file("Maps.gob"));
    // Neither is exact: the choice is stable whatever order the folder lists them in.
    EXPECT_EQ(resolvePath(dir.file("maps.gob")), dir.file("MAPS.GOB"));
}

TEST(FileLayer, ExistsForEntriesOfEveryKind) {
    test::TempDir dir;
    fs::create_directory(dir.file("Folder"));
    dir.write(".hidden", "");
    // The link's target does not exist, so a check that followed links would miss this entry.
    ASSERT_EQ(symlink("nowhere", dir.file("Dangling").c_str()), 0);
    EXPECT_TRUE(fileExists(dir.file("FOLDER")));
    EXPECT_TRUE(fileExists(dir.file(".HIDDEN")));
    EXPECT_TRUE(fileExists(dir.file("dangling")));
    EXPECT_FALSE(fileExists(dir.file("nowhere")));
    EXPECT_FALSE(fileExists(dir.file("FOLDER/NOTHING")));
}

TEST(FileLayer, RefusesWhatCannotBeReadInOneLine) {
    test::TempDir dir;
    fs::create_directory(dir.file("Levels"));
    // The message must quote the path as asked, LEVELS, not the Levels found on disk.
    const std::string asked = dir.file("LEVELS");
    Result<ReadOnlyFile> folder = ReadOnlyFile::open(asked);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message, "Cannot read " + asked + ": Is a directory");

    Result<ReadOnlyFile> missing = ReadOnlyFile::open(dir.file("NONE.GOB"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message,
              "Cannot read " + dir.file("NONE.GOB") + ": No such file or directory");

    // Comes last because GTEST_SKIP leaves the test at once; root can open a file of mode 0.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    chmod(dir.write("Locked.gob", "x").c_str(), 0);
    Result<ReadOnlyFile> locked = ReadOnlyFile::open(dir.file("LOCKED.GOB"));
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error().message,
              "Cannot read " + dir.file("LOCKED.GOB") + ": Permission denied");
}

TEST(FileLayer, ReadsAtOffsetsAndStopsAtTheEnd) {
    test::TempDir dir;
    Result<ReadOnlyFile> file = ReadOnlyFile::open(dir.write("Data.bin", "0123456789"));
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(file->size(), 10);
    std::uint8_t buffer[4] = {};
    // The buffer's length sets how much is asked for: 4 bytes from offset 3. At offset 8 only 2 of
    // the 10 bytes remain, and a read from 50 gives 0 bytes, not an error.
    Result<std::size_t> got = file->readAt(3, buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, 4u);
    EXPECT_EQ(std::string(buffer, buffer + 4), "3456");
    EXPECT_EQ(*file->readAt(8, buffer), 2u);
    EXPECT_EQ(*file->readAt(50, buffer), 0u);
}

}  // namespace
}  // namespace gob
