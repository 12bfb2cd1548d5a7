// One whole level, every statistic worked out by hand from the members under data/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "level/scan_driver.h"
#include "scan_test_support.h"

namespace gob {
namespace {

// Scans one complete level and compares the result with figures worked out beforehand. The three
// members are read byte for byte and packed into a temporary archive by LevelFixture; chooseLevel
// then fills a LevelStats, which is compared field by field with the one expectedWhole builds. The
// start lines of multiple logics come from a second call that works on the statistics the scan
// left, so it has to stay after the comparisons.
std::string dataFile(const std::string& name) {
    // Binary mode keeps the line ends as they are on disk, since the byte counts go into the
    // expected level size. A file that cannot be opened gives an empty string, which the test's
    // first assertion catches.
    std::ifstream in(std::string(GOB_TEST_DATA_DIR) + "/level/data/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every member of LevelStats that a scan fills, as a scan of WHOLE should leave it.
LevelStats expectedWhole(std::int32_t levelSize) {
    LevelStats s;
    s.currentLevel = 1;
    s.levelSize = levelSize;
    s.difficultySettings = "Easy-Med-Hard";  // STORM1 Easy only; SHIELD Hard only
    s.editorText = "LevelSmith 1.4";
    s.gentimeText = "2026-01-02 10:30";
    s.authorText = "Kay Example";
    s.textureCount = 3;
    s.sectorCount = 3;
    s.levelGeometry = {LevelGeometry{15, 15, 6, -1, 2}};
    SectorFlagRow flags{};
    flags[0] = 2;   // sectors 0 and 1
    // 6145 = 4096 + 2048 + 1, so bits 12, 11 and 0. A sector with both damage bits counts in slot
    // 13 and not in 11 or 12. 528384 = 524288 + 4096 is bits 19 and 12: bit 12 alone counts in
    // slot 12, while bit 19 lands one further up, in slot 20.
    flags[13] = 1;  // sector 1: 6145 = Exterior + both damage bits
    flags[12] = 1;  // sector 2: 528384 = High Damage + Secret Sector
    flags[20] = 1;
    s.sectorFlagCounts = {flags};
    s.geometryCached = {true};

    s.podCount = 2;
    s.spriteCount = 3;
    s.frameCount = 1;
    s.soundCount = 2;
    s.objectCount = 8;
    s.vueCount = 2;
    s.generatorCount = 2;
    s.multiLogicCount = 1;
    // A row is one logic, its columns Easy, Medium and Hard. DIFF -1 counts on Easy, -2 on Easy
    // and Medium, 2 on Medium and Hard, 3 on Hard.
    s.logicCounts[0] = {1, 1, 1};   // I_OFFICERR
    s.logicCounts[2] = {1, 0, 0};   // STORM1, DIFF -1
    s.logicCounts[1] = {0, 1, 1};   // TROOP, DIFF 2, then COMMANDO makes it multiple
    s.logicCounts[39] = {0, 0, 1};  // ITEM SHIELD, DIFF 3
    s.logicCounts[44] = {1, 1, 0};  // LIFE, DIFF -2
    s.logicCounts[52] = {1, 1, 1};  // CODE5
    s.keyCounts[0] = {1, 1, 1};
    // Here the difficulty is the first index, not the last as in logicCounts: the object is the
    // DIFF 2 TROOP, so Medium and Hard count it and Easy stays 0.
    s.multiLogicCounts[1][1] = 1;
    s.multiLogicCounts[2][1] = 1;
    // A generator's logic is kept apart from logicCounts: this one is on every difficulty, yet the
    // STORM1 row above stays {1, 0, 0}.
    for (std::size_t d = 0; d < 3; ++d) {
        s.generatorStats[GeneratorsStat][d][2] = 1;  // STORM1, DIFF 0
        s.generatorStats[MaxAliveStat][d][2] = 4;
        s.generatorStats[NumTerminateStat][d][2] = 10;
    }
    // The three lines after the loop give Hard the same values, so DIFF 1 counts on all three
    // difficulties.
    for (std::size_t d = 0; d < 2; ++d) {  // REMOTE, DIFF 1: Easy and Medium
        s.generatorStats[GeneratorsStat][d][6] = 1;
        s.generatorStats[MaxAliveStat][d][6] = 3;
        s.generatorStats[EternalStat][d][6] = 1;
    }
    s.generatorStats[GeneratorsStat][2][6] = 1;
    s.generatorStats[MaxAliveStat][2][6] = 3;
    s.generatorStats[EternalStat][2][6] = 1;

    s.infItemCount = 4;
    s.elevatorCounts[5] = 1;  // MOVE_FLOOR
    s.triggerCounts[2] = 1;   // SWITCH1
    s.triggerCounts[0] = 1;   // a trigger without class
    s.teleporterChuteCount = 1;
    s.infKeywordCounts[0] = 1;   // ADJOIN:
    s.infKeywordCounts[7] = 2;   // MESSAGE:
    s.infKeywordCounts[9] = 1;   // SOUND:
    s.infKeywordCounts[11] = 2;  // STOP:
    s.infKeywordCounts[12] = 1;  // SET_BITS on a MESSAGE: line
    return s;
}

TEST(WholeLevel, EveryStatistic) {
    const std::string lev = dataFile("WHOLE.LEV"), obj = dataFile("WHOLE.O"),
                      inf = dataFile("WHOLE.INF");
    ASSERT_FALSE(lev.empty() || obj.empty() || inf.empty());
    test::LevelFixture fixture({{"WHOLE.LEV", lev}, {"WHOLE.O", obj}, {"WHOLE.INF", inf}},
                               {"WHOLE"});
    LevelStats stats;
    NullProgress progress;
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress));

    // The size is that of the three members together, without the archive's own bytes, and follows
    // the data files when they are edited.
    const LevelStats want =
        expectedWhole(static_cast<std::int32_t>(lev.size() + obj.size() + inf.size()));
    // Comparing field by field makes a failure name its statistic. A new member of LevelStats
    // needs a line here and a value in expectedWhole, or it goes unchecked.
    EXPECT_EQ(stats.currentLevel, want.currentLevel);
    EXPECT_EQ(stats.levelSize, want.levelSize);
    EXPECT_EQ(stats.difficultySettings, want.difficultySettings);
    EXPECT_EQ(stats.editorText, want.editorText);
    EXPECT_EQ(stats.gentimeText, want.gentimeText);
    EXPECT_EQ(stats.authorText, want.authorText);
    EXPECT_EQ(stats.textureCount, want.textureCount);
    EXPECT_EQ(stats.sectorCount, want.sectorCount);
    EXPECT_EQ(stats.levelGeometry, want.levelGeometry);
    EXPECT_EQ(stats.sectorFlagCounts, want.sectorFlagCounts);
    EXPECT_EQ(stats.geometryCached, want.geometryCached);
    EXPECT_EQ(stats.objectCount, want.objectCount);
    EXPECT_EQ(stats.podCount, want.podCount);
    EXPECT_EQ(stats.frameCount, want.frameCount);
    EXPECT_EQ(stats.spriteCount, want.spriteCount);
    EXPECT_EQ(stats.soundCount, want.soundCount);
    EXPECT_EQ(stats.vueCount, want.vueCount);
    EXPECT_EQ(stats.generatorCount, want.generatorCount);
    EXPECT_EQ(stats.multiLogicCount, want.multiLogicCount);
    EXPECT_EQ(stats.logicCounts, want.logicCounts);
    EXPECT_EQ(stats.keyCounts, want.keyCounts);
    EXPECT_EQ(stats.generatorStats, want.generatorStats);
    EXPECT_EQ(stats.multiLogicCounts, want.multiLogicCounts);
    // expectedWhole leaves this field at its default, so the check shows that the scan alone does
    // not fill it.
    EXPECT_EQ(stats.multiLogicStartLines, want.multiLogicStartLines);
    EXPECT_EQ(stats.infItemCount, want.infItemCount);
    EXPECT_EQ(stats.elevatorCounts, want.elevatorCounts);
    EXPECT_EQ(stats.triggerCounts, want.triggerCounts);
    EXPECT_EQ(stats.teleporterChuteCount, want.teleporterChuteCount);
    EXPECT_EQ(stats.infKeywordCounts, want.infKeywordCounts);

    collectMultiLogicStartLines(stats, fixture.source());
    EXPECT_EQ(stats.multiLogicStartLines, std::vector<std::int32_t>{25});
}

}  // namespace
}  // namespace gob
