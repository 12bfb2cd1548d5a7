/*
 * Checks how level members become a catalogue of names, titles and order, and how the lines of a
 * level list change it. collectLevelNames gives the starting state, a LevelListApplier changes
 * that same catalogue line by line, and finish must follow the last line before the result is
 * read. Levels are numbered from 1 in directory order; levelOrder holds these numbers, while
 * titles stay in directory order. The last test runs the whole path through buildCatalogue on
 * archives on disk.
 */
#include "level/catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

// Builds a table with names only. Offsets and sizes are 0, so it serves tests that never read a
// member's content.
Archive archiveOf(const std::vector<std::string>& names) {
    Archive archive;
    for (const std::string& name : names) archive.members.push_back(MemberEntry{name, 0, 0});
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    return archive;
}

// The ending matches in any case and the name keeps its own. What is kept stops at the first dot,
// so "A.B.LEV" gives "A". "XLEV" fails for want of the dot.
TEST(LevelNames, LevelMembersByTheirLastFourCharacters) {
    const Archive archive = archiveOf({"OUTPOST.LEV", "OUTPOST.O", "talay.lev", "A.B.LEV", "X.LEVX",
                                       "LEV", "XLEV", "JEDI.LVL", "CITADEL.LeV"});
    const LevelCatalogue catalogue = collectLevelNames(archive);
    EXPECT_EQ(catalogue.levelNames, (std::vector<std::string>{"OUTPOST", "talay", "A", "CITADEL"}));
    EXPECT_EQ(catalogue.levelTitles, std::vector<std::string>(4));
    EXPECT_EQ(catalogue.levelOrder, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// With no levels to place, list lines and finish must leave the order empty.
TEST(LevelNames, NoLevelsAndAListThatMatchesNothing) {
    LevelCatalogue catalogue = collectLevelNames(archiveOf({"TEXT.MSG", "JEDI.LVL"}));
    LevelListApplier applier(catalogue);
    applier.line("Outpost, OUTPOST, x");
    applier.finish();
    EXPECT_EQ(catalogue.levelCount(), 0);
    EXPECT_TRUE(catalogue.levelOrder.empty());
}

struct ListCase {
    const char* what;
    std::vector<std::string> lines;
    // Level numbers by place: {2, 1, 3} puts OUTPOST first, then the levels the list did not name,
    // in directory order.
    std::vector<std::int32_t> order;
    std::vector<std::string> titles;  // CITADEL, OUTPOST, REFINERY
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

class LevelList : public ::testing::TestWithParam<ListCase> {};

TEST_P(LevelList, PlacesAndTitles) {
    const ListCase& c = GetParam();
    LevelCatalogue catalogue =
        collectLevelNames(archiveOf({"CITADEL.LEV", "OUTPOST.LEV", "REFINERY.LEV"}));
    LevelListApplier applier(catalogue);
    for (const std::string& line : c.lines) applier.line(line);
    applier.finish();
    EXPECT_EQ(catalogue.levelOrder, c.order) << c.what;
    EXPECT_EQ(catalogue.levelTitles, c.titles) << c.what;
}

// In the full list the lines name OUTPOST, REFINERY and CITADEL, which are levels 2, 3 and 1, so
// the order is {2, 3, 1}, yet the titles are listed for CITADEL first.
const std::vector<ListCase> ListCases = {
    {"no list lines", {}, {1, 2, 3}, {"", "", ""}},
    {"full list in its own order",
     {"# campaign", "LEVELS 3", "Supply Outpost, OUTPOST, L:\\OUT\\", "Fuel Refinery ,REFINERY,x",
      "Citadel, CITADEL, y, z"},
     {2, 3, 1},
     {"Citadel", "Supply Outpost", "Fuel Refinery"}},
    {"single comma, bare line feed",
     {"Supply Outpost, OUTPOST"},
     {2, 1, 3},
     {"", "Supply Outpost", ""}},
    {"single comma, CR LF", {"Supply Outpost, OUTPOST \r"}, {2, 1, 3}, {"", "Supply Outpost", ""}},
    {"second field with CR LF", {"Refinery, REFINERY, path\r"}, {3, 1, 2}, {"", "", "Refinery"}},
    {"key matched in any case, title keeps its case",
     {"  fUEL refinery  ,  refinery  "},
     {3, 1, 2},
     {"", "", "fUEL refinery"}},
    {"nothing after the comma", {"Outpost,", "Outpost,   "}, {1, 2, 3}, {"", "", ""}},
    {"empty title is a title", {", OUTPOST", "Later, OUTPOST"}, {2, 1, 3}, {"", "", ""}},
    {"first line naming a level wins",
     {"First, OUTPOST", "Second, outpost, x"},
     {2, 1, 3},
     {"", "First", ""}},
    {"LEVELS in any case and comments pass over",
     {"levels 3, OUTPOST", "Levels, REFINERY", "   # Citadel, CITADEL"},
     {1, 2, 3},
     {"", "", ""}},
    {"unknown names and lines without a comma",
     {"Nowhere, NOWHERE, x", "OUTPOST", "Outpost, OUT"},
     {1, 2, 3},
     {"", "", ""}},
    {"a tab is no blank", {"Outpost,\tOUTPOST"}, {1, 2, 3}, {"", "", ""}},
};

// GoogleTest takes only letters, digits and underscores in these names and needs each to be
// unique, so two descriptions must not differ in punctuation alone. The cast is needed because
// isalnum is undefined for negative char values.
std::string caseName(const ::testing::TestParamInfo<ListCase>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lines, LevelList, ::testing::ValuesIn(ListCases), caseName);

TEST(LevelListLarge, EveryOneOfManyLevelsOnce) {
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i) names.push_back("L" + std::to_string(i) + ".LEV");
    LevelCatalogue catalogue = collectLevelNames(archiveOf(names));
    LevelListApplier applier(catalogue);
    applier.line("Twenty, L20");
    applier.line("Five, L5");
    applier.finish();
    std::vector<std::int32_t> expected = {20, 5};
    // Levels 20 and 5 are placed already; the other 18 follow in directory order, which makes 20
    // with none repeated.
    for (std::int32_t i = 1; i <= 19; ++i) {
        if (i != 5) expected.push_back(i);
    }
    EXPECT_EQ(catalogue.levelOrder, expected);
    EXPECT_EQ(catalogue.title(20), "Twenty");
}

TEST(BuildCatalogue, ReadsTheLevelListMember) {
    test::TempDir dir;
    // JEDI.LVL has to stay the last member, because the second archive leaves it out by stopping
    // at end() - 1.
    const std::vector<GobMemberSource> members = {
        {"CITADEL.LEV", "LEV 2.1\r\n"},
        {"OUTPOST.LEV", "LEV 2.1\r\n"},
        {"OUTPOST.O", "O 1.1\r\n"},
        {"REFINERY.LEV", "LEV 2.1\r\n"},
        {"JEDI.LVL", "LEVELS 3\r\n# demo\r\nSupply Outpost, OUTPOST\r\nCitadel, CITADEL, x\r\n"},
    };
    const std::string path = test::writeArchive(dir, members);
    auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    const LevelCatalogue catalogue = buildCatalogue(path, *archive);
    EXPECT_EQ(catalogue.levelOrder, (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(catalogue.levelTitles, (std::vector<std::string>{"Citadel", "Supply Outpost", ""}));

    // Without the list the titles stay empty and the directory order holds.
    const std::string bare =
        test::writeArchive(dir, {members.begin(), members.end() - 1}, "BARE.GOB");
    auto bareArchive = loadDirectory(bare);
    ASSERT_TRUE(bareArchive.ok());
    const LevelCatalogue plain = buildCatalogue(bare, *bareArchive);
    EXPECT_EQ(plain.levelOrder, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(plain.levelTitles, std::vector<std::string>(3));
}

}  // namespace
}  // namespace gob
