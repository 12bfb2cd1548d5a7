// The command line of gobreport: one command and its options, parsed by CLI11.
#include "report/report.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/version.h"
#include "report/descriptor_output.h"
#include "report/map_output.h"
#include "report/report_commands.h"

namespace gob {
namespace {

// Given for every command line that CLI11 rejects.
constexpr int UsageStatus = 2;

// Shared by the program and its commands, so `gobreport --version` and `gobreport list --version`
// print the same text.
const std::string VersionText = "gobreport " + std::string(ProgramVersion);

const std::string ProgramExamples = R"(Examples:
  gobreport summary DEMO.GOB
  gobreport list --json DEMO.GOB | jq '.members[] | select(.size > 100000)'
  gobreport level DEMO.GOB OUTPOST
  gobreport level --fast --json DEMO.GOB 2
  gobreport cat DEMO.GOB JEDI.LVL | less
  gobreport extract DEMO.GOB OUTPOST.O -o outpost.o --force
  gobreport grep DEMO.GOB generator OUTPOST.O
  gobreport grep --count DEMO.GOB LOGIC '#3' OUTPOST.O
  gobreport check MYMOD.GOB OUTPOST --with BASE.GOB --json
  gobreport map DEMO.GOB OUTPOST -o outpost.svg
  gobreport show DEMO.GOB LIFTRUN.VOC

MEMBER is a member name (the first row of that name, any letter case) or #N for row N.
Exit status: 0 done, 1 when the archive, a member or a level cannot be had or a write fails
(check: also when it finds an error), 2 for a usage error.)";

// Where CLI11 stores what it parses. The options are bound to these fields by reference, so the
// object must stay in place from the first add_option until dispatch() has read it. Commands share
// `archive`, `level`, `member` and `json`; that causes no clash because one command is parsed per
// run.
struct Arguments {
    std::string archive;
    std::string level;
    std::string member;
    bool json = false;
    bool fast = false;
    report::ExtractOptions extract;
    report::GrepOptions grep;
    report::CheckOptions check;
    report::MapCommand map;
    // Kept as text until dispatch() turns it into a number; empty means the option was not given.
    std::string mapDifficulty;
    report::ShowOptions show;
};

// Registers a command with what all of them have in common and returns it for its own options; the
// app keeps ownership. ARCHIVE is added first, and CLI11 fills positionals in the order they were
// added, so a command's own positionals follow it on the command line.
CLI::App* command(CLI::App& app, const std::string& name, const std::string& description,
                  const std::string& examples, Arguments& a) {
    CLI::App* sub = app.add_subcommand(name, description);
    sub->set_version_flag("--version", VersionText, "Show the version and exit");
    sub->footer("Examples:\n" + examples);
    sub->add_option("ARCHIVE", a.archive,
                    "The GOB archive (\".GOB\" added when the name has no extension)")
        ->required();
    return sub;
}

void addJson(CLI::App* sub, Arguments& a) {
    sub->add_flag("--json", a.json, "Write one JSON document (fields: docs/gobreport-json.md)");
}

// Runs the one command that was parsed, after copying shared fields into that command's options.
// It relies on require_subcommand(1, 1): grep is the fall-through with no test of its own, so a
// new command needs its test above that last line or it would run as grep.
int dispatch(CLI::App& app, report::Output& o, Arguments& a) {
    // Commands without a --json option leave this false.
    o.json = a.json;
    if (app.got_subcommand("summary")) return report::runSummary(o, a.archive);
    if (app.got_subcommand("list")) return report::runList(o, a.archive);
    if (app.got_subcommand("level")) return report::runLevel(o, a.archive, a.level, a.fast);
    if (app.got_subcommand("cat")) return report::runCat(o, a.archive, a.member);
    if (app.got_subcommand("extract")) {
        a.extract.member = a.member;
        return report::runExtract(o, a.archive, a.extract);
    }
    if (app.got_subcommand("check")) return report::runCheck(o, a.archive, a.check);
    if (app.got_subcommand("show")) {
        a.show.member = a.member;
        return report::runShow(o, a.archive, a.show);
    }
    if (app.got_subcommand("map")) {
        a.map.level = a.level;
        // The IsMember check has already limited the text to three names, so "medium" arrives here
        // and becomes 1. Without the option the default, all objects, is left untouched.
        if (!a.mapDifficulty.empty()) a.map.options.difficulty = report::difficultyOf(a.mapDifficulty);
        return report::runMap(o, a.archive, a.map);
    }
    return report::runGrep(o, a.archive, a.grep);
}

void addMap(CLI::App& app, Arguments& a) {
    CLI::App* map = command(
        app, "map", "A picture of one level from above: SVG, PNG or PDF by the file's extension",
        "  gobreport map DEMO.GOB OUTPOST -o outpost.svg\n"
        "  gobreport map DEMO.GOB 2 --layer 0 --objects --difficulty hard -o refinery-hard.png\n"
        "  gobreport map DEMO.GOB CITADEL --labels --size 2048 -o citadel.pdf",
        a);
    map->add_option("LEVEL", a.level,
                    "Base name (any letter case) or place in the level menu (1 = first)")
        ->required();
    map->add_option("-o,--output", a.map.outputPath, "The file to write: NAME.svg, NAME.png or NAME.pdf")
        ->required()
        ->check([](const std::string& name) {
            // A CLI11 check accepts by returning an empty string; other text is the error message.
            // A name such as outpost.txt is thus a usage error, found before the archive is
            // opened.
            return report::mapFormatOf(name) ? std::string()
                                             : std::string("the file name must end in .svg, .png or .pdf");
        });
    map->add_option("--layer", a.map.options.layer,
                    "Draw this layer in colour and grey out the sectors of the others");
    map->add_flag("--objects", a.map.options.objects,
                  "Mark the objects by kind (enemy, generator, weapon or item, key, start)");
    map->add_option("--difficulty", a.mapDifficulty,
                    "With --objects: only the objects of easy, medium or hard (default: all)")
        ->check(CLI::IsMember({"easy", "medium", "hard"}));
    map->add_flag("--labels", a.map.options.labels, "Write the sectors' names");
    // A width outside the range is a usage error, not clamped.
    map->add_option("--size", a.map.options.size, "Width of the picture in pixels (points for SVG and PDF)")
        ->default_val(report::DefaultMapSize)
        ->check(CLI::Range(report::MinMapSize, report::MaxMapSize));
}

// Why the answer could not be written: the system's reason when the stream is gobreport's
// own standard output, an input/output error for any other stream.
std::string writeFailureReason(const std::ostream& out) {
    // The cast gives null when the stream writes elsewhere, to a string for instance; then the
    // reason is EIO.
    const auto* descriptor = dynamic_cast<const report::DescriptorOutput*>(out.rdbuf());
    // A recorded failure of 0 also falls back to EIO, since strerror(0) would describe a success.
    const int failure = descriptor && descriptor->failure() != 0 ? descriptor->failure() : EIO;
    return std::strerror(failure);
}

// Every command ends here: an answer that did not reach standard output in full is a
// failure, whatever the command made of it.
int finish(std::ostream& out, std::ostream& err, int status) {
    // Flushed before the test, because buffered bytes may fail only now: a list sent to a full
    // disk can come back from its command with status 0 and still end as 1. A failed stream
    // replaces a usage status of 2 as well.
    out.flush();
    if (out) return status;
    report::complain(err, "cannot write to standard output: " + writeFailureReason(out));
    return 1;
}

}  // namespace

