/*
 * Tests the scan of a whole level: the level, object and INF passes run over an archive on disk
 * and fill one LevelStats. chooseLevel turns a menu place into a level, scans when that level is
 * not the current one and keeps a read failure in the statistics; scanLevel runs the passes
 * directly and returns the failure. Geometry is cached between scans while the other tables start
 * afresh, so many tests scan the same statistics object more than once. Different thread settings
 * must give equal statistics and the same progress text.
 */
#include "level/scan_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level_writer.h"
#include "scan_test_support.h"

namespace gob {
namespace {

// The heading and the move home come from chooseLevel; scanLevel on its own writes just the three
// lines for the passes.
constexpr std::string_view ScanProgress =
    "^** Checking Level Data **|Checking Level File ..Done|Checking Object File ..Done|"
    "Checking INF File ..Done|";

// ALPHA's two WALLS lines make its sum, 7, differ from its largest value, 4. BETA has no INF
// member, which shows that a table is reset even when there is nothing to read into it.
std::vector<GobMemberSource> twoLevels() {
    return {
        {"ALPHA.LEV", "# AUTHOR: Ann\nNUMSECTORS 2\nWALLS 4\nVERTICES 4\nFLAGS 1 0 0\nWALLS 3\n"},
        {"ALPHA.O", "DIFF: 1\nSEQ\nLOGIC: STORM1\nLOGIC: TROOP\nSEQEND\n"},
        {"ALPHA.INF", "ITEMS 3\nCLASS: ELEVATOR DOOR\n"},
        {"BETA.LEV", "NUMSECTORS 1\nWALLS 9\n"},
        {"BETA.O", "DIFF: 1\nSEQ\nLOGIC: COMMANDO\nLOGIC: STORM1\nSEQEND\n"},
    };
}

TEST(ScanDriver, ScansOnlyWhenTheLevelChanges) {
    // The order {2, 1} puts BETA at menu place 1 and ALPHA at place 2, so a mix-up of place and
    // level number would show.
    test::LevelFixture fixture(twoLevels(), {"ALPHA", "BETA"}, {2, 1});
    LevelStats stats;
    test::RecordingProgress progress;

    EXPECT_TRUE(chooseLevel(stats, fixture.source(), 2, false, progress));  // place 2: ALPHA
    EXPECT_EQ(progress.text, ScanProgress);
    // The level's number in the catalogue is kept, not the menu place 2 that was asked for.
    EXPECT_EQ(stats.currentLevel, 1);
    EXPECT_EQ(stats.authorText, "Ann");
    // The walls are 4 + 3 = 7. The closing 9 and -9 are the values that a fast scan leaves as
    // well, as no line of ALPHA changes them.
    EXPECT_EQ(stats.geometry(), (LevelGeometry{4, 7, 4, 9, -9}));
    EXPECT_EQ(stats.sectorFlags()[0], 1);
    EXPECT_EQ(stats.multiLogicCounts[0][2], 1);
    EXPECT_EQ(stats.elevatorCounts[18], 1);

    progress.text.clear();
    // The current level is not scanned again, even when the fast form is asked for, and no
    // progress is written.
    EXPECT_FALSE(chooseLevel(stats, fixture.source(), 2, true, progress));
    EXPECT_EQ(progress.text, "");

    EXPECT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress));  // BETA
    EXPECT_EQ(stats.currentLevel, 2);
    EXPECT_EQ(stats.authorText, "");
    EXPECT_EQ(stats.geometry().walls, 9);
    // The per-scan tables start afresh: BETA's multiple-logic object is COMMANDO's only.
    EXPECT_EQ(stats.multiLogicCounts[0][2], 0);
    EXPECT_EQ(stats.multiLogicCounts[0][3], 1);
    EXPECT_EQ(stats.elevatorCounts[18], 0);
    EXPECT_EQ(stats.infItemCount, 0);

    // Back to ALPHA: scanned again, its geometry row comes from the cache unchanged.
    progress.text.clear();
    EXPECT_TRUE(chooseLevel(stats, fixture.source(), 2, false, progress));
    EXPECT_EQ(progress.text, ScanProgress);
    EXPECT_EQ(stats.authorText, "Ann");
    EXPECT_EQ(stats.sectorCount, 2);
    EXPECT_EQ(stats.geometry(), (LevelGeometry{4, 7, 4, 9, -9}));
    EXPECT_EQ(stats.sectorFlags()[0], 1);
    EXPECT_EQ(stats.infItemCount, 3);

    // Places 0 and 3 lie outside the menu of two levels and are refused without a scan.
    EXPECT_FALSE(chooseLevel(stats, fixture.source(), 0, false, progress));
    EXPECT_FALSE(chooseLevel(stats, fixture.source(), 3, false, progress));
}

