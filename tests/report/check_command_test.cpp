// gobreport check: the demo levels against golden files, the exit statuses, --with and
// --werror, the JSON document and the summary line.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "base/text.h"
#include "model/check_ids.h"
#include "model/tiny_level.h"
#include "report/check_formats.h"
#include "report/report_commands.h"
#include "report/report_run.h"
#include "support/asset_fixtures.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// The whole output is compared with a stored text, so any change to the wording, order or place of
// a finding shows here. The status is 1 because of the 2 errors; the 19 warnings alone would leave
// it at 0.
TEST(CheckCommand, DemoLevelsMatchGoldenFiles) {
    const std::string demo = GOB_DEMO_ARCHIVE;
    const ReportRun all = runGobreport({"check", demo});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err, "2 errors, 19 warnings in 4 levels\n");
    expectGolden(all.out, "check_demo.txt");

    // Narrowed to one level, the run still ends with 1, so at least one of the demo's errors
    // concerns this level or the archive itself.
    const ReportRun one = runGobreport({"check", "--json", demo, "outpost"});
    EXPECT_EQ(one.status, 1);
    expectGolden(one.out, "check_outpost.json");
}

// Real assets for the files the tiny level names, each as the level uses it.
std::vector<std::pair<std::string, std::string>> tinyAssets() {
    // The names must stay those the tiny level's text uses: a file that it names and the archive
    // lacks is a finding of its own and would upset the exact counts the cases expect. The level's
    // music, TINY.GMD, is left out on purpose, and cases that want no warning add it themselves.
    return {{"WALL.BM", fixtureBm(64, 64)}, {"FLOOR.BM", fixtureBm(64, 64)},
            {"TROOP.WAX", fixtureWax()},    {"KEY.FME", fixtureFme()},
            {"LIFT.VOC", fixtureVoc()},     {"TINY.PAL", fixturePalette()}};
}

// An archive of the tiny level, its files, and what a case adds or changes.
class CheckArchive : public ::testing::Test {
  protected:
    TempDir dir;
    // The test framework builds a new fixture for each test, so a case may edit these texts freely
    // without touching the next one.
    TinyLevel level;

    // Packs the level texts as they are at the moment of the call, so an edit has to come before
    // the write that should carry it, and archives already written keep the older text. The level
    // list names TINY alone, which makes any further .LEV passed in extra an unlisted level. Extra
    // members go last and replace nothing: one with a name already present, or differing only in
    // letter case, becomes a second member.
    std::string write(const std::string& name, std::vector<GobMemberSource> extra = {}) {
        std::vector<GobMemberSource> members = {
            {"TINY.LEV", level.lev}, {"TINY.O", level.obj}, {"TINY.INF", level.inf},
            {"JEDI.LVL", "LEVELS 1\nTiny Rooms, TINY\n"}};
        for (auto& [file, bytes] : tinyAssets()) members.push_back({file, bytes});
        for (GobMemberSource& m : extra) members.push_back(std::move(m));
        return writeArchive(dir, members, name);
    }
};

