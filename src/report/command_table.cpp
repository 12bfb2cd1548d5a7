// The commands of gobreport: each one's arguments and options, and the table of them all.
#include "report/command_table.h"

#include <unistd.h>

#include <iostream>

#include <algorithm>
#include <array>
#include <memory>

#include "model/check_ids.h"
#include "report/completions.h"

namespace gob::report {
namespace {

// Each define function binds the fields of a heap-held state to a CLI11 subcommand and returns the
// closure that runs the command. CLI11 keeps references to those fields and fills them while
// parsing, after define has returned, so the closure shares ownership of the state and has to be
// kept until the parse is over. Called with an Invocation, the closure turns option words into
// enums where needed, hands the state to the command's run function and passes its exit status on;
// completion writes its script itself. CommandTable ties each define function to its name, and
// commandTable and findCommand give access to it.
constexpr std::string_view LevelHelp =
    "Base name (any letter case) or place in the level menu (1 = first)";
// A shell reads an unquoted word that starts with # as a comment, which is why the examples in the
// table write '#12' in quotes.
constexpr std::string_view MemberHelp = "Member name or #N for row N";

// Keeps a reference to json, so the bool must live as long as the parse; callers pass a field of
// their shared state, not a local.
void addJson(CLI::App& command, bool& json) {
    command.add_flag("--json", json, "Write one JSON document (fields: docs/gobreport-json.md)");
}

// A CLI11 validator reports success with an empty string and failure with the message, so `what`
// is the error shown for an empty value. It is copied into a std::string because the validator
// outlives this call. The empty second argument is the validator's description, which keeps the
// type name in the help text unchanged.
CLI::Validator nonEmpty(std::string_view what) {
    return CLI::Validator(
        [what = std::string(what)](const std::string& text) {
            return text.empty() ? what : std::string();
        },
        "");
}

// A command of the archive alone, with --json.
template <int (*Run)(Output&, const std::string&)>
CommandRun defineArchiveCommand(CLI::App& command) {
    // Run is a template argument rather than a captured value, so each instantiation is a plain
    // function that fits CommandRow::define. The bool is shared because std::function copies its
    // closure, and the copies must see the same flag.
    auto json = std::make_shared<bool>(false);
    addJson(command, *json);
    return [json](Invocation& i) {
        // The flag is read here, at run time; when the closure is made, nothing has been parsed
        // and it would still be false.
        i.output.json = *json;
        return Run(i.output, i.archive);
    };
}

// LEVEL stays text, since it can be a name or a place: "OUTPOST" and "1" both reach runLevel as
// typed, and telling them apart is not done here.
CommandRun defineLevel(CLI::App& command) {
    struct State {
        std::string level;
        bool fast = false, json = false;
    };
    auto s = std::make_shared<State>();
    command.add_option("LEVEL", s->level, std::string(LevelHelp))->required();
    command.add_flag("--fast", s->fast, "Read only the geometry header, as the F key does");
    addJson(command, s->json);
    return [s](Invocation& i) {
        i.output.json = s->json;
        return runLevel(i.output, i.archive, s->level, s->fast);
    };
}

// One string needs no State struct. The lambda captures the pointer by value, which keeps the
// string alive that CLI11 writes MEMBER into.
CommandRun defineCat(CLI::App& command) {
    auto member = std::make_shared<std::string>();
    command.add_option("MEMBER", *member, std::string(MemberHelp))->required();
    return [member](Invocation& i) { return runCat(i.output, i.archive, *member); };
}

// ExtractOptions itself is the shared state, as the command has no --json to store beside it. With
// `-o ""` the parse fails, so runExtract is not called.
CommandRun defineExtract(CLI::App& command) {
    auto s = std::make_shared<ExtractOptions>();
    command.add_option("MEMBER", s->member, std::string(MemberHelp))->required();
    command
        .add_option("-o,--output", s->outputPath,
                    "The file to write, replaced if it exists; - for standard output "
                    "(default: the member's name, never replaced without --force)")
        ->check(nonEmpty("an empty file name names no file"));
    command.add_flag(
        "--force", s->force,
        "Replace an existing file of the member's name; write binary bytes onto a terminal");
    return [s](Invocation& i) { return runExtract(i.output, i.archive, *s); };
}

// Positionals fill in the order they are added, after ARCHIVE, and the vector takes what is left.
// In `grep --case DEMO.GOB LOGIC OUTPOST.O REFINERY.O` the archive is DEMO.GOB, the text is LOGIC
// and the members are the other two. Adding MEMBER before TEXT would change that reading.
CommandRun defineGrep(CLI::App& command) {
    struct State {
        GrepOptions grep;
        bool json = false;
    };
    auto s = std::make_shared<State>();
    command.add_option("TEXT", s->grep.text, "The text to look for")->required();
    command.add_option("MEMBER", s->grep.members, "Members to search (default: every text member)");
    command.add_flag("--case", s->grep.matchCase, "Match letter case as given");
    command.add_flag("--count", s->grep.countOnly, "Only the number of matching lines per member");
    addJson(command, s->json);
    return [s](Invocation& i) {
        i.output.json = s->json;
        return runGrep(i.output, i.archive, s->grep);
    };
}

CommandRun defineCheck(CLI::App& command) {
    struct State {
        CheckOptions check;
        bool json = false;
        std::string format;
    };
    auto s = std::make_shared<State>();
    // Taken from check_id::All, so a new id is accepted by --select and --ignore, and offered by
    // the completions, without a change here.
    const std::vector<std::string> ids(check_id::All.begin(), check_id::All.end());
    command.add_option("LEVEL", s->check.levels,
                       "Levels to check, by base name or place (default: every level)");
    // An option bound to a vector would otherwise go on taking the words after its value. With
    // allow_extra_args(false) each --with takes one: in `check MYMOD.GOB --with BASE.GOB OUTPOST`,
    // OUTPOST is still a LEVEL and not a second archive. Further archives need a further --with.
    command
        .add_option("--with", s->check.with,
                    "An archive whose members count as present (repeatable)")
        ->allow_extra_args(false);
    command.add_flag("--werror", s->check.werror, "Exit status 1 on warnings too");
    // The pointer is kept so that --json can exclude this option below; this is why --format is
    // added before it.
    CLI::Option* format = command
                              .add_option("--format", s->format,
                                          "text (default), json, sarif (SARIF 2.1.0) or github "
                                          "(workflow commands)")
                              ->check(CLI::IsMember({"text", "json", "sarif", "github"}))
                              ->option_text("text|json|sarif|github");
    // Excluding --format makes giving both a parse error, so the closure below need not settle a
    // conflict between them.
    command.add_flag("--json", s->json, "The same as --format json (fields: docs/checks.md)")
        ->excludes(format);
    // The delimiter splits `a,b` into two values, and IsMember then tests each of them, so one
    // unknown id in the list fails the parse. option_text shortens the help, which would otherwise
    // list all the ids.
    command
        .add_option("--select", s->check.select,
                    "Report only these ids (repeatable; ids: docs/checks.md)")
        ->delimiter(',')
        ->check(CLI::IsMember(ids))
        ->option_text("ID,...");
    command.add_option("--ignore", s->check.ignore, "Report none of these ids (repeatable)")
        ->delimiter(',')
        ->check(CLI::IsMember(ids))
        ->option_text("ID,...");
    command
        .add_option("--prefix", s->check.prefix,
                    "A folder put before every member name (DIR/), so that editors and CI find the "
                    "loose files")
        ->check(nonEmpty("an empty prefix names no folder"));
    return [s](Invocation& i) {
        // The wish for JSON travels in check.format here, not in output.json as in the other
        // commands with --json. Without --format the string is still empty, so checkFormatOf is
        // also called with an empty name.
        s->check.format = s->json ? CheckFormat::Json : checkFormatOf(s->format);
        return runCheck(i.output, i.archive, s->check);
    };
}

// Difficulty and format are parsed as words and stored beside MapCommand; the closure converts
// them once parsing has checked them.
CommandRun defineMap(CLI::App& command) {
    struct State {
        MapCommand map;
        std::string difficulty;
        std::string format;
    };
    auto s = std::make_shared<State>();
    command.add_option("LEVEL", s->map.level, std::string(LevelHelp))->required();
    command
        .add_option(
            "-o,--output", s->map.outputPath,
            "The file to write, replaced if it exists: NAME.svg, NAME.png or NAME.pdf; - for "
            "standard output (with --format)")
        ->required()
        ->check(nonEmpty("an empty file name names no file"));
    // These words must be the ones mapFormatNamed knows. One added here alone would pass the check
    // and then come out as nullopt, as if no format had been named.
    command.add_option("--format", s->format, "svg, png or pdf (default: by the file's extension)")
        ->check(CLI::IsMember({"svg", "png", "pdf"}))
        ->option_text("svg|png|pdf");
    command.add_option("--layer", s->map.options.layer,
                       "Draw this layer in colour and grey out the sectors of the others");
    command.add_flag("--objects", s->map.options.objects,
                     "Mark the objects by kind (enemy, generator, weapon or item, key, start)");
    command
        .add_option("--difficulty", s->difficulty,
                    "With --objects: only the objects of easy, medium or hard (default: all)")
        ->check(CLI::IsMember({"easy", "medium", "hard"}))
        ->option_text("easy|medium|hard");
    command.add_flag("--labels", s->map.options.labels, "Write the sectors' names");
    command.add_flag("--textures", s->map.options.textures,
                     "Draw the floors with their textures through the level's palette, lit by the "
                     "sectors' light through its light table (CMP)");
    // default_val puts DefaultMapSize into the field when --size is absent, and shows it in the
    // help. A size outside MinMapSize to MaxMapSize is refused while parsing.
    command
        .add_option("--size", s->map.options.size,
                    "Width of the picture in pixels (points for SVG and PDF)")
        ->default_val(DefaultMapSize)
        ->check(CLI::Range(MinMapSize, MaxMapSize));
    command.add_flag("--force", s->map.force, "Write the picture onto a terminal");
    return [s](Invocation& i) {
        // An absent option leaves its string empty, and the field then keeps its initial value.
        // The words pass IsMember above, so difficultyOf finds an index as long as DifficultyNames
        // spells them the same way.
        if (!s->difficulty.empty()) s->map.options.difficulty = difficultyOf(s->difficulty);
        if (!s->format.empty()) s->map.format = mapFormatNamed(s->format);
        return runMap(i.output, i.archive, s->map);
    };
}

// MEMBER is a single word, and each --with takes one archive, so the option can stand before or
// after the member without swallowing it.
CommandRun defineShow(CLI::App& command) {
    struct State {
        ShowOptions show;
        bool json = false;
    };
    auto s = std::make_shared<State>();
    command.add_option("MEMBER", s->show.member, std::string(MemberHelp))->required();
    command
        .add_option("--with", s->show.with,
                    "An archive to look in for the member and the textures it names (repeatable)")
        ->allow_extra_args(false);
    addJson(command, s->json);
    return [s](Invocation& i) {
        i.output.json = s->json;
        return runShow(i.output, i.archive, s->show);
    };
}

// Shared by export and sheet, so that both spell and explain these options alike. The two
// references must point into the caller's shared state, since they are written during the parse.
void addPalette(CLI::App& command, std::string& palette, std::vector<std::string>& with) {
    command.add_option("--palette", palette,
                       "Draw every picture with this PAL member (of the archive or a --with archive)");
    command
        .add_option("--with", with,
                    "An archive palettes and textures may also come from (repeatable)")
        ->allow_extra_args(false);
}

// Without MEMBER the vector stays empty, which by the help text stands for the whole archive. A
// missing or empty -d ends in a parse error, so runExport gets a folder name.
CommandRun defineExport(CLI::App& command) {
    auto s = std::make_shared<ExportOptions>();
    command.add_option("MEMBER", s->members, "Members to export (default: every member)");
    command.add_option("-d,--directory", s->directory, "The folder to write into (made when missing)")
        ->required()
        ->check(nonEmpty("an empty folder name names no folder"));
    addPalette(command, s->palette, s->with);
    command.add_option("--level", s->level, "Draw every picture with this level's palette");
    command.add_flag("--force", s->force, "Replace existing files");
    return [s](Invocation& i) {
        // The progress line goes only to a terminal, and only to gobreport's own.
        s->progress = &i.output.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        return runExport(i.output, i.archive, *s);
    };
}

// The file name is checked through mapFormatOf, which looks at the extension: "sheet.pdf" is known
// there as Pdf, and "sheet" gives nullopt, and both are refused with the message below.
CommandRun defineSheet(CLI::App& command) {
    auto s = std::make_shared<SheetOptions>();
    command
        .add_option("-o,--output", s->outputPath,
                    "The PNG to write (pages past the first: NAME-2.png, ...)")
        ->required()
        ->check([](const std::string& name) {
            return mapFormatOf(name) == MapFormat::Png ? std::string()
                                                       : std::string("the file name must end in .png");
        });
    command.add_option("--kind", s->kind, "textures (BM), frames (FME), sprites (WAX) or palettes (PAL)")
        ->check(CLI::IsMember({"textures", "frames", "sprites", "palettes"}))
        ->option_text("textures|frames|sprites|palettes");
    addPalette(command, s->palette, s->with);
    return [s](Invocation& i) { return runSheet(i.output, i.archive, *s); };
}

// HtmlOptions is shared with the closure just as in the other commands. A --with takes one archive
// each time it is given, so a following word is not taken for another.
CommandRun defineHtml(CLI::App& command) {
    auto options = std::make_shared<HtmlOptions>();
    command
        .add_option("-o,--output", options->outputPath,
                    "The folder to write (made beside its place, then renamed into it)")
        ->required();
    command
        .add_option("--with", options->with,
                    "An archive whose members count as present, given no pages (repeatable)")
        ->allow_extra_args(false);
    command.add_option(
        "--palette", options->palette,
        "The PAL member pictures are shown with (of the archive or a --with archive)");
    command.add_flag("--force", options->force,
                     "Replace the folder when it holds an earlier report of gobreport html");
    return [options](Invocation& i) { return runHtml(i.output, i.archive, *options); };
}

// COMMAND is optional and not checked against the table here; runHelp gets the word as typed, or
// an empty string when there is none, and deals with an unknown one.
CommandRun defineHelp(CLI::App& command) {
    auto topic = std::make_shared<std::string>();
    command.add_option("COMMAND", *topic, "The command to explain (default: all of them)");
    return [topic](Invocation& i) { return runHelp(i.output, i.program, *topic); };
}

// The script is built from i.program when the command runs, not in this function, because it
// describes the options of all the commands, which need to be defined by then. IsMember keeps out
// other shells, for which completionScript would return an empty text, so 0 can be returned
// without a test.
CommandRun defineCompletion(CLI::App& command) {
    auto shell = std::make_shared<std::string>();
    command.add_option("SHELL", *shell, "bash, zsh or fish")
        ->required()
        ->check(CLI::IsMember({"bash", "zsh", "fish"}));
    return [shell](Invocation& i) {
        i.output.out << completionScript(*shell, i.program);
        return 0;
    };
}

// The two values before the define function are takesArchive and cannotFinishStatus. The status is
// 1 except for check, which has 2 because its 1 already tells that errors were found. help and
// completion take no archive, and that flag also lets the completions offer a fixed list for their
// first argument. A row without a define function would compile, as the field defaults to nullptr.
constexpr std::array CommandTable = {
    CommandRow{"summary", "Archive size, members and bytes per type, special members, levels",
               "  gobreport summary DEMO.GOB\n  gobreport summary --json DEMO.GOB", true, 1,
               defineArchiveCommand<runSummary>},
    CommandRow{"list", "Every member in directory order: row, name, size, offset",
               "  gobreport list DEMO.GOB\n  gobreport list --json DEMO.GOB", true, 1,
               defineArchiveCommand<runList>},
    CommandRow{"level", "Every statistic of one level",
               "  gobreport level DEMO.GOB OUTPOST\n  gobreport level DEMO.GOB 1 --fast --json",
               true, 1, defineLevel},
    CommandRow{"cat", "Write a member's bytes, unchanged, to standard output",
               "  gobreport cat DEMO.GOB JEDI.LVL\n  gobreport cat DEMO.GOB '#12' > twelfth.bin",
               true, 1, defineCat},
    CommandRow{"extract", "Copy a member to a file, or to standard output with -o -",
               "  gobreport extract DEMO.GOB OUTPOST.LEV\n"
               "  gobreport extract DEMO.GOB '#3' -o third.bm\n"
               "  gobreport extract DEMO.GOB OUTPOST.O -o - | wc -l",
               true, 1, defineExtract},
    CommandRow{"grep", "Lines holding a text, case-blind, in text members",
               "  gobreport grep DEMO.GOB officer\n"
               "  gobreport grep --case DEMO.GOB LOGIC OUTPOST.O REFINERY.O\n"
               "  gobreport grep --count --json DEMO.GOB SECRET",
               true, 1, defineGrep},
    CommandRow{"check",
               "What is wrong with the levels and the archive: FILE:LINE: severity: message [id]",
               "  gobreport check MYMOD.GOB\n"
               "  gobreport check MYMOD.GOB OUTPOST --with BASE.GOB --json\n"
               "  gobreport check --werror --ignore missing-file MYMOD.GOB 1 2\n"
               "  gobreport check --format sarif --prefix mod/ MYMOD.GOB > check.sarif\n"
               "  gobreport check --format github --prefix mod/ MYMOD.GOB\n"
               "Exit status: 0 nothing found (warnings allowed), 1 errors found (or warnings with\n"
               "--werror), 2 the check could not be done. Ids: docs/checks.md",
               true, 2, defineCheck},
    CommandRow{
        "map", "A picture of one level from above: SVG, PNG or PDF",
        "  gobreport map DEMO.GOB OUTPOST -o outpost.svg\n"
        "  gobreport map DEMO.GOB 2 --layer 0 --objects --difficulty hard -o refinery-hard.png\n"
        "  gobreport map DEMO.GOB CITADEL --labels --size 2048 -o citadel.pdf\n"
        "  gobreport map DEMO.GOB OUTPOST --format png -o - | display",
        true, 1, defineMap},
    CommandRow{"show", "What a member is and holds: pictures, sounds, music, 3D models, paths, text",
               "  gobreport show DEMO.GOB LIFTRUN.VOC\n"
               "  gobreport show DEMO.GOB CRATE.3DO --json\n"
               "  gobreport show MYMOD.GOB CRANE.VUE --with BASE.GOB",
               true, 1, defineShow},
    CommandRow{"export",
               "Members into modern files: PNG, GIF, WAV, MIDI, OBJ, GPL and JSON (docs/export.md)",
               "  gobreport export DEMO.GOB -d demo-files\n"
               "  gobreport export DEMO.GOB WALLMET1.BM OFFICER.WAX -d art --level OUTPOST --force\n"
               "  gobreport export MYMOD.GOB -d out --palette BASE.PAL --with BASE.GOB",
               true, 1, defineExport},
    CommandRow{"sheet", "A contact sheet PNG of every picture of a kind, each named under it",
               "  gobreport sheet DEMO.GOB -o textures.png\n"
               "  gobreport sheet DEMO.GOB -o sprites.png --kind sprites --palette OUTPOST.PAL",
               true, 1, defineSheet},
    CommandRow{"html",
               "The archive as static pages to browse and share: members, pictures, sounds, checks",
               "  gobreport html DEMO.GOB -o demo-report\n"
               "  gobreport html MYMOD.GOB -o report --with BASE.GOB --force",
               true, 1, defineHtml},
    CommandRow{"help", "The usage of gobreport, or of one command",
               "  gobreport help\n  gobreport help check", false, 1, defineHelp},
    CommandRow{"completion", "A completion script for bash, zsh or fish",
               "  source <(gobreport completion bash)\n"
               "  gobreport completion zsh > ~/.zfunc/_gobreport\n"
               "  gobreport completion fish > ~/.config/fish/completions/gobreport.fish",
               false, 1, defineCompletion},
};

}  // namespace

// The span views the static table without copying it, so it and the rows' addresses stay valid for
// the whole run.
std::span<const CommandRow> commandTable() {
    return CommandTable;
}

// Matches the full name in its exact letter case: "Check" or "che" gives nullptr, which callers
// must test before using the row.
const CommandRow* findCommand(std::string_view name) {
    const auto* row = std::find_if(CommandTable.begin(), CommandTable.end(),
                                   [&](const CommandRow& r) { return r.name == name; });
    return row == CommandTable.end() ? nullptr : row;
}

}  // namespace gob::report