// The passes on three threads (or chosen by size) leave what they leave one after the other,
// with the progress texts in the same order, also for a fast scan and a rescan with the
// geometry cached.
TEST(ScanDriver, ThreeThreadsScanAsOne) {
    test::LevelFixture fixture(twoLevels(), {"ALPHA", "BETA"});
    for (const bool fast : {false, true}) {
        // These live through both rounds, so the second round finds the geometry cached by the
        // first.
        LevelStats one, three, bySize, parts;
        test::RecordingProgress oneProgress, threeProgress, bySizeProgress, partsProgress;
        for (int round = 0; round < 2; ++round) {
            // scanLevel returns an optional error text, so false means success here, unlike
            // chooseLevel, where true means that a scan was run.
            EXPECT_FALSE(scanLevel(one, fixture.source(), 1, fast, oneProgress, PassThreads::One));
            EXPECT_FALSE(
                scanLevel(three, fixture.source(), 1, fast, threeProgress, PassThreads::Three));
            EXPECT_FALSE(scanLevel(bySize, fixture.source(), 1, fast, bySizeProgress));
            EXPECT_FALSE(
                scanLevel(parts, fixture.source(), 1, fast, partsProgress, PassThreads::Parts));
            EXPECT_TRUE(one == three) << fast << round;
            EXPECT_TRUE(one == bySize) << fast << round;
            EXPECT_TRUE(one == parts) << fast << round;
        }
        // The recorders are not cleared between rounds, so each text holds the three lines twice.
        EXPECT_EQ(threeProgress.text, oneProgress.text);
        EXPECT_EQ(bySizeProgress.text, oneProgress.text);
        EXPECT_EQ(partsProgress.text, oneProgress.text);
        EXPECT_EQ(oneProgress.text,
                  "Checking Level File ..Done|Checking Object File ..Done|Checking INF File ..Done|"
                  "Checking Level File ..Done|Checking Object File ..Done|Checking INF File ..Done|");
    }
}

// Generated levels, their members cut into parts (some of them lines longer than a read,
// or than the regions hand out), leave what one pass over each member leaves.
TEST(ScanDriver, GeneratedLevelsScanInPartsAsOne) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        test::LevelWriter writer(seed, seed % 4 == 0);
        const std::string lev = writer.member(), objects = writer.member(), inf = writer.member();
        test::LevelFixture fixture({{"GEN.LEV", lev}, {"GEN.O", objects}, {"GEN.INF", inf}},
                                   {"GEN"});
        LevelStats one, parts;
        NullProgress progress;
        EXPECT_FALSE(scanLevel(one, fixture.source(), 1, false, progress, PassThreads::One));
        EXPECT_FALSE(scanLevel(parts, fixture.source(), 1, false, progress, PassThreads::Parts));
        EXPECT_TRUE(one == parts) << "seed " << seed;
    }
}

TEST(ScanDriver, FastFormReadsTheHeaderOnly) {
    test::LevelFixture fixture(twoLevels(), {"ALPHA", "BETA"});
    LevelStats stats;
    NullProgress progress;
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, true, progress));
    EXPECT_EQ(stats.sectorCount, 2);
    EXPECT_EQ(stats.authorText, "Ann");
    // The counts come from lines below the header, which the fast form does not reach, so they
    // stay at zero.
    EXPECT_EQ(stats.geometry(), (LevelGeometry{0, 0, 0, 9, -9}));
    EXPECT_EQ(stats.sectorFlags()[0], 0);
    EXPECT_EQ(stats.logicCounts[2][0], 1) << "the other passes run in full";

    // Choosing it again, without F, keeps the fast statistics; after another level they go.
    EXPECT_FALSE(chooseLevel(stats, fixture.source(), 1, false, progress));
    EXPECT_EQ(stats.geometry().walls, 0);
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 2, false, progress));
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress));
    // The full values show that the zeros of the fast scan were not cached as this level's
    // geometry.
    EXPECT_EQ(stats.geometry(), (LevelGeometry{4, 7, 4, 9, -9}));
}

TEST(ScanDriver, LevelSizeAndMissingMembers) {
    const auto members = twoLevels();
    // The lower-case "beta" must still find the members named BETA.
    test::LevelFixture fixture(members, {"ALPHA", "beta"});
    LevelStats stats;
    NullProgress progress;
    ASSERT_TRUE(chooseLevel(stats, fixture.source(), 2, false, progress));
    // Entries 3 and 4 are BETA.LEV and BETA.O; the absent INF member adds nothing and is no error.
    EXPECT_EQ(stats.levelSize,
              static_cast<std::int32_t>(members[3].bytes.size() + members[4].bytes.size()));
    EXPECT_EQ(stats.infItemCount, 0);
    EXPECT_EQ(stats.difficultySettings, "NO");
}

