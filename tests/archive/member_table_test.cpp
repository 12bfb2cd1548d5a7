#include "archive/member_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/gob_directory.h"

namespace gob {
namespace {

// Rows go in as a directory would hold them and come out decoded: a name is cut at 13
// bytes and before its first zero byte, the numbers keep their sign, and a row may be set
// from a row of the same table.
TEST(MemberTable, RowsReadBackAsADirectoryHoldsThem) {
    const std::string withZero("AB\0CD", 5);
    MemberTable table = {{"A.BM", 1, 2}, {"LONGER_THAN_13.TXT", -3, 0x7FFFFFFF}, {withZero, 0, 0}};
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.entries().size(), 3 * entry_layout::Size);
    EXPECT_EQ(table[0].name, "A.BM");
    EXPECT_EQ(table[0].offset, 1);
    EXPECT_EQ(table[0].size, 2);
    EXPECT_EQ(table[1].name, "LONGER_THAN_1");
    EXPECT_EQ(table[1].offset, -3);
    EXPECT_EQ(table[1].size, 0x7FFFFFFF);
    EXPECT_EQ(table[2].name, "AB");

    table.push_back(table[0]);
    table.set(1, table[3]);
    std::vector<std::string> names;
    for (const MemberEntry& row : table) names.emplace_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.BM", "A.BM", "AB", "A.BM"}));
    EXPECT_EQ(table[1].size, 2);
}

// A copied archive's rows refer to its own table.
TEST(MemberTable, CopiedArchiveKeepsItsRows) {
    std::string name = "FIRST.LEV";
    Archive archive;
    archive.members.push_back({name, 8, 4});
    archive.memberCount = 1;
    name = "CHANGED";
    const Archive copy = archive;
    archive.members.set(0, {"OTHER.INF", 0, 0});
    EXPECT_EQ(copy.row(1).name, "FIRST.LEV");
    EXPECT_EQ(findMember(copy, "first.lev"), 1);
    EXPECT_EQ(findMember(archive, "FIRST.LEV"), 0);
}

// No stored name holds a zero byte or more than 13 bytes, so no such text finds a row.
TEST(MemberTable, FindsNoRowForATextNoNameCanBe) {
    Archive archive;
    archive.members = {{"", 0, 0}, {"AB", 0, 0}, {"THIRTEEN_CHRS", 0, 0}};
    archive.memberCount = 3;
    EXPECT_EQ(findMember(archive, ""), 1);
    EXPECT_EQ(findMember(archive, std::string("AB\0", 3)), 0);
    EXPECT_EQ(findMember(archive, "A"), 0);
    EXPECT_EQ(findMember(archive, "thirteen_chrs"), 3);
    EXPECT_EQ(findMember(archive, "THIRTEEN_CHRSX"), 0);
}

}  // namespace
}  // namespace gob
