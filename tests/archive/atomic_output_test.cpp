/*
 * Follows an output through begin, write and commit, and through the ways it can end early:
 * dropped without a commit, failed in a write, or refused at the start. The inner blocks end the
 * object's life before the final checks, so whatever its destructor does is included. Listing the
 * folder as well as reading the target shows up a leftover temporary file.
 */
#include "archive/atomic_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_archive.h"

namespace gob {
namespace {

namespace fs = std::filesystem;

TEST(AtomicOutput, TheTargetChangesOnlyAtCommitAndKeepsItsPermissions) {
    test::TempDir dir;
    // The mode set next, 0640, differs from the 0644 a new file commonly gets under umask 022, so
    // a replacement with default permissions would be noticed.
    const std::string target = dir.write("map.svg", "old");
    ::chmod(target.c_str(), 0640);
    {
        // TEST.GOB is never created here, so begin has to accept a second path that does not
        // exist.
        auto out = AtomicOutput::begin(target, dir.file("TEST.GOB"));
        ASSERT_TRUE(out.ok()) << out.error().message;
        ASSERT_TRUE(out->write("new ", 4));
        ASSERT_TRUE(out->write("bytes", 5));
        // All nine bytes have been handed over by now, but a reader of the target must still see
        // the old ones.
        EXPECT_EQ(test::readFile(target), "old");
        ASSERT_TRUE(out->commit().ok());
    }
    EXPECT_EQ(test::readFile(target), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(test::entriesOf(dir.path()), std::set<std::string>{"map.svg"});
}

TEST(AtomicOutput, WhatIsNotCommittedLeavesNothingBehind) {
    test::TempDir dir;
    const std::string existing = dir.write("old.png", "old");
    // Covers a target that does not exist yet and one that does; in both rounds the folder must
    // end up holding old.png alone.
    for (const std::string& name : {std::string("new.png"), std::string("old.png")}) {
        {
            auto out = AtomicOutput::begin(dir.file(name), "");
            ASSERT_TRUE(out.ok()) << out.error().message;
            ASSERT_TRUE(out->write("partial", 7));
        }
        EXPECT_EQ(test::entriesOf(dir.path()), std::set<std::string>{"old.png"}) << name;
        EXPECT_EQ(test::readFile(existing), "old");
    }
}

TEST(AtomicOutput, AFailedWriteFailsTheCommitAndKeepsTheTarget) {
    test::TempDir dir;
    const std::string target = dir.write("map.pdf", "old");
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default; ignored, it
    // lets the write fail with an error instead.
    const sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, because an unprivileged process could not raise a lowered
    // hard limit again.
    small.rlim_cur = 100;
    {
        auto out = AtomicOutput::begin(target, "");
        ASSERT_TRUE(out.ok()) << out.error().message;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string bytes(1000, 'x');
        EXPECT_FALSE(out->write(bytes.data(), bytes.size()));
        // Even one byte is refused once a write has failed.
        EXPECT_FALSE(out->write("y", 1));
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        // The limit is lifted again by now, so this failure must come from the remembered write
        // error and not from the commit running into the limit itself.
        const auto committed = out->commit();
        ASSERT_FALSE(committed.ok());
        EXPECT_NE(committed.error().message.find("Cannot write"), std::string::npos);
    }
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(test::readFile(target), "old");
    EXPECT_EQ(test::entriesOf(dir.path()), std::set<std::string>{"map.pdf"});
}

TEST(AtomicOutput, ADirectoryIsNoTarget) {
    test::TempDir dir;
    fs::create_directory(dir.file("maps"));
    // The refusal comes from begin, before there is anything to write or commit.
    auto out = AtomicOutput::begin(dir.file("maps"), "");
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().message.find("is a directory"), std::string::npos);
}

}  // namespace
}  // namespace gob