TEST(ScanDriver, DifficultySettings) {
    struct Case {
        std::vector<std::pair<std::size_t, std::array<std::int32_t, 3>>> counts;
        std::string_view expected;
    };
    constexpr std::size_t Life = 44, Storm1 = 2;
    // For an enemy, medium is named when it differs from easy, and hard when it matches neither:
    // {1, 2, 2} is Easy-Med, {1, 2, 3} names all three. For Life, one fewer on hard, as in {2, 2,
    // 1}, still gives NO. In the last case the gap between the counts does not fit in 32 bits, so
    // a plain subtraction would overflow.
    const std::vector<Case> cases = {
        {{{Storm1, {3, 3, 3}}}, "NO"},
        {{{Storm1, {2, 3, 2}}}, "Easy-Med"},
        {{{Storm1, {3, 3, 1}}}, "Easy-Hard"},
        {{{Storm1, {1, 2, 3}}}, "Easy-Med-Hard"},
        {{{Storm1, {1, 2, 2}}}, "Easy-Med"},
        {{{Life, {2, 2, 1}}}, "NO"},
        {{{Life, {1, 2, 1}}}, "Easy-Med-Hard"},
        {{{Life, {3, 3, 0}}}, "Easy-Hard"},
        {{{Life, {2147483647, 2147483647, -2147483647 - 1}}}, "Easy-Hard"},
    };
    for (const Case& c : cases) {
        LevelStats stats;
        for (const auto& [logic, triple] : c.counts) stats.logicCounts[logic] = triple;
        EXPECT_EQ(difficultySettingsOf(stats), c.expected) << c.expected;
    }
}

TEST(ScanDriver, DifficultyLabels) {
    // A code outside -3 to 3 keeps the label passed in. The object scanner differs here: it counts
    // -4 like -2 and 7 like 3.
    const std::vector<std::pair<std::int32_t, std::string_view>> cases = {
        {-1, "Easy"},
        {-2, "Easy-Medium"},
        {-3, "Easy-Medium-Hard"},
        {0, "Easy-Medium-Hard"},
        {1, "Easy-Medium-Hard"},
        {2, "Medium-Hard"},
        {3, "Hard"},
        {5, "previous"},
        {-4, "previous"},
    };
    for (const auto& [code, label] : cases)
        EXPECT_EQ(difficultyLabel(code, "previous"), label) << code;
}

// The archive cut short under the running program, inside each member in turn: the scan
// says so with the reader's line, keeps nothing of the failed read, and a later scan of the
// whole file again counts everything.
TEST(ScanDriver, AMemberCutShortIsReportedAndNothingOfItIsKept) {
    const auto members = twoLevels();
    for (const char* cut : {"ALPHA.LEV", "ALPHA.O", "ALPHA.INF"}) {
        test::LevelFixture fixture(members, {"ALPHA", "BETA"});
        const std::string path(fixture.source().archivePath);
        const MemberEntry& member = fixture.archive().row(findMember(fixture.archive(), cut));
        // Only two bytes of the member remain, while the directory in memory, read from the whole
        // file, still gives its full size. The read therefore runs past the end of the file.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(member.offset + 2));
        LevelStats stats;
        test::RecordingProgress progress;

        // True means that a scan was run, not that it succeeded; the failure is in readError.
        EXPECT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress)) << cut;
        EXPECT_EQ(progress.text, ScanProgress) << cut;
        ASSERT_TRUE(stats.readError.has_value()) << cut;
        EXPECT_NE(stats.readError->find("past the end"), std::string::npos) << *stats.readError;
        // Level 0 marks that nothing valid is loaded. If the number stayed at 1, the next choice
        // of this level would be taken as already scanned and skipped.
        EXPECT_EQ(stats.currentLevel, 0) << cut;
        EXPECT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress)) << "scanned again";
        LevelStats parts;
        const std::optional<std::string> failure =
            scanLevel(parts, fixture.source(), 1, false, progress, PassThreads::Parts);
        // A failure on the threads that read parts must give the same text as the ordinary scan.
        EXPECT_EQ(failure, stats.readError) << cut << ", in parts";

        fixture.rewrite(members);
        ASSERT_TRUE(chooseLevel(stats, fixture.source(), 1, false, progress)) << cut;
        EXPECT_FALSE(stats.readError.has_value()) << cut;
        EXPECT_EQ(stats.currentLevel, 1);
        // Full sums after the file is restored show that no geometry from the broken read stayed
        // in the cache.
        EXPECT_EQ(stats.geometry(), (LevelGeometry{4, 7, 4, 9, -9})) << cut;
        EXPECT_EQ(stats.multiLogicCounts[0][2], 1) << cut;
        EXPECT_EQ(stats.infItemCount, 3) << cut;
    }
}

}  // namespace
}  // namespace gob
