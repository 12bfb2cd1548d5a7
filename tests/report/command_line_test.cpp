// gobreport's command line as a user meets it: the exit status and the first line of standard
// error of each command line, help and unknown commands, standard output as a target, and
// the shell completions made from the command table.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "report/command_table.h"
#include "report/completions.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

std::string firstLine(const std::string& text) {
    // Without a line break find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

TEST(CommandLine, StatusAndFirstLineOfStandardError) {
    TempDir dir;
    const std::string demo = GOB_DEMO_ARCHIVE;
    // This file can be opened but is refused as no valid GOB, whereas NONE.GOB is never created,
    // so the two failures can be told apart.
    const std::string broken = dir.write("BROKEN.GOB", "GOB\n????");
    const std::string none = dir.file("NONE.GOB");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line of standard error begins so ("" : nothing written)
        // Given to runGobreport as its second argument; the default lets most rows leave it out.
        bool terminal = false;
    };
    // Status 2 marks a command line that cannot be carried out. An archive that cannot be read
    // gives 1 from list and summary but 2 from check, where 1 already means findings. The demo's 2
    // errors come from inf-place and count-mismatch: ignoring both leaves 0 errors and the same 19
    // warnings, which --werror then turns into status 1. The terminal rows repeat a command that
    // succeeds elsewhere, so the terminal alone makes the difference.
    const std::vector<Case> cases = {
        // The program and its commands.
        {{}, 2, "Reports what a GOB archive"},
        {{"help"}, 0, ""},
        {{"help", "check"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"help", "nope"}, 2, "gobreport: unknown command \"nope\""},
        {{"bogus"}, 2, "gobreport: unknown command \"bogus\""},
        {{"bogus\x1b[2J"}, 2, "gobreport: unknown command \"bogus\\x1b[2J\""},
        {{"list"}, 2, "gobreport: ARCHIVE is required"},
        {{"summary", "--bogus", demo},
         2,
         "gobreport: The following argument was not expected: --bogus"},
        {{"completion", "tcsh"}, 2, "gobreport: SHELL: tcsh not in {bash,zsh,fish}"},
        // An archive that cannot be had is named as it was typed.
        {{"list", "nosuch.gob"}, 1, "gobreport: nosuch.gob: File not Found!"},
        {{"summary", "nosuch"}, 1, "gobreport: nosuch: File not Found!"},
        {{"list", broken}, 1, "gobreport: " + broken + ": Not a Valid GOB-file!"},
        // check: 0 nothing but warnings, 1 errors (or warnings with --werror), 2 no check.
        {{"check", demo}, 1, "2 errors, 19 warnings in 4 levels"},
        {{"check", demo, "--ignore", "inf-place,count-mismatch"},
         0,
         "0 errors, 19 warnings in 4 levels"},
        {{"check", demo, "--ignore", "inf-place", "--ignore", "count-mismatch", "--werror"},
         1,
         "0 errors, 19 warnings in 4 levels"},
        {{"check", demo, "--select", "members,unlisted-level"},
         0,
         "0 errors, 2 warnings in 4 levels"},
        {{"check", demo, "--select", "bogus"}, 2, "gobreport: --select: bogus not in {"},
        {{"check", none}, 2, "gobreport: " + none + ": File not Found!"},
        {{"check", demo, "--with", none}, 2, "gobreport: " + none + ": File not Found!"},
        {{"check", demo, "NOSUCH"}, 2, "gobreport: no level NOSUCH (the archive has 4 levels)"},
        {{"check", demo, "--json", "--format", "sarif"}, 2, "gobreport: --format excludes --json"},
        {{"check", demo, "--format", "xml"},
         2,
         "gobreport: --format: xml not in {text,json,sarif,github}"},
        {{"check", demo, "--prefix", ""},
         2,
         "gobreport: --prefix: an empty prefix names no folder"},
        // Standard output as the target; never raw bytes onto a terminal without --force.
        {{"extract", demo, "JEDI.LVL", "-o", "-"}, 0, ""},
        {{"extract", demo, "JEDI.LVL", "-o", "-"},
         2,
         "gobreport: not writing a member's bytes onto a terminal",
         true},
        {{"extract", demo, "JEDI.LVL", "-o", "-", "--force"}, 0, "", true},
        {{"extract", demo, "JEDI.LVL", "-o", ""},
         2,
         "gobreport: --output: an empty file name names no file"},
        {{"map", demo, "OUTPOST", "--format", "png", "-o", "-"}, 0, ""},
        {{"map", demo, "OUTPOST", "--format", "png", "-o", "-"},
         2,
         "gobreport: not writing a picture onto a terminal",
         true},
        {{"map", demo, "OUTPOST", "-o", "-"}, 2, "gobreport: -o - needs --format svg, png or pdf"},
        {{"map", demo, "OUTPOST", "-o", dir.file("x.png"), "--format", "svg"},
         2,
         "gobreport: --format does not match the extension of " + dir.file("x.png")},
        {{"map", demo, "OUTPOST", "-o", dir.file("x.gif")},
         2,
         "gobreport: the map's file name must end in"},
        {{"map", demo, "OUTPOST", "-o", dir.file("picture"), "--format", "svg"}, 0, ""},
        {{"map", demo, "NOSUCH", "-o", dir.file("x.svg")}, 1, "gobreport: no level NOSUCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + (c.terminal ? " on a terminal" : ""));
        const ReportRun run = runGobreport(c.args, c.terminal);
        EXPECT_EQ(run.status, c.status) << run.err;
        // This needs a branch of its own: every text begins with the empty string, so the prefix
        // test below would accept any output where none is allowed.
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the line begins with the expected text.
            EXPECT_EQ(firstLine(run.err).rfind(c.err, 0), 0u) << run.err;
        }
    }
}