TEST_F(CheckArchive, ExitStatusFollowsTheWorstFinding) {
    const std::string noMusic = write("MOD.GOB");  // TINY.GMD is missing: one warning
    // The lower-case name matters: the level asks for TINY.GMD, and the --with cases below drop
    // from 1 warning to 0 only if names are matched without regard to letter case.
    const std::string base = writeArchive(dir, {{"tiny.gmd", "x"}}, "BASE.GOB");
    // The edit comes after MOD.GOB is written, so that archive keeps the sound objects. Should the
    // tiny level lose this text, find gives npos and replace throws, so the test fails instead of
    // checking an unchanged level.
    level.obj.replace(level.obj.find("DATA: 0 X: 15"), 7, "DATA: 5");
    // With its own music file inside, this archive has the bad DATA as its only finding: 1 error,
    // 0 warnings.
    const std::string broken = write("BROKEN.GOB", {{"tiny.gmd", "x"}});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string summary;  // standard error
    };
    // The same single warning gives 0 plainly, 1 under --werror, and 0 again once the second
    // archive supplies the file. The level is asked for once by its name and once as 1. Status 2
    // is kept for runs where no check took place: an unknown level, an archive that cannot be
    // opened, an unknown option.
    const std::vector<Case> cases = {
        {{"check", noMusic}, 0, "0 errors, 1 warning in 1 level\n"},
        {{"check", "--werror", noMusic}, 1, "0 errors, 1 warning in 1 level\n"},
        {{"check", noMusic, "TINY", "--with", base}, 0, "0 errors, 0 warnings in 1 level\n"},
        {{"check", "--werror", noMusic, "1", "--with", base},
         0,
         "0 errors, 0 warnings in 1 level\n"},
        {{"check", broken}, 1, "1 error, 0 warnings in 1 level\n"},
        {{"check", broken, "NOSUCH"}, 2, "gobreport: no level NOSUCH (the archive has 1 levels)\n"},
        {{"check", noMusic, "--with", dir.file("NONE.GOB")}, 2, ""},
        {{"check", noMusic, "--bogus"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ReportRun run = runGobreport(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty summary means that the text is not compared, only the status; it does not mean
        // that standard error must be empty.
        if (!c.summary.empty()) {
            EXPECT_EQ(run.err, c.summary);
        }
    }
}

TEST_F(CheckArchive, JsonListsEveryFindingWithItsFields) {
    // Old and new text are both 14 characters and hold no line break, so no line of the member
    // moves. No sector is called room_z, which makes this one inf-place error.
    level.inf.replace(level.inf.find("CLIENT: room_b"), 14, "CLIENT: room_z");
    // tiny.bm and TINY.BM count as the same name and give the duplicate. SPARE.LEV holds a version
    // line and nothing more, so it lacks its fields, its companion members and its place in the
    // level list.
    const std::string path = write("MOD.GOB", {{"tiny.bm", "x"}, {"TINY.BM", "y"}, {"SPARE.LEV", "LEV 2.1\n"}});
    const ReportRun run = runGobreport({"check", "--json", path});
    EXPECT_EQ(run.status, 1);
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["errors"], 1 + 2);  // the place; SPARE has no NUMSECTORS, no TEXTURES
    // Two levels although the list names one: the .LEV members are what is counted.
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
    // The expected number is looked up in the edited text, so it follows if lines are added to the
    // tiny level above this one.
    EXPECT_EQ((*place)["line"], lineOf(level.inf, "CLIENT:"));
    EXPECT_EQ((*place)["severity"], "error");
    EXPECT_EQ((*place)["level"], "TINY");
}

// DEL is escaped like the other control bytes, so that no raw one reaches a terminal: in
// the JSON document and in the SARIF log alike.
TEST_F(CheckArchive, JsonEscapesDel) {
    // The junk goes on a line of its own in front of PARALLAX, which is put back, so the header
    // stays whole apart from the one unknown line.
    level.lev.replace(level.lev.find("PARALLAX"), 8, "JUNK\x7F\nPARALLAX");
    // The music file is added so that its warning does not appear: the checks below read finding 0
    // and need it to be the junk line.
    const std::string path = write("MOD.GOB", {{"TINY.GMD", "x"}});
    // The second argument runs the command as if standard output were a terminal.
    const ReportRun run = runGobreport({"check", "--json", path}, true);
    EXPECT_EQ(run.out.find('\x7F'), std::string::npos);
    // The doubled backslash looks for the six characters of the JSON escape as they stand in the
    // output. Parsing afterwards must give back the single byte 0x7F, which shows that the message
    // itself was not altered.
    EXPECT_NE(run.out.find("JUNK\\u007f"), std::string::npos) << run.out;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["findings"][0]["message"], "unknown line \"JUNK\x7F\" in the level header");

    const ReportRun sarif = runGobreport({"check", "--format", "sarif", path}, true);
    EXPECT_EQ(sarif.out.find('\x7F'), std::string::npos);
    const auto log = nlohmann::json::parse(sarif.out);
    EXPECT_EQ(log["runs"][0]["results"][0]["message"]["text"],
              "unknown line \"JUNK\x7F\" in the level header");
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

// SPARE.LEV alone: no .O, no .INF, no TEXTURES line, and not in the level list.
TEST_F(CheckArchive, WholeMemberFindingsCarryNoLine) {
    const std::string path = write("MOD.GOB", {{"SPARE.LEV", ""}});
    const ReportRun text = runGobreport({"check", path, "SPARE"});
    for (const char* line : {"SPARE.LEV: warning: level \"SPARE\" has no SPARE.O member [members]",
                             "SPARE.LEV: error: the level has no TEXTURES line [missing-field]",
                             "SPARE.LEV: warning: level \"SPARE\" is not in the level list "
                             "JEDI.LVL [unlisted-level]"}) {
        // With no line to give, the text goes from the member's name straight to the severity. The
        // added line break makes sure that nothing follows the id in brackets.
        EXPECT_NE(text.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                              << text.out;
    }
    const auto doc = nlohmann::json::parse(runGobreport({"check", "--json", path, "SPARE"}).out);
    // JSON keeps the field in every finding and writes 0 for no line, so a reader need not test
    // whether it is there.
    for (const auto& f : doc["findings"]) EXPECT_EQ(f["line"], 0) << f;
}

// Named levels get the archive's findings about them, and those about the archive itself.
TEST_F(CheckArchive, NamedLevelsGetTheArchiveFindingsThatConcernThem) {
    const std::string path =
        write("MOD.GOB", {{"tiny.bm", "x"}, {"TINY.BM", "y"}, {"SPARE.LEV", "LEV 2.1\n"}});
    // SPARE's missing list entry is no concern of TINY and is left out, while the doubled member
    // belongs to the archive and stays, whichever level is named.
    const std::string tiny = runGobreport({"check", path, "TINY"}).out;
    EXPECT_EQ(tiny.find("[unlisted-level]"), std::string::npos) << tiny;
    EXPECT_NE(tiny.find("[duplicate-member]"), std::string::npos) << tiny;
    EXPECT_NE(runGobreport({"check", path, "SPARE"}).out.find("[unlisted-level]"),
              std::string::npos);
}

// The findings are the same in every format: the same ids, levels and lines, in order.
TEST_F(CheckArchive, SarifLogHoldsRulesAndOneResultPerFinding) {
    level.inf.replace(level.inf.find("CLIENT: room_b"), 14, "CLIENT: room_z");
    const std::string path = write("MOD.GOB", {{"SPARE.LEV", "LEV 2.1\n"}});
    // The JSON run of the same archive serves as the reference, so the two formats are held to
    // each other and not to a fixed list of findings.
    const auto json = nlohmann::json::parse(runGobreport({"check", "--json", path}).out);
    const ReportRun run = runGobreport({"check", "--format", "sarif", path});
    EXPECT_EQ(run.status, 1);
    const auto log = nlohmann::json::parse(run.out);
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const auto& driver = log["runs"][0]["tool"]["driver"];
    EXPECT_EQ(driver["name"], "gobreport");
    // The log carries a rule for every check id, found or not, and in the order of check_id::All.
    // The ruleIndex of each result points into this array, so a reordering on one side alone would
    // give findings the wrong rule.
    ASSERT_EQ(driver["rules"].size(), check_id::All.size());
    for (std::size_t i = 0; i < check_id::All.size(); ++i) {
        const auto& rule = driver["rules"][i];
        EXPECT_EQ(rule["id"], check_id::All[i]);
        EXPECT_TRUE(rule["defaultConfiguration"]["level"] == "error" ||
                    rule["defaultConfiguration"]["level"] == "warning");
        EXPECT_FALSE(rule["help"]["text"].get<std::string>().empty());
    }
    const auto& results = log["runs"][0]["results"];
    ASSERT_EQ(results.size(), json["findings"].size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        const auto& f = json["findings"][i];
        EXPECT_EQ(r["ruleId"], f["id"]);
        EXPECT_EQ(driver["rules"][r["ruleIndex"].get<std::size_t>()]["id"], f["id"]);
        EXPECT_EQ(r["level"], f["severity"]);
        EXPECT_EQ(r["message"]["text"], f["message"]);
        const auto& where = r["locations"][0]["physicalLocation"];
        EXPECT_EQ(where["artifactLocation"]["uri"], f["member"]);
        EXPECT_FALSE(where["artifactLocation"].contains("uriBaseId"));
        // SARIF counts lines from 1, so the JSON's 0 must become a missing region and never a
        // startLine of 0.
        if (f["line"] == 0) {
            EXPECT_FALSE(where.contains("region")) << r;
        } else {
            EXPECT_EQ(where["region"]["startLine"], f["line"]);
        }
        // The place in the level: the same as the JSON's, absent where it has none.
        for (const char* place : {"sector", "wall", "object"}) {
            // Reading a key from a constant JSON value requires that the key exists, so each
            // finding must carry all three places, null where it has none. The SARIF side leaves
            // them out instead, hence the contains tests before any read.
            if (f[place].is_null())
                EXPECT_FALSE(r.contains("properties") && r["properties"].contains(place)) << r;
            else
                EXPECT_EQ(r["properties"][place], f[place]) << r;
        }
    }
}

TEST(CheckFormats, PathsAndWorkflowValuesAreEscapedAsTheirReadersExpect) {
    // The slash stays, as it separates folders, while a space, # and % would be misread in a URI.
    // Bytes outside ASCII are encoded one by one, so a two-byte letter becomes two escapes.
    EXPECT_EQ(report::percentEncoded("mod dir/A#1%.LEV"), "mod%20dir/A%231%25.LEV");
    EXPECT_EQ(report::percentEncoded("\xC3\xA9t\xC3\xA9.o"), "%C3%A9t%C3%A9.o");
    // In the message part only the percent sign and line breaks are escaped. In a property value,
    // asked for with true, the colon and comma are escaped as well, because they end a property
    // there.
    EXPECT_EQ(report::workflowEscaped("50%: a,b\r\n", false), "50%25: a,b%0D%0A");
    EXPECT_EQ(report::workflowEscaped("a:b,c%", true), "a%3Ab%2Cc%25");
}

// Each line as a runner parses a workflow command; --prefix puts the folder before every
// member, with the loose file's real letter case where it is on disk.
TEST_F(CheckArchive, GithubLinesParseAsWorkflowCommands) {
    level.inf.replace(level.inf.find("CLIENT: room_b"), 14, "CLIENT: room_z");
    const std::string path = write("MOD.GOB", {{"tiny.bm", "x"}, {"TINY.BM", "y"}});
    std::filesystem::create_directories(dir.file("mod"));
    // The loose file is Tiny.inf while the archive says TINY.INF, so the expected path can only
    // come from looking in the folder.
    dir.write("mod/Tiny.inf", "");
    const std::string prefix = dir.file("mod") + "/";
    const ReportRun run = runGobreport({"check", "--format", "github", "--prefix", prefix, path});
    EXPECT_EQ(run.status, 1);
    // Groups: 1 severity, 2 file, 3 the optional line part, 4 its number, 5 the check id as title,
    // 6 the message. Group 3 is optional because findings on a whole member or archive carry no
    // line.
    const std::regex command(
        R"(^::(error|warning) file=([^,:]+)(,line=([0-9]+))?,title=([a-z-]+)::(.+)$)");
    std::istringstream lines(run.out);
    std::size_t count = 0;
    bool sawInf = false, sawArchive = false;
    for (std::string line; std::getline(lines, line); ++count) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, command)) << line;
        if (m[5] == "inf-place") {
            sawInf = true;
            EXPECT_EQ(m[1], "error");
            EXPECT_EQ(m[2], prefix + "Tiny.inf");
            EXPECT_EQ(m[4], std::to_string(lineOf(level.inf, "CLIENT:")));
        }
        if (m[5] == "duplicate-member") {
            sawArchive = true;
            EXPECT_EQ(m[2], "MOD.GOB");  // the archive is no file of the folder
            EXPECT_FALSE(m[3].matched);
        }
    }
    // Without these flags the loop would pass even if neither finding had been printed.
    EXPECT_TRUE(sawInf && sawArchive) << run.out;
    const auto json = nlohmann::json::parse(runGobreport({"check", "--json", path}).out);
    // One line for each finding: none is dropped, and no message breaks over two lines.
    EXPECT_EQ(count, json["findings"].size());

    // A folder typed in another letter case is written as it is on disk too.
    const std::string shouted = runGobreport({"check", "--prefix", toUpper(prefix), path}).out;
    // The leading line break ties the path to the start of a line, which also means that the
    // finding must not be the first line of the output.
    EXPECT_NE(shouted.find("\n" + prefix + "Tiny.inf:"), std::string::npos) << shouted;

    const auto sarif = nlohmann::json::parse(
        runGobreport({"check", "--format", "sarif", "--prefix", "mod/", path}).out);
    // Only the first result is read, so it has to be about a member: the archive itself gets no
    // folder in front.
    const auto& location =
        sarif["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
    EXPECT_EQ(location["uriBaseId"], "%SRCROOT%");
    EXPECT_EQ(location["uri"].get<std::string>().rfind("mod/", 0), 0u);
}

