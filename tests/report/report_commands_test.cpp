// gobreport's failure statuses and messages, extraction over existing files, the line search
// across members of one name, and control bytes on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "report/report_context.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// Two members named NOTES.TXT (the second in lower case), a binary member and one whose
// name and text hold an escape byte.
class ReportFixture : public ::testing::Test {
  protected:
    // Declared before archive, whose initialiser writes into this directory.
    TempDir dir;
    // Rows count from 1 in this order, so #1 is NOTES.TXT and #3 is notes.txt. PIC.BM is built
    // with an explicit length of 6, since a plain literal would end at its zero byte.
    std::string archive = writeArchive(dir,
                                       {
                                           {"NOTES.TXT", "alpha\r\nBeta gamma\r\n"},
                                           {"PIC.BM", std::string("BETA\0\x01", 6)},
                                           {"notes.txt", "  beta again\n"},
                                           {"ESC\x1b.TXT", "red \x1b[31m beta\n"},
                                       },
                                       "MIXED.GOB");
};

TEST_F(ReportFixture, FailuresGiveStatusAndOneMessage) {
    // This starts like an archive, but its eight bytes end before any directory.
    dir.write("BROKEN.GOB", "GOB\n????");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // what standard error holds
    };
    // Status 1 is for a well-formed command that could not be carried out, such as a missing file,
    // member or level. Status 2 is for a command line that is itself wrong, and an empty output
    // name counts as that.
    const std::vector<Case> cases = {
        {{"list", dir.file("NONE.GOB")},
         1,
         "gobreport: " + dir.file("NONE.GOB") + ": File not Found!\n"},
        {{"list", dir.file("BROKEN.GOB")},
         1,
         "gobreport: " + dir.file("BROKEN.GOB") + ": Not a Valid GOB-file!\n"},
        {{"cat", archive, "MISSING.TXT"}, 1, "gobreport: no member named MISSING.TXT\n"},
        {{"cat", archive, "#5"}, 1, "gobreport: no member row 5 (the archive has 4 members)\n"},
        {{"level", archive, "SECRET"},
         1,
         "gobreport: no level SECRET (the archive has 0 levels)\n"},
        {{"grep", archive, "x", "NOPE"}, 1, "gobreport: no member named NOPE\n"},
        {{}, 2, "Usage: gobreport [OPTIONS] COMMAND"},
        {{"list"}, 2, "ARCHIVE is required"},
        {{"list", archive, "extra"}, 2, "extra"},
        {{"summary", "--bogus", archive}, 2, "--bogus"},
        {{"extract", archive, "#1", "-o", ""}, 2, "--output: an empty file name names no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ReportRun run = runGobreport(c.args);
        EXPECT_EQ(run.status, c.status);
        // The message is searched for rather than compared whole, because several cases give just
        // a part of the usage text.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A failed command writes nothing to standard output, so a pipe never receives half an
        // answer in these cases.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ReportFixture, ArchiveNameFallsBackToAnyLetterCaseAndAddsGob) {
    // The file on disk is MIXED.GOB, so both the missing extension and the letter case have to be
    // bridged.
    const ReportRun run = runGobreport({"list", "--json", dir.file("mixed")});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    // The reported name is the one typed plus the extension, not the spelling on disk.
    EXPECT_EQ(doc["archive"], "mixed.GOB");
    ASSERT_EQ(doc["members"].size(), 4u);
    EXPECT_EQ(doc["members"][3]["name"], "ESC\x1b.TXT");
    // Data starts after the 8-byte header, and the first member is 19 bytes: 5 + 2 for its first
    // line and 10 + 2 for its second.
    EXPECT_EQ(doc["members"][1]["offset"], 8 + 19);
}

TEST_F(ReportFixture, CatWritesEveryRowUnchanged) {
    EXPECT_EQ(runGobreport({"cat", archive, "#2"}).out, std::string("BETA\0\x01", 6));
    // Names match in any letter case and the first row wins, so even the exact spelling of row 3
    // gives the text of row 1. Row 3 has to be asked for as #3.
    EXPECT_EQ(runGobreport({"cat", archive, "notes.txt"}).out, "alpha\r\nBeta gamma\r\n");
    EXPECT_EQ(runGobreport({"cat", archive, "#3"}, true).out, "  beta again\n");
    // Unlike list and grep, cat passes the escape byte through even when the output is a terminal.
    EXPECT_EQ(runGobreport({"cat", archive, "#4"}, true).out, "red \x1b[31m beta\n");
}

TEST_F(ReportFixture, ExtractReplacesAFileNamedWithOAndItsOwnNameOnlyWithForce) {
    const std::string target = dir.write("out.txt", "old");
    // Naming the target with -o is enough to replace an existing file; no --force is given here.
    ReportRun run = runGobreport({"extract", archive, "#3", "-o", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(target), "  beta again\n");

    // Without -o the file goes to the current directory, which belongs to the whole process. It is
    // switched for the two runs and restored before the checks, so later tests do not depend on a
    // directory that is about to be deleted.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    dir.write("PIC.BM", "old");
    run = runGobreport({"extract", archive, "PIC.BM"});
    const ReportRun forced = runGobreport({"extract", archive, "PIC.BM", "--force"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gobreport: PIC.BM already exists, left alone (--force replaces it)\n");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile(dir.file("PIC.BM")), std::string("BETA\0\x01", 6));

    run = runGobreport({"extract", archive, "PIC.BM", "-o", dir.file("new.bm")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.file("new.bm") + ": 6 bytes\n");
    EXPECT_EQ(readFile(dir.file("new.bm")), std::string("BETA\0\x01", 6));

    // The target is the archive being read. Even --force does not allow this, and the file must
    // still start with its own signature.
    run = runGobreport({"extract", archive, "#1", "-o", archive, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(archive).substr(0, 3), "GOB");

    // No write bit for anyone: refused even with --force, and even for the superuser.
    const std::string locked = dir.write("locked.txt", "keep me");
    std::filesystem::permissions(locked, std::filesystem::perms(0444));
    run = runGobreport({"extract", archive, "#3", "-o", locked, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gobreport: " + locked + " is read-only\n");
    EXPECT_EQ(readFile(locked), "keep me");
}

TEST_F(ReportFixture, GrepReachesRepeatedNamesAndSkipsBinaryMembers) {
    // The search ignores letter case by default, so BETA finds Beta and beta. PIC.BM also holds
    // BETA, but its zero byte makes it binary and it gives no match.
    ReportRun run = runGobreport({"grep", archive, "BETA"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The second hit is labelled #3 because its name, notes.txt, would lead back to row 1. The
    // carriage return of the first hit's line end is not printed.
    EXPECT_EQ(run.out,
              "NOTES.TXT:2:Beta gamma\n"
              "#3:1:  beta again\n"
              "ESC\x1b.TXT:1:red \x1b[31m beta\n");

    // With --case, Beta no longer matches the beta in row 3, so that count is 0. The output
    // follows the order of the arguments, and a binary member asked for by name earns a message
    // without changing the status.
    run = runGobreport({"grep", "--case", "--count", archive, "Beta", "#3", "NOTES.TXT", "PIC.BM"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "#3:0\nNOTES.TXT:1\n");
    EXPECT_EQ(run.err, "gobreport: PIC.BM: binary member, not searched\n");

    run = runGobreport({"grep", "--json", archive, "again"});
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    // The three text members are listed even though just one has a match; the binary one is left
    // out.
    ASSERT_EQ(doc["members"].size(), 3u);
    EXPECT_EQ(doc["members"][1]["row"], 3);
    // JSON gives the row and the stored name separately, so the name needs no #3 form here.
    EXPECT_EQ(doc["members"][1]["name"], "notes.txt");
    EXPECT_EQ(doc["members"][1]["matches"][0]["text"], "  beta again");
}

// The rows reached by their names, found for all rows at once, are those memberReference
// names by their names: repeated names in any case, empty names, names read as rows.
TEST(MemberNames, RowsReachedByNameFollowMemberReference) {
    Archive archive;
    for (const char* name : {"A.TXT", "a.txt", "", "#2", "#2", "B", "b", "#", "A.TXT", ""})
        archive.members.push_back({name, 0, 0});
    // 5000 rows share 3000 names, so the last 2000 repeat earlier ones and must not count as
    // reached by name.
    for (int i = 0; i < 5000; ++i) archive.members.push_back({"M" + std::to_string(i % 3000), 0, 0});
    // The count is a separate field and has to be set by hand; the loop below runs up to it.
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    const std::vector<bool> reached = report::rowsReachedByName(archive);
    ASSERT_EQ(reached.size(), archive.members.size());
    for (std::int32_t row = 1; row <= archive.memberCount; ++row) {
        SCOPED_TRACE(row);
        const std::string_view name = archive.row(row).name;
        // Rows start at 1 and the vector at 0, hence row - 1. A row is reached by its name exactly
        // when its reference is that name and not a row number.
        EXPECT_EQ(reached[static_cast<std::size_t>(row - 1)],
                  report::memberReference(archive, row) == name);
    }
}

// A line longer than the reader's chunk, matched across a cut; more matched text than a
// member keeps in one pass; the same with a zero byte at the very end, which makes the
// member binary. The JSON document is laid out as the library lays out a whole document.
TEST(Grep, LongLinesAndManyMatchesComeOutWholeAndBinaryMembersNot) {
    std::string longLine(70000, 'q');  // in a member too large to be read with others
    // The six letters cover 16380 to 16385 in the line and, after the two bytes of the first line,
    // 16382 to 16387 in the member. They straddle 16384 by either count.
    longLine.replace(16380, 6, "needle");
    // Writing the member adds another "\r\n", so the line ends in two carriage returns. Just the
    // last belongs to the line end; this one is text and must come out.
    longLine += '\r';
    std::string many;
    std::int32_t manyLines = 0;
    // Adds lines until the text reaches 1500 * 1024 = 1,536,000 bytes. Each line holds one needle,
    // so manyLines is also the number of matches.
    while (many.size() < (1500u << 10)) {
        many += "a needle in line " + std::to_string(++manyLines) + "\n";
    }
    TempDir dir;
    const std::string archive =
        writeArchive(dir, {{"LONG.TXT", "x\n" + longLine + "\r\n"},
                           {"MANY.TXT", many},
                           {"ZERO.TXT", many + std::string(1, '\0')},
                           {"NONE.TXT", "nothing\n"},
                           {"CRCR.TXT", "needle\r\r\n"}});
    ReportRun run = runGobreport({"grep", archive, "NEEDLE"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string first = "LONG.TXT:2:" + longLine + "\n";
    // Compared inside EXPECT_TRUE, so a failure does not print two strings of over 70,000
    // characters.
    EXPECT_TRUE(run.out.substr(0, first.size()) == first);
    EXPECT_EQ(run.out.find("ZERO.TXT"), std::string::npos);
    // One line comes from LONG.TXT, one from CRCR.TXT and the rest from MANY.TXT.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2 + manyLines);
    // The expected tail is 20 characters long, and its leading line feed shows that CRCR.TXT
    // starts a line of its own. One of its two carriage returns remains.
    EXPECT_EQ(run.out.substr(run.out.size() - 20), "\nCRCR.TXT:1:needle\r\n");
    EXPECT_NE(run.out.find("MANY.TXT:" + std::to_string(manyLines) + ":a needle in line " +
                           std::to_string(manyLines) + "\n"),
              std::string::npos);

    run = runGobreport({"grep", "--count", archive, "needle"});
    // A text member without a match is listed with 0, while the binary ZERO.TXT is not listed at
    // all.
    EXPECT_EQ(run.out, "LONG.TXT:1\nMANY.TXT:" + std::to_string(manyLines) +
                           "\nNONE.TXT:0\nCRCR.TXT:1\n");

    run = runGobreport({"grep", "--json", archive, "needle"});
    // ordered_json keeps the keys in the order they were read; the plain json type would sort
    // them, and the comparison of the dump could then fail on order alone.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(doc.dump(2) + "\n", run.out);
    // Five members were written and the binary one is missing, so index 1 is MANY.TXT and index 2
    // is NONE.TXT.
    ASSERT_EQ(doc["members"].size(), 4u);
    EXPECT_TRUE(doc["members"][0]["matches"][0]["text"] == longLine);
    EXPECT_EQ(doc["members"][1]["matchCount"], manyLines);
    EXPECT_EQ(doc["members"][1]["matches"].size(), static_cast<std::size_t>(manyLines));
    EXPECT_EQ(doc["members"][2]["matches"].size(), 0u);
}

TEST_F(ReportFixture, ControlBytesAreEscapedOnATerminalOnly) {
    const ReportRun onTerminal = runGobreport({"grep", archive, "red"}, true);
    // On a terminal the escape byte becomes the four visible characters \x1b, in the member name
    // as well as in the matched text.
    EXPECT_EQ(onTerminal.out, "ESC\\x1b.TXT:1:red \\x1b[31m beta\n");
    const ReportRun list = runGobreport({"list", archive}, true);
    EXPECT_NE(list.out.find("ESC\\x1b.TXT"), std::string::npos);
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
    // Through a pipe the name keeps its raw byte, so another program receives it unchanged.
    const ReportRun piped = runGobreport({"list", archive}, false);
    EXPECT_NE(piped.out.find("ESC\x1b.TXT"), std::string::npos);
}

// Output names every row so that the name, given back as a MEMBER, finds that very row: a
// name that starts with "#", an empty name and a later row of a repeated name are "#N".
TEST_F(ReportFixture, MemberNamesInOutputReadBackAsTheirRows) {
    const std::string path = writeArchive(
        dir, {{"#2", "hash\n"}, {"B.TXT", "b\n"}, {"", "nameless\n"}, {"b.txt", "again\n"}},
        "NAMES.GOB");
    const ReportRun run = runGobreport({"grep", "--count", path, "a"});
    // Counts are of matching lines, not of occurrences: again has two letters a but counts as 1.
    EXPECT_EQ(run.out, "#1:1\nB.TXT:0\n#3:1\n#4:1\n");
    // Feeds the printed references back as arguments; each has to find a member.
    for (const std::string reference : {"#1", "#3", "#4", "B.TXT"}) {
        const ReportRun cat = runGobreport({"cat", path, reference});
        EXPECT_EQ(cat.status, 0) << reference << ": " << cat.err;
    }
    // The member in row 1 is itself named #2, yet #1 reaches it, because a number after the sign
    // is taken as a row.
    EXPECT_EQ(runGobreport({"cat", path, "#1"}).out, "hash\n");
}

}  // namespace
}  // namespace gob::test
