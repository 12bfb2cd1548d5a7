#include "archive/tallies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_archive.h"

namespace gob {
namespace {

constexpr int NoType = -1;

int typeIndexOf(std::string_view extension) {
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t)
        if (TypeExtensions[t] == extension) return static_cast<int>(t);
    return NoType;
}

struct Named {
    const char* name;
    int type;  // index into TypeExtensions, or NoType
};

// A member counts for a type when its name, upper-cased, ends in "." and the extension.
TEST(MemberTallies, TypeComesFromTheNamesEnding) {
    const std::vector<Named> cases = {
        {"WALL.BM", typeIndexOf("BM")},
        {"wall.bm", typeIndexOf("BM")},
        {".BM", typeIndexOf("BM")},
        {"..BM", typeIndexOf("BM")},
        {"A.B.3DO", typeIndexOf("3DO")},
        {"Crate.3dO", typeIndexOf("3DO")},
        {".WAX", typeIndexOf("WAX")},
        {"X.VUE", typeIndexOf("VUE")},
        {"BM", NoType},
        {"WALLBM", NoType},
        {"WALL.BMP", NoType},
        {"WALL.B", NoType},
        {"WALL.", NoType},
        {"", NoType},
        {"A.3DO.", NoType},
        {"WALL.\xC2M", NoType},
        {"THIRTEEN_.FME", typeIndexOf("FME")},
        {"WALL .BM", typeIndexOf("BM")},
        {"WALL.BM ", NoType},
        {"W.GM\xC4", NoType},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive;
        archive.members.push_back({c.name, 0, 7});
        archive.memberCount = 1;
        const ArchiveTallies tallies = tallyMembers(archive);
        for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
            const bool counted = static_cast<int>(t) == c.type;
            EXPECT_EQ(tallies.typeCounts[t], counted ? 1 : 0) << TypeExtensions[t];
            EXPECT_EQ(tallies.typeSizes[t], counted ? 7 : 0) << TypeExtensions[t];
        }
    }
}

TEST(MemberTallies, SpecialMembersMatchTheWholeNameInAnyCase) {
    Archive archive;
    for (const char* name : {"jedi.lvl", "Text.Msg", "XBRIEFING.LST", "CUTSCENE.LS", "CUTMUSE.TXT ",
                             "BRIEFING.LSTX", "CUTMUSE.TXT"})
        archive.members.push_back({name, 0, 0});
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    const ArchiveTallies tallies = tallyMembers(archive);
    for (std::size_t s = 0; s < SpecialFiles.size(); ++s) {
        const bool present = SpecialFiles[s] == "JEDI.LVL" || SpecialFiles[s] == "TEXT.MSG" ||
                             SpecialFiles[s] == "CUTMUSE.TXT";
        EXPECT_EQ(tallies.specialPresent[s], present) << SpecialFiles[s];
    }
}

TEST(MemberTallies, CountsAndSizesAddUpAndSaturate) {
    constexpr std::int32_t Big = std::numeric_limits<std::int32_t>::max() - 5;
    Archive archive;
    archive.members = {
        {"A.BM", 0, Big}, {"B.WAX", 0, 3}, {"C.bm", 0, 4}, {"D.BM", 0, 9}, {"E.TXT", 0, 100}};
    archive.memberCount = 5;
    const ArchiveTallies tallies = tallyMembers(archive);
    EXPECT_EQ(tallies.typeCounts[typeIndexOf("BM")], 3);
    EXPECT_EQ(tallies.typeSizes[typeIndexOf("BM")], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(tallies.typeCounts[typeIndexOf("WAX")], 1);
    EXPECT_EQ(tallies.typeSizes[typeIndexOf("WAX")], 3);
}

// Tallies made while the directory is read, a piece of rows at a time, are those of the
// whole table: over several pieces, with special members in different pieces.
TEST(MemberTallies, TalliesMadeWhileLoadingEqualThoseOfTheTable) {
    std::vector<GobMemberSource> members;
    for (int i = 0; i < 7000; ++i) {
        const char* extensions[] = {"BM", "wax", "3DO", "TXT", "LEV"};
        members.push_back({"M" + std::to_string(i) + "." + extensions[i % 5],
                           std::string(static_cast<std::size_t>(i % 4), 'x')});
    }
    members[10].name = "JEDI.LVL";
    members[6500].name = "text.msg";
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, members);
    ArchiveTallies fused;
    const Result<Archive, DirectoryError> loaded = loadDirectory(path, fused);
    ASSERT_TRUE(loaded);
    const ArchiveTallies whole = tallyMembers(*loaded);
    EXPECT_EQ(fused.typeCounts, whole.typeCounts);
    EXPECT_EQ(fused.typeSizes, whole.typeSizes);
    EXPECT_EQ(fused.specialPresent, whole.specialPresent);
    EXPECT_EQ(whole.typeCounts[typeIndexOf("WAX")], 1400);
    EXPECT_EQ(std::count(whole.specialPresent.begin(), whole.specialPresent.end(), true), 2);
}

}  // namespace
}  // namespace gob
