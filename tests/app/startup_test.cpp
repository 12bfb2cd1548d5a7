/*
 * Takes start-up through its two stages: a command tail becomes an archive name, and that name is
 * opened into a Session. The fixture moves the process into a temporary folder first, so each test
 * creates just the entries its names should meet. Tables of tails go through validateArchiveName,
 * while the later tests hand its result on to openArchive and look at the error or at the tallies
 * it filled.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_archive.h"

namespace gob {
namespace {

// Runs the test inside a private folder, so that names resolve against fixtures only.
class StartupTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so the old one is saved before the move;
    // without that, tests run afterwards would resolve relative names in this folder.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    // Runs before the fixture's members are destroyed, so the process has already left the folder
    // when dir_ goes.
    void TearDown() override { std::filesystem::current_path(previous_); }

    test::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(StartupTest, RefusesNamesInOrder) {
    // This file exists so that the nodir row proves something: its last part matches, yet the
    // missing directory still makes it not found.
    dir_.write("ABCDEFGH.GOB", "x");
    // The wildcard and overlong names do not exist either, so their messages show that those tests
    // come before the look-up. ABCDEFGHI.GO has only 12 characters in all but 9 before the dot,
    // which is already one too many.
    const struct { const char* tail; const char* refusal; } cases[] = {
        {"", "No File"},
        {"    ", "No File"},
        {"*.GOB", "Not Allowed!"},
        {"MAPS?.GOB", "Not Allowed!"},
        {"ABCDEFGHI.GO", "Filename is to Long!"},
        {"ABCDEFGHI", "Filename is to Long!"},  // becomes ABCDEFGHI.GOB, 13 characters
        {"MISSING", "File not Found!"},
        {"nodir/abcdefgh.gob", "File not Found!"},
    };
    for (const auto& c : cases) {
        Result<ArchiveName> name = validateArchiveName(c.tail);
        ASSERT_FALSE(name) << c.tail;
        EXPECT_EQ(name.error().message, c.refusal) << c.tail;
    }
}

TEST_F(StartupTest, AcceptsNamesAndResolvesThemWithoutRegardToCase) {
    dir_.write("Maps.GOB", "x");
    dir_.write("NAME.", "x");
    std::filesystem::create_directories(dir_.file("Levels.v2"));
    dir_.write("Levels.v2/Dark", "x");

    // Expected paths are the tail trimmed and upper-cased, with the slash kept as typed; the
    // spelling on disk, such as Maps.GOB, does not show through. A trailing dot counts as an
    // extension, so NAME. gets no .GOB.
    const struct { const char* tail; const char* path; const char* fileName; } cases[] = {
        {"  maps ", "MAPS.GOB", "MAPS.GOB"},
        {"NAME.", "NAME.", "NAME."},
        {"levels.v2\\dark", "LEVELS.V2\\DARK", "DARK"},  // the directory holds a dot: no .GOB
        {"levels.v2/dark", "LEVELS.V2/DARK", "DARK"},
    };
    for (const auto& c : cases) {
        Result<ArchiveName> name = validateArchiveName(c.tail);
        ASSERT_TRUE(name) << c.tail << ": " << name.error().message;
        EXPECT_EQ(name->archivePath, c.path);
        EXPECT_EQ(name->archiveFileName, c.fileName);
    }
}

TEST_F(StartupTest, EightCharactersBeforeTheDotAreAllowed) {
    // The longest base name that passes; the nine-character rows above are refused.
    dir_.write("abcdefgh.gob", "x");
    EXPECT_TRUE(validateArchiveName("ABCDEFGH.GOB"));
}

TEST_F(StartupTest, OpenRefusesInvalidArchivesAndDirectories) {
    dir_.write("TEXT.GOB", "not an archive at all");
    std::filesystem::create_directories(dir_.file("FOLDER.GOB"));
    // Both tails pass the name stage, even the one that names a directory, so the refusal has to
    // come from openArchive.
    for (const char* tail : {"text", "folder"}) {
        Result<ArchiveName> name = validateArchiveName(tail);
        ASSERT_TRUE(name) << tail;
        Result<Session> session = openArchive(*name);
        ASSERT_FALSE(session) << tail;
        if (std::string(tail) == "text") {
            EXPECT_EQ(session.error().message, "Not a Valid GOB-file!");
        } else {
            // Only the name has to appear here; the rest of the wording is left open.
            EXPECT_NE(session.error().message.find("FOLDER.GOB"), std::string::npos) << session.error().message;
        }
    }
}

TEST_F(StartupTest, OpenTalliesMembersAndBuildsTheCatalogue) {
    test::writeArchive(dir_,
                       {{"ONE.LEV", "x"}, {"a.bm", std::string(10, 'b')}, {"B.BM", "bb"}, {"jedi.lvl", "LEVELS 1\n"},
                        {"X.3DO", ""}, {"BM", "no dot"}},
                       "DEMO.GOB");
    Result<Session> session = openArchive(*validateArchiveName("demo"));
    ASSERT_TRUE(session) << session.error().message;
    EXPECT_EQ(session->archive.memberCount, 6);
    // a.bm and B.BM count together whatever their case, giving 10 + 2 = 12 bytes. The member
    // called BM has no dot and stays out; otherwise the figures would be 3 and 18.
    EXPECT_EQ(session->tallies.typeCounts[1], 2);  // BM
    EXPECT_EQ(session->tallies.typeSizes[1], 12);
    // X.3DO is empty, yet it still counts as a member of its type.
    EXPECT_EQ(session->tallies.typeCounts[0], 1);  // 3DO
    EXPECT_TRUE(session->tallies.specialPresent[JediLvlIndex]);
    EXPECT_FALSE(session->tallies.specialPresent[0]);
    EXPECT_EQ(session->catalogue.levelCount(), 1);
}

}  // namespace
}  // namespace gob
