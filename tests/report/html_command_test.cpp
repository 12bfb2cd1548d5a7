/*
 * Runs gobreport's html command on small archives in temporary folders and inspects the folder it
 * leaves: which files exist, how the archive's text is escaped, and how lines are split over
 * pages. Most tests share one archive whose names and texts are full of markup, and rely on its
 * member order, since a member's row number is its page number. Several tests compare the
 * surrounding folder's entries too, so a temporary folder left behind fails them. The last test
 * calls `findingLink` directly, without running the command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "report/html_checks.h"
#include "report/html_output.h"
#include "report/html_source.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::report {
namespace {

namespace fs = std::filesystem;
using test::runGobreport;

// `dir` is declared first because the constructor writes the archive into it. The rows are
// JEDI.LVL 1, ROOM.LEV 2, <I>.TXT 3 and DATA.BIN 4, giving m/1.html to m/4.html. Inserting a
// member anywhere but at the end shifts the page names the tests expect.
struct HtmlArchive {
    test::TempDir dir;
    std::string archive;
    // ROOM.LEV names a texture, <X>.BM, that the archive does not hold, which gives the checks
    // page a finding with markup in it. DATA.BIN is built with an explicit length of 10 (two
    // control bytes and the 8 characters of the tag), because a plain C string would end at its
    // leading zero byte.
    HtmlArchive() {
        archive = test::writeArchive(
            dir,
            {{"JEDI.LVL", "LEVELS 1\n<img src=x onerror=alert(1)>, ROOM\n"},
             {"ROOM.LEV", "LEV 2.1\nLEVELNAME ROOM\nTEXTURES 1\n TEXTURE: <X>.BM\nNUMSECTORS 0\n"},
             {"<I>.TXT", "<b>bold?</b>\n"},
             {"DATA.BIN", std::string("\0\1<script>", 10)}});
    }
    std::string out(const std::string& name = "report") const { return dir.file(name); }
};

// Every file under `folder`, with what it holds.
std::vector<std::pair<std::string, std::string>> filesUnder(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.emplace_back(e.path().string(), test::readFile(e.path().string()));
    return files;
}

TEST(HtmlCommand, WritesEveryPageAndLeavesNothingElse) {
    HtmlArchive a;
    const auto run = runGobreport({"html", a.archive, "-o", a.out()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, a.out() + "/index.html: 4 members on 4 pages\n");
    EXPECT_EQ(run.err, "");
    for (const char* name :
         {"index.html", "checks.html", "members.js", "index.js", "report.css", "favicon.svg",
          ".gobreport-html", "m/1.html", "m/2.html", "m/3.html", "m/4.html"})
        EXPECT_TRUE(fs::is_regular_file(a.out() + "/" + name)) << name;
    // The report must be the sole newcomer beside the archive.
    EXPECT_EQ(test::entriesOf(a.dir.path()), (std::set<std::string>{"TEST.GOB", "report"}));
    // The searches cover the scripts and the style sheet as well as the pages. They look for the
    // exact tags planted in the archive; a page's own script tag with attributes does not match
    // "<script>".
    for (const auto& [path, text] : filesUnder(a.out())) {
        // No archive text reaches a page as markup, and no page styles itself inline.
        EXPECT_EQ(text.find("<I>"), std::string::npos) << path;
        EXPECT_EQ(text.find("<img"), std::string::npos) << path;
        EXPECT_EQ(text.find("<b>"), std::string::npos) << path;
        EXPECT_EQ(text.find("<X>"), std::string::npos) << path;
        EXPECT_EQ(text.find("<script>"), std::string::npos) << path;
        EXPECT_EQ(text.find(" style="), std::string::npos) << path;
        if (path.ends_with(".html")) {
            EXPECT_NE(text.find("Content-Security-Policy"), std::string::npos) << path;
        }
    }
    const std::string index = test::readFile(a.out() + "/index.html");
    EXPECT_NE(index.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    const std::string checks = test::readFile(a.out() + "/checks.html");
    EXPECT_NE(checks.find("<a href=\"m/2.html#L4\">ROOM.LEV:4</a>"), std::string::npos) << checks;
    EXPECT_NE(checks.find("&lt;X&gt;.BM"), std::string::npos);
    EXPECT_NE(test::readFile(a.out() + "/m/3.html").find("&lt;b&gt;bold?&lt;/b&gt;"),
              std::string::npos);
    EXPECT_NE(test::readFile(a.out() + "/members.js").find(R"("\u003cI\u003e.TXT")"),
              std::string::npos);
}

// A long member's pages, written two parts at a time when no comment can cross a page start,
// hold every line once, in order, numbered and coloured as when written one after the other.
TEST(HtmlCommand, PagesOfALongMemberHoldEachOfItsLinesOnce) {
    constexpr int Lines = 17500;  // nine pages
    std::string plain, commented = "/* the whole member is one comment\n";
    for (int n = 1; n <= Lines; ++n) plain += "room " + std::to_string(n) + " here\n";
    for (int n = 2; n < Lines; ++n) commented += "room " + std::to_string(n) + " here\n";
    commented += "*/\n";
    test::TempDir dir;
    const std::string archive =
        test::writeArchive(dir, {{"PLAIN.TXT", plain}, {"NOTE.TXT", commented}});
    const auto run = runGobreport({"html", archive, "-o", dir.file("report")});
    ASSERT_EQ(run.status, 0) << run.err;
    struct Case {
        int row;
        std::string_view text;  // of line 9000, on page 5
    };
    for (const Case c : {Case{1, ">9000</a>room 9000 here\n</span>"},
                         Case{2, ">9000</a><span class=\"c\">room 9000 here</span>\n</span>"}}) {
        // Counts on from page to page without a reset, so a line dropped or repeated at a page
        // boundary breaks the sequence at once.
        int next = 1;
        for (int page = 1; page <= 9; ++page) {
            const std::string html = test::readFile(dir.file("report/" + memberPage(c.row, page)));
            // The search text is 5 characters long, so `at + 5` is the first digit; `stoi` stops
            // at the quote after the number.
            for (std::size_t at = html.find("id=\"L"); at != std::string::npos;
                 at = html.find("id=\"L", at + 1))
                ASSERT_EQ(std::stoi(html.substr(at + 5)), next++) << c.row << " " << page;
            if (page == 5) {
                EXPECT_NE(html.find(c.text), std::string::npos) << c.row;
            }
        }
        EXPECT_EQ(next, Lines + 1) << c.row;
        // A tenth page would mean an empty one written after the last line.
        EXPECT_FALSE(fs::exists(dir.file("report/" + memberPage(c.row, 10))));
    }
}