// A level whose model would pass the memory budget: one clear line and status 2, nothing on
// standard output; the same archive within a budget it fits is checked as usual.
TEST_F(CheckArchive, AModelPastItsBudgetStopsTheCheckWithStatusTwo) {
    std::string sectors = "LEV 2.1\nNUMSECTORS 1\n";
    // 20000 sectors within 1 MiB leaves about 52 bytes for each, less than a sector takes in the
    // model. The header's count of 1 gives the count-mismatch that the second run looks for.
    for (int i = 0; i < 20000; ++i) sectors += "SECTOR " + std::to_string(i) + "\n";
    level.lev = sectors;
    const std::string path = write("HUGE.GOB");
    const auto check = [&](std::size_t budget) {
        std::ostringstream out, err;
        report::Output o{out, err, {}, false};
        report::CheckOptions options;
        options.modelBudget = budget;
        // The braces matter: they evaluate from left to right, so the check has run before the two
        // streams are read. With parentheses the order would be open and the texts could come back
        // empty.
        return std::tuple{report::runCheck(o, path, options), out.str(), err.str()};
    };
    const auto [status, out, err] = check(std::size_t{1} << 20);
    EXPECT_EQ(status, 2);
    // Findings made before the stop must not leak out, or a script could take a partial report for
    // a full one.
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "gobreport: TINY: the model of level \"TINY\" would take more than 1 MiB of memory, "
                   "far beyond any real level: its members are not read further\n");
    const auto [fits, fitsOut, fitsErr] = check(report::CheckOptions{}.modelBudget);
    EXPECT_EQ(fits, 1);  // the sectors' findings: count-mismatch, no walls
    EXPECT_NE(fitsOut.find("count-mismatch"), std::string::npos);
}

}  // namespace
}  // namespace gob::test
