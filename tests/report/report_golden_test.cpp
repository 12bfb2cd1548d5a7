// gobreport on the demo archive: the text and JSON answers against golden files, and the
// level JSON read back against the statistics the library computes for the same level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "level/scan_driver.h"
#include "report/report_run.h"
#include "report/report_text.h"

namespace gob::test {
namespace {

// The args go to runGobreport as they stand. The file is the golden file to compare with and also
// the label that SCOPED_TRACE puts on a failure.
struct GoldenCase {
    std::vector<std::string> args;
    std::string file;
};

TEST(ReportGolden, DemoArchiveAnswersMatchGoldenFiles) {
    const std::string demo = GOB_DEMO_ARCHIVE;
    // The options stand before, between and after the archive and the level, and a level is asked
    // for both by name and by number. A change to argument parsing that accepts one order alone
    // fails here.
    const std::vector<GoldenCase> cases = {
        {{"summary", demo}, "summary.txt"},
        {{"summary", "--json", demo}, "summary.json"},
        {{"list", demo}, "list.txt"},
        {{"list", "--json", demo}, "list.json"},
        {{"level", demo, "outpost"}, "level_outpost.txt"},
        {{"level", demo, "outpost", "--json"}, "level_outpost.json"},
        {{"level", demo, "2", "--fast"}, "level_2_fast.txt"},
        {{"grep", demo, "logic: storm"}, "grep_storm.txt"},
        {{"grep", "--count", "--json", demo, "TEXT:", "OUTPOST.INF", "#19"}, "grep_count.json"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.file);
        const ReportRun run = runGobreport(c.args);
        EXPECT_EQ(run.status, 0);
        // Standard error has to be empty too: a warning fails the case even when the answer itself
        // still matches its golden file.
        EXPECT_EQ(run.err, "");
        expectGolden(run.out, c.file);
    }
}

using Json = nlohmann::json;

template <class Array>
Json asJson(const Array& a) {
    // Parentheses on purpose: a braced Json{a} can pick the initializer-list constructor and wrap
    // the array in a second one, so that equal figures would no longer compare equal.
    return Json(a);
}

// A figure of the geometry body: null after a fast scan, which does not count it.
Json geometryFigure(bool fast, const Json& value) {
    // Null is not the same as 0 here: a fast document that printed 0 for the walls would fail.
    // Both branches are Json, so one expression can yield either.
    return fast ? Json(nullptr) : value;
}

// Every field of the level document, against a scan of the same level by the library.
void expectLevelDocument(const Json& doc, const LevelStats& s, const LevelCatalogue& c, bool fast) {
    // The geometry is read in both modes, but after a fast scan geometryFigure drops each value
    // taken from it.
    const LevelGeometry& g = s.geometry();
    EXPECT_EQ(doc["name"], c.name(s.currentLevel));
    EXPECT_EQ(doc["title"], c.title(s.currentLevel));
    EXPECT_EQ(doc["levelSize"], s.levelSize);
    EXPECT_EQ(doc["textures"], s.textureCount);
    EXPECT_EQ(doc["sectors"], s.sectorCount);
    EXPECT_EQ(doc["vertices"], geometryFigure(fast, g.vertices));
    EXPECT_EQ(doc["walls"], geometryFigure(fast, g.walls));
    EXPECT_EQ(doc["layers"]["min"], geometryFigure(fast, g.minLayer));
    EXPECT_EQ(doc["layers"]["max"], geometryFigure(fast, g.maxLayer));
    EXPECT_EQ(doc["maxWallsPerSector"], geometryFigure(fast, g.maxWallsPerSector));
    // A ratio travels as a whole number of hundredths, which compares exactly where a
    // floating-point figure might not: 1600 walls in 4 sectors are 40000 hundredths, shown as 400.
    EXPECT_EQ(doc["wallsPerSector"]["hundredths"],
              geometryFigure(fast, ratioHundredths(g.walls, s.sectorCount)));
    EXPECT_EQ(doc["wallsPerSector"]["text"],
              geometryFigure(
                  fast, std::string(report::trimmedNumber(ratioText(g.walls, s.sectorCount)))));
    // Objects and INF items are expected after a fast scan as well, so these ratios do not go
    // through geometryFigure.
    EXPECT_EQ(doc["objectsPerSector"]["hundredths"], ratioHundredths(s.objectCount, s.sectorCount));
    EXPECT_EQ(doc["infItemsPerSector"]["hundredths"],
              ratioHundredths(s.infItemCount, s.sectorCount));
    // Here the blanks are put back instead of trimmed off: the library's text must be the
    // document's text with exactly one blank on each side. This checks the padding without relying
    // on trimmedNumber.
    EXPECT_EQ(" " + doc["objectsPerSector"]["text"].get<std::string>() + " ",
              ratioText(s.objectCount, s.sectorCount));
    EXPECT_EQ(doc["objects"], s.objectCount);
    EXPECT_EQ(doc["pods"], s.podCount);
    EXPECT_EQ(doc["frames"], s.frameCount);
    EXPECT_EQ(doc["sprites"], s.spriteCount);
    EXPECT_EQ(doc["sounds"], s.soundCount);
    EXPECT_EQ(doc["generators"], s.generatorCount);
    EXPECT_EQ(doc["multiLogicObjects"], s.multiLogicCount);
    EXPECT_EQ(doc["vues"], s.vueCount);
    EXPECT_EQ(doc["infItems"], s.infItemCount);
    EXPECT_EQ(doc["difficultySettings"], s.difficultySettings);
    EXPECT_EQ(doc["teleporterChutes"], s.teleporterChuteCount);

    // The size is asserted before the loop because indexing a const Json array past its end is
    // undefined. A failed ASSERT leaves this helper and not the test that called it, so the caller
    // goes on with the next level.
    ASSERT_EQ(doc["logics"].size(), static_cast<std::size_t>(LogicCount));
    for (std::size_t i = 0; i < static_cast<std::size_t>(LogicCount); ++i) {
        EXPECT_EQ(doc["logics"][i]["logic"], LogicNames[i]);
        EXPECT_EQ(doc["logics"][i]["counts"], asJson(s.logicCounts[i]));
    }
    // Row 0 of keyCounts belongs to red and row 3 to other; each row is compared as a whole array.
    EXPECT_EQ(doc["keysByOfficer"]["red"], asJson(s.keyCounts[0]));
    EXPECT_EQ(doc["keysByOfficer"]["other"], asJson(s.keyCounts[3]));
    // The order has to follow the first index of generatorStats, since the same number picks the
    // name in the document and the row in the library: stat 2 is numTerminate on both sides.
    constexpr std::array<const char*, 4> statNames = {"generators", "maxAlive", "numTerminate",
                                                      "eternal"};
    for (std::size_t i = 0; i < static_cast<std::size_t>(EnemyLogicCount); ++i) {
        for (std::size_t stat = 0; stat < statNames.size(); ++stat) {
            for (std::size_t d = 0; d < static_cast<std::size_t>(DifficultyCount); ++d) {
                // The two sides nest differently: the document goes by logic, statistic and
                // difficulty, the library by statistic, difficulty and logic. With i = 1, stat = 2
                // and d = 0, generatorStats[1]["numTerminate"][0] is compared with
                // s.generatorStats[2][0][1].
                EXPECT_EQ(doc["generatorStats"][i][statNames[stat]][d],
                          s.generatorStats[stat][d][i]);
            }
        }
        for (std::size_t d = 0; d < static_cast<std::size_t>(DifficultyCount); ++d)
            EXPECT_EQ(doc["multiLogics"][i]["counts"][d], s.multiLogicCounts[d][i]);
    }
    // Sector flags come from the geometry body and are null after a fast scan, while the
    // elevators, triggers and INF keywords below are counted in both modes. All four lists keep
    // the order of the library's tables, so a position is enough to pair the entries.
    for (std::size_t f = 0; f < SectorFlagNames.size(); ++f)
        EXPECT_EQ(doc["sectorFlags"][f]["sectors"], geometryFigure(fast, s.sectorFlags()[f]));
    for (std::size_t e = 0; e < ElevatorClasses.size(); ++e)
        EXPECT_EQ(doc["elevators"][e]["count"], s.elevatorCounts[e]);
    for (std::size_t t = 0; t < TriggerClasses.size(); ++t)
        EXPECT_EQ(doc["triggers"][t]["count"], s.triggerCounts[t]);
    for (std::size_t k = 0; k < InfKeywords.size(); ++k)
        EXPECT_EQ(doc["infKeywords"][k]["count"], s.infKeywordCounts[k]);
}

TEST(ReportGolden, LevelJsonHoldsTheLibrarysStatisticsForEveryLevel) {
    const std::string demo = GOB_DEMO_ARCHIVE;
    for (const bool fast : {false, true}) {
        Result<Session> session = openArchive(ArchiveName{demo, "DEMO.GOB"});
        ASSERT_TRUE(session);
        // Places count from 1, as they do on the command line.
        for (std::int32_t place = 1; place <= session->catalogue.levelCount(); ++place) {
            SCOPED_TRACE("place " + std::to_string(place) + (fast ? " fast" : ""));
            // Fresh statistics for each level keep the counts of the one before out of the
            // comparison.
            LevelStats stats;
            NullProgress quiet;
            chooseLevel(stats,
                        LevelSource{session->archivePath, session->archive, session->catalogue},
                        place, fast, quiet);
            std::vector<std::string> args = {"level", "--json", demo, std::to_string(place)};
            if (fast) args.push_back("--fast");
            const ReportRun run = runGobreport(args);
            // Asserted before parsing, because Json::parse throws on text that is not JSON; this
            // way a failed run shows its own message.
            ASSERT_EQ(run.status, 0) << run.err;
            const Json doc = Json::parse(run.out);
            EXPECT_EQ(doc["place"], place);
            EXPECT_EQ(doc["fast"], fast);
            expectLevelDocument(doc, stats, session->catalogue, fast);
        }
    }
}

}  // namespace
}  // namespace gob::test