// Every asset of the demo decodes, and its page gets the files it shows.
TEST(HtmlCommand, TheDemoArchivesAssetsAllDecode) {
    test::TempDir dir;
    const auto run = runGobreport({"html", GOB_DEMO_ARCHIVE, "-o", dir.file("demo")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary line would mention decoding if an asset had failed, so the word must be absent.
    EXPECT_EQ(run.out.find("decode"), std::string::npos) << run.out;
    std::map<std::string, int> files;
    for (const auto& e : fs::directory_iterator(dir.file("demo/m")))
        ++files[e.path().extension().string()];
    // Looking up an extension that did not occur inserts a count of 0, so a missing kind fails the
    // comparison instead of throwing.
    for (const char* kind : {".html", ".png", ".wav", ".mid"}) EXPECT_GT(files[kind], 0) << kind;
    for (const char* page : {"textures.html", "sprites.html", "palettes.html"}) {
        const std::string text = test::readFile(dir.file("demo/") + page);
        EXPECT_NE(text.find("<img class=\"pixels checker\" src=\"m/"), std::string::npos) << page;
    }
}

TEST(HtmlCommand, MembersOfWithArchivesCountButGetNoPages) {
    HtmlArchive a;
    // BASE.GOB supplies the <X>.BM that ROOM.LEV lacks. Its two bytes are no picture; here it
    // matters that the name is found, which removes the missing-file finding.
    const std::string base =
        test::writeArchive(a.dir, {{"<X>.BM", "BM"}, {"BASE.TXT", "base\n"}}, "BASE.GOB");
    const auto run = runGobreport({"html", a.archive, "-o", a.out(), "--with", base});
    ASSERT_EQ(run.status, 0) << run.err;
    // Row 5 would be the next page if the added members were numbered after the archive's own
    // four.
    EXPECT_FALSE(fs::exists(a.out() + "/m/5.html"));
    EXPECT_EQ(test::readFile(a.out() + "/members.js").find("BASE.TXT"), std::string::npos);
    EXPECT_EQ(test::readFile(a.out() + "/checks.html").find("[missing-file]"), std::string::npos);
    EXPECT_NE(test::readFile(a.out() + "/index.html").find("(2 members, no pages of their own)"),
              std::string::npos);
}

TEST(HtmlCommand, ReplacesOnlyAnEarlierReportAndOnlyWithForce) {
    HtmlArchive a;
    ASSERT_EQ(runGobreport({"html", a.archive, "-o", a.out()}).status, 0);
    // A file no report contains serves as a marker: it must outlive the refused run and vanish
    // with the forced one, which proves that the folder is replaced as a whole and not written
    // over.
    a.dir.write("report/extra.txt", "left by the reader");

    auto run = runGobreport({"html", a.archive, "-o", a.out()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("already exists, left alone (--force replaces an earlier report)"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(a.out() + "/extra.txt"));

    // The trailing slash checks that the target is still recognised as the same folder.
    run = runGobreport({"html", a.archive, "-o", a.out() + "/", "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(a.out() + "/extra.txt"));
    EXPECT_TRUE(fs::exists(a.out() + "/index.html"));
    EXPECT_EQ(test::entriesOf(a.dir.path()), (std::set<std::string>{"TEST.GOB", "report"}));
}

TEST(HtmlCommand, RefusesEveryTargetThatIsNoEarlierReport) {
    struct Case {
        const char* name;
        // Prepares the target inside a fresh archive folder. A plain function pointer is enough
        // because the lambdas capture nothing.
        void (*make)(const HtmlArchive&);
        const char* message;
    };
    // "link" and "." carry the marker file, so it cannot be what is missing: the first is refused
    // for being a link, the second because replacing that folder would take the archive with it.
    const Case cases[] = {
        {"home",
         [](const HtmlArchive& a) {
             fs::create_directory(a.dir.file("home"));
             a.dir.write("home/.profile", "mine");
         },
         "holds no report of gobreport html (no .gobreport-html file), left alone"},
        {"file", [](const HtmlArchive& a) { a.dir.write("file", "a file"); },
         "exists and is no folder, left alone"},
        {"link",
         [](const HtmlArchive& a) {
             fs::create_directory(a.dir.file("real"));
             a.dir.write("real/.gobreport-html", "");
             fs::create_directory_symlink(a.dir.file("real"), a.dir.file("link"));
         },
         "is a symbolic link, left alone"},
        {".", [](const HtmlArchive& a) { a.dir.write(".gobreport-html", ""); },
         "holds the archive itself, left alone"},
    };
    for (const Case& c : cases) {
        HtmlArchive a;
        c.make(a);
        // Taken after `make`, so the comparison shows what the command changed and not what the
        // case set up.
        const auto before = test::entriesOf(a.dir.path());
        // `--force` is given throughout: it allows an earlier report to be replaced and nothing
        // else.
        const auto run = runGobreport({"html", a.archive, "-o", a.out(c.name), "--force"});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(test::entriesOf(a.dir.path()), before) << c.name;
    }
    HtmlArchive a;
    const auto root = runGobreport({"html", a.archive, "-o", "/", "--force"});
    EXPECT_EQ(root.status, 1);
    EXPECT_NE(root.err.find("cannot be a report folder"), std::string::npos) << root.err;
}

TEST(HtmlCommand, StatusesOfWhatCannotBeHad) {
    HtmlArchive a;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 2 is kept for a wrong command line, here the missing output option; what cannot be
    // read, found or created gives 1. BASE.GOB is not written in this test, so naming it is an
    // error. In the last case the parent folder does not exist, so there is no place to build the
    // report beside its target.
    const Case cases[] = {
        {{"html", a.dir.file("NOSUCH.GOB"), "-o", a.out()}, 1, "File not Found!"},
        {{"html", a.archive, "-o", a.out(), "--with", a.dir.file("BASE.GOB")},
         1,
         "BASE.GOB: File not Found!"},
        {{"html", a.archive}, 2, "--output is required"},
        {{"html", a.archive, "-o", a.out(), "--palette", "NONE.PAL"},
         1,
         "no member named NONE.PAL in the archive"},
        {{"html", a.archive, "-o", a.dir.file("no/such/folder")}, 1, "Cannot make a folder beside"},
    };
    for (const Case& c : cases) {
        const auto run = runGobreport(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(a.out()));
    }
    EXPECT_EQ(test::entriesOf(a.dir.path()), (std::set<std::string>{"TEST.GOB"}));
}

TEST(HtmlChecks, FindingsLinkToTheirLineOnItsPage) {
    HtmlArchive a;
    const Result<Archive, DirectoryError> archive = loadDirectory(a.archive);
    ASSERT_TRUE(archive);
    // Stands in for the real paging: lines up to 2000 are on page 1, later ones on page 2.
    const LinePage pageOf = [](std::int32_t, std::int32_t line) { return line > 2000 ? 2 : 1; };
    const auto link = [&](std::string member, std::int32_t line) {
        Finding f;
        f.member = std::move(member);
        f.line = line;
        return findingLink(*archive, f, pageOf);
    };
    EXPECT_EQ(link("ROOM.LEV", 4), "m/2.html#L4");
    EXPECT_EQ(link("room.lev", 2080), "m/2-2.html#L2080");
    EXPECT_EQ(link("ROOM.LEV", 0), "m/2.html");
    // A finding about the archive itself matches no member and gets an empty link.
    EXPECT_EQ(link("TEST.GOB", 0), "");
}

}  // namespace
}  // namespace gob::report