int runReport(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool outIsTerminal) {
    CLI::App app{"Reports what a GOB archive and its levels hold, for scripts and checks.",
                 "gobreport"};
    app.set_version_flag("--version", VersionText, "Show the version and exit");
    // At least one command and at most one; anything else is a parse error.
    app.require_subcommand(1, 1);
    app.footer(ProgramExamples);

    Arguments a;
    CLI::App* summary =
        command(app, "summary", "Archive size, members and bytes per type, special members, levels",
                "  gobreport summary DEMO.GOB\n  gobreport summary --json DEMO.GOB", a);
    addJson(summary, a);

    CLI::App* list =
        command(app, "list", "Every member in directory order: row, name, size, offset",
                "  gobreport list DEMO.GOB\n  gobreport list --json DEMO.GOB", a);
    addJson(list, a);

    CLI::App* level = command(
        app, "level", "Every statistic of one level",
        "  gobreport level DEMO.GOB OUTPOST\n  gobreport level DEMO.GOB 1 --fast --json", a);
    // Taken as text because both a name and a number are accepted.
    level
        ->add_option("LEVEL", a.level,
                     "Base name (any letter case) or place in the level menu (1 = first)")
        ->required();
    level->add_flag("--fast", a.fast, "Read only the geometry header, as the F key does");
    addJson(level, a);

    CLI::App* cat = command(
        app, "cat", "Write a member's bytes, unchanged, to standard output",
        "  gobreport cat DEMO.GOB JEDI.LVL\n  gobreport cat DEMO.GOB '#12' > twelfth.bin", a);
    cat->add_option("MEMBER", a.member, "Member name or #N for row N")->required();

    CLI::App* extract =
        command(app, "extract", "Copy a member to a file (an existing file only with --force)",
                "  gobreport extract DEMO.GOB OUTPOST.LEV\n"
                "  gobreport extract DEMO.GOB '#3' -o third.bm --force",
                a);
    extract->add_option("MEMBER", a.member, "Member name or #N for row N")->required();
    extract
        ->add_option("-o,--output", a.extract.outputPath,
                     "The file to write (default: the member's name)")
        ->check(CLI::Validator(
            [](const std::string& name) {
                // An empty outputPath stands for the member's own name, so `-o ""` would be
                // indistinguishable from no -o at all; it is refused here instead.
                return name.empty() ? std::string("an empty file name names no file")
                                    : std::string();
            },
            ""));
    extract->add_flag("--force", a.extract.force, "Replace an existing file");

    CLI::App* grep = command(app, "grep", "Lines holding a text, case-blind, in text members",
                             "  gobreport grep DEMO.GOB officer\n"
                             "  gobreport grep --case DEMO.GOB LOGIC OUTPOST.O REFINERY.O\n"
                             "  gobreport grep --count --json DEMO.GOB SECRET",
                             a);
    // TEXT has to be added before MEMBER, which is a list and takes all the positionals that
    // remain: in `grep DEMO.GOB LOGIC OUTPOST.O REFINERY.O` the text is LOGIC and the members are
    // the last two.
    grep->add_option("TEXT", a.grep.text, "The text to look for")->required();
    grep->add_option("MEMBER", a.grep.members, "Members to search (default: every text member)");
    grep->add_flag("--case", a.grep.matchCase, "Match letter case as given");
    grep->add_flag("--count", a.grep.countOnly, "Only the number of matching lines per member");
    addJson(grep, a);

    CLI::App* check = command(
        app, "check",
        "Findings in the levels and the archive: FILE:LINE: severity: message [id] (ids: docs/checks.md)",
        "  gobreport check MYMOD.GOB\n"
        "  gobreport check MYMOD.GOB OUTPOST --with BASE.GOB --json\n"
        "  gobreport check --werror MYMOD.GOB 1 2",
        a);
    check->add_option("LEVEL", a.check.levels,
                      "Levels to check, by base name or place (default: every level)");
    // Each --with takes exactly one value. Without allow_extra_args(false) a vector option keeps
    // consuming words, and `--with BASE.GOB OUTPOST` would take the level OUTPOST for a second
    // archive. More archives are given by repeating the option.
    check->add_option("--with", a.check.with,
                      "An archive whose members count as present (repeatable)")
        ->allow_extra_args(false);
    check->add_flag("--werror", a.check.werror, "Exit status 1 on warnings too");
    // Sets the shared flag, which reaches runCheck through Output; a.check.format keeps its
    // default. Not added by addJson() because the help names another document.
    check->add_flag("--json", a.json, "Write one JSON document (fields: docs/checks.md)");
    addMap(app, a);

    CLI::App* show = command(
        app, "show",
        "What a member is and holds: pictures, sounds, music, 3D models, paths, text",
        "  gobreport show DEMO.GOB LIFTRUN.VOC\n"
        "  gobreport show DEMO.GOB CRATE.3DO --json\n"
        "  gobreport show MYMOD.GOB CRANE.VUE --with BASE.GOB",
        a);
    show->add_option("MEMBER", a.member, "Member name or #N for row N")->required();
    // One value per --with, as for check, so that a MEMBER written after it is not swallowed.
    show->add_option("--with", a.show.with,
                     "An archive to look in for the member and the textures it names (repeatable)")
        ->allow_extra_args(false);
    addJson(show, a);

    try {
        // Fills `a` through the bound references. CLI11 also throws for --help and --version, so
        // the handler below serves successful runs too.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints help and version on `out` and errors on `err`. It returns 0 for the former and
        // one of several codes of CLI11's own for errors, which are all reduced to UsageStatus.
        const int status = app.exit(e, out, err);
        return finish(out, err, status == 0 ? 0 : UsageStatus);
    }
    // Output holds references to both streams; its json field is filled in by dispatch().
    report::Output o{out, err, report::TextStyle{outIsTerminal}};
    // The command runs to its end while the arguments are evaluated, so finish() flushes and tests
    // a complete answer.
    return finish(out, err, dispatch(app, o, a));
}

}  // namespace gob
