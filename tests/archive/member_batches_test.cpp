#include "archive/member_batches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_archive.h"

namespace gob {
namespace {

std::string text(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Small members come from batch reads in any row order; a large one is left to be read
// alone; a batch that the file no longer holds is left to be read alone too.
TEST(MemberBatches, HandsOutSmallMembersAndLeavesTheRestAlone) {
    const std::string large(MemberBatches::SmallMember + 1, 'L');
    const std::vector<GobMemberSource> members = {
        {"A.TXT", "alpha\n"}, {"B.TXT", ""}, {"BIG.TXT", large}, {"C.TXT", "gamma"}};
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, members);
    const Result<Archive, DirectoryError> archive = loadDirectory(path);
    ASSERT_TRUE(archive);
    Result<ReadOnlyFile> file = ReadOnlyFile::open(path);
    ASSERT_TRUE(file.ok());

    const std::vector<std::int32_t> rows = {4, 1, 2, 3, 4};
    MemberBatches batches(*file, *archive, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto bytes = batches.bytesOf(i);
        if (rows[i] == 3) {
            EXPECT_FALSE(bytes.has_value());
            continue;
        }
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(text(*bytes), members[static_cast<std::size_t>(rows[i] - 1)].bytes);
    }

    dir.write("TEST.GOB", "GOB\n");  // the archive shrank after its directory was read
    Result<ReadOnlyFile> shrunk = ReadOnlyFile::open(path);
    ASSERT_TRUE(shrunk.ok());
    MemberBatches gone(*shrunk, *archive, rows);
    EXPECT_FALSE(gone.bytesOf(0).has_value());
    EXPECT_FALSE(gone.bytesOf(1).has_value());
}

}  // namespace
}  // namespace gob