TEST(CommandLine, UsageAndTheUnknownCommandListEveryCommandOfTheTable) {
    const ReportRun usage = runGobreport({"help"});
    const ReportRun unknown = runGobreport({"frobnicate"});
    const ReportRun nothing = runGobreport({});
    // Called with nothing, the program prints the same usage, but on standard error, since that
    // call counts as a mistake.
    EXPECT_EQ(nothing.err, usage.out);
    EXPECT_NE(usage.out.find("man -l man/gobreport.1"), std::string::npos);
    // Built up in table order and compared as a whole after the loop, so the error message must
    // list the same names in the same order with single spaces.
    std::string listed = "Commands:";
    for (const report::CommandRow& row : report::commandTable()) {
        listed += " " + std::string(row.name);
        // The line break and two spaces before the name and the space after it keep one command
        // from being found inside a longer name or in running text.
        EXPECT_NE(usage.out.find("\n  " + std::string(row.name) + " "), std::string::npos)
            << row.name;
        const ReportRun help = runGobreport({"help", std::string(row.name)});
        EXPECT_EQ(help.status, 0);
        // Both ways of asking for help must give the same text to the byte.
        EXPECT_EQ(help.out, runGobreport({std::string(row.name), "--help"}).out);
        EXPECT_NE(help.out.find("Usage: gobreport " + std::string(row.name)), std::string::npos);
    }
    EXPECT_EQ(unknown.err, "gobreport: unknown command \"frobnicate\"\n" + listed +
                               "\nRun with --help for more information.\n");
}

TEST(CommandLine, StandardOutputTakesTheBytesAFileWouldGet) {
    TempDir dir;
    const std::string demo = GOB_DEMO_ARCHIVE;
    // Extracting to standard output must add no message and change no byte, and cat serves as the
    // reference.
    EXPECT_EQ(runGobreport({"extract", demo, "OUTPOST.O", "-o", "-"}).out,
              runGobreport({"cat", demo, "OUTPOST.O"}).out);
    const ReportRun png = runGobreport({"map", demo, "OUTPOST", "--format", "png", "-o", "-"});
    ASSERT_EQ(png.status, 0) << png.err;
    // The eight bytes of the PNG signature include both kinds of line ending, so a stream that
    // translated line breaks would fail here.
    EXPECT_EQ(png.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(runGobreport({"map", demo, "OUTPOST", "-o", dir.file("o.png")}).status, 0);
    // The format is named by --format in one run and taken from the file's extension in the other.
    // Equal bytes also mean that drawing the same level twice gives the same picture.
    EXPECT_EQ(png.out, readFile(dir.file("o.png")));
    const ReportRun svg = runGobreport({"map", demo, "OUTPOST", "--format", "svg", "-o", "-"});
    EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u);
}

// Each shell's script names every command of the table and, after it, its options.
TEST(CommandLine, CompletionsCoverEveryCommandAndOption) {
    for (const std::string shell : {"bash", "zsh", "fish"}) {
        SCOPED_TRACE(shell);
        const ReportRun run = runGobreport({"completion", shell});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const report::CommandRow& row : report::commandTable()) {
            EXPECT_NE(run.out.find(std::string(row.name)), std::string::npos) << row.name;
        }
        // A sample of options, not the full set; an option added to the table is not looked for
        // here by itself.
        for (const std::string option :
             {"--select", "--prefix", "--difficulty", "--fast", "--count"}) {
            // The fish script gives long options without their dashes, so --select is looked for
            // as "-l select"; the other two shells hold the option as typed.
            const std::string word = shell == "fish" ? "-l " + option.substr(2) : option;
            EXPECT_NE(run.out.find(word), std::string::npos) << option;
        }
        // This is a value of --format and not an option, so the scripts must offer the allowed
        // values too.
        EXPECT_NE(run.out.find("sarif"), std::string::npos);
    }
}

}  // namespace
}  // namespace gob::test
