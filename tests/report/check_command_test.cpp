// gobreport check: the demo levels against golden files, the exit statuses, --with and
// --werror, the JSON document and the summary line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/check_ids.h"
#include "model/tiny_level.h"
#include "report/report_commands.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

TEST(CheckCommand, DemoLevelsMatchGoldenFiles) {
    const std::string demo = GOB_DEMO_ARCHIVE;
    const ReportRun all = runGobreport({"check", demo});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err, "2 errors, 19 warnings in 4 levels\n");
    expectGolden(all.out, "check_demo.txt");

    const ReportRun one = runGobreport({"check", "--json", demo, "outpost"});
    EXPECT_EQ(one.status, 1);
    expectGolden(one.out, "check_outpost.json");
}

// An archive of the tiny level, its files, and what a case adds or changes.
class CheckArchive : public ::testing::Test {
  protected:
    TempDir dir;
    TinyLevel level;

    std::string write(const std::string& name, std::vector<GobMemberSource> extra = {}) {
        std::vector<GobMemberSource> members = {
            {"TINY.LEV", level.lev}, {"TINY.O", level.obj}, {"TINY.INF", level.inf},
            {"JEDI.LVL", "LEVELS 1\nTiny Rooms, TINY\n"}};
        for (const char* file : {"WALL.BM", "FLOOR.BM", "TROOP.WAX", "KEY.FME", "LIFT.VOC", "TINY.PAL"})
            members.push_back({file, "x"});
        for (GobMemberSource& m : extra) members.push_back(std::move(m));
        return writeArchive(dir, members, name);
    }
};

TEST_F(CheckArchive, ExitStatusFollowsTheWorstFinding) {
    const std::string noMusic = write("MOD.GOB");  // TINY.GMD is missing: one warning
    const std::string base = writeArchive(dir, {{"tiny.gmd", "x"}}, "BASE.GOB");
    level.obj.replace(level.obj.find("DATA: 0 X: 15"), 7, "DATA: 5");
    const std::string broken = write("BROKEN.GOB", {{"tiny.gmd", "x"}});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string summary;  // standard error
    };
    const std::vector<Case> cases = {
        {{"check", noMusic}, 0, "0 errors, 1 warning in 1 level\n"},
        {{"check", "--werror", noMusic}, 1, "0 errors, 1 warning in 1 level\n"},
        {{"check", noMusic, "TINY", "--with", base}, 0, "0 errors, 0 warnings in 1 level\n"},
        {{"check", "--werror", noMusic, "1", "--with", base}, 0, "0 errors, 0 warnings in 1 level\n"},
        {{"check", broken}, 1, "1 error, 0 warnings in 1 level\n"},
        {{"check", broken, "NOSUCH"}, 1, "gobreport: no level NOSUCH (the archive has 1 levels)\n"},
        {{"check", noMusic, "--with", dir.file("NONE.GOB")}, 1, ""},
        {{"check", noMusic, "--bogus"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ReportRun run = runGobreport(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.summary.empty()) {
            EXPECT_EQ(run.err, c.summary);
        }
    }
}

TEST_F(CheckArchive, JsonListsEveryFindingWithItsFields) {
    level.inf.replace(level.inf.find("CLIENT: room_b"), 14, "CLIENT: room_z");
    const std::string path = write("MOD.GOB", {{"tiny.bm", "x"}, {"TINY.BM", "y"}, {"SPARE.LEV", "LEV 2.1\n"}});
    const ReportRun run = runGobreport({"check", "--json", path});
    EXPECT_EQ(run.status, 1);
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["errors"], 1 + 2);  // the place; SPARE has no NUMSECTORS, no TEXTURES
    EXPECT_EQ(doc["levels"], 2);
    std::vector<std::string> ids;
    for (const auto& f : doc["findings"]) ids.push_back(f["id"]);
    const auto has = [&](std::string_view id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has(check_id::InfPlace));
    EXPECT_TRUE(has(check_id::DuplicateMember));
    EXPECT_TRUE(has(check_id::UnlistedLevel));
    EXPECT_TRUE(has(check_id::Members));  // SPARE has no ".O" and no ".INF"
    const auto place = std::find_if(doc["findings"].begin(), doc["findings"].end(),
                                    [](const auto& f) { return f["id"] == "inf-place"; });
    EXPECT_EQ((*place)["member"], "TINY.INF");
    EXPECT_EQ((*place)["line"], lineOf(level.inf, "CLIENT:"));
    EXPECT_EQ((*place)["severity"], "error");
    EXPECT_EQ((*place)["level"], "TINY");
}

TEST_F(CheckArchive, LevelListNamingAMissingLevelIsAnError) {
    const std::string path = write("MOD.GOB", {});
    const std::string listed = writeArchive(
        dir, {{"TINY.LEV", level.lev}, {"JEDI.LVL", "LEVELS 2\nTiny, TINY\nGone, GONE, X\n"}}, "LIST.GOB");
    const ReportRun run = runGobreport({"check", listed});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("JEDI.LVL:3: error: the level list names level \"GONE\", but the archive has no GONE.LEV [members]"),
              std::string::npos)
        << run.out;
}

// A level whose model would pass the memory budget: one clear line and status 2, nothing on
// standard output; the same archive within a budget it fits is checked as usual.
TEST_F(CheckArchive, AModelPastItsBudgetStopsTheCheckWithStatusTwo) {
    std::string sectors = "LEV 2.1\nNUMSECTORS 1\n";
    for (int i = 0; i < 20000; ++i) sectors += "SECTOR " + std::to_string(i) + "\n";
    level.lev = sectors;
    const std::string path = write("HUGE.GOB");
    const auto check = [&](std::size_t budget) {
        std::ostringstream out, err;
        report::Output o{out, err, {}, false};
        report::CheckOptions options;
        options.modelBudget = budget;
        return std::tuple{report::runCheck(o, path, options), out.str(), err.str()};
    };
    const auto [status, out, err] = check(std::size_t{1} << 20);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "gobreport: TINY: the model of level \"TINY\" would take more than 1 MiB of memory, "
                   "far beyond any real level: its members are not read further\n");
    const auto [fits, fitsOut, fitsErr] = check(report::CheckOptions{}.modelBudget);
    EXPECT_EQ(fits, 1);  // the sectors' findings: count-mismatch, no walls
    EXPECT_NE(fitsOut.find("count-mismatch"), std::string::npos);
}

}  // namespace
}  // namespace gob::test
