// The command line of gobreport: one command and its options, parsed by CLI11.
#include "report/report.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/version.h"
#include "report/command_table.h"
#include "report/descriptor_output.h"
#include "report/report_commands.h"

namespace gob {
namespace {

using report::UsageStatus;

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
  gobreport map DEMO.GOB OUTPOST --format png -o - > outpost.png
  gobreport map DEMO.GOB OUTPOST --textures -o outpost.png
  gobreport export DEMO.GOB -d demo-files
  gobreport sheet DEMO.GOB --kind sprites -o sprites.png
  gobreport show DEMO.GOB LIFTRUN.VOC
  gobreport html DEMO.GOB -o demo-report --force

  gobreport check --format github --prefix mod/ MYMOD.GOB

MEMBER is a member name (the first row of that name, any letter case) or #N for row N.
Exit status: 0 done, 1 when the archive, a member or a level cannot be had or a write fails
(show, export and sheet: also when a member does not decode), 2 for a usage error (check: 1
when it finds an error, 2 when it cannot check).
The manual: man gobreport (after cmake --install), or man -l man/gobreport.1 in the source tree.)";

// Why the answer could not be written: the system's reason when the stream is gobreport's
// own standard output, an input/output error for any other stream.
std::string writeFailureReason(const std::ostream& out) {
    const auto* descriptor = dynamic_cast<const report::DescriptorOutput*>(out.rdbuf());
    const int failure = descriptor && descriptor->failure() != 0 ? descriptor->failure() : EIO;
    return std::strerror(failure);
}

// Every command ends here: an answer that did not reach standard output in full is a
// failure, whatever the command made of it.
int finish(std::ostream& out, std::ostream& err, int status, int cannotFinishStatus = 1) {
    out.flush();
    if (out) return status;
    report::complain(err, "cannot write to standard output: " + writeFailureReason(out));
    return cannotFinishStatus;
}

void listCommands(std::ostream& err) {
    err << "Commands:";
    for (const report::CommandRow& row : report::commandTable()) err << ' ' << row.name;
    err << "\nRun with --help for more information.\n";
}

// A usage error: the problem, and where to read more.
int usageError(std::ostream& err, std::string_view problem) {
    report::complain(err, problem);
    err << "Run with --help for more information.\n";
    return UsageStatus;
}

struct Program {
    CLI::App app{"Reports what a GOB archive and its levels hold, for scripts and checks.",
                 "gobreport"};
    std::string archive;
    std::vector<std::pair<CLI::App*, report::CommandRun>> commands;  // in table order
};

void define(Program& p) {
    p.app.set_version_flag("--version", VersionText, "Show the version and exit");
    p.app.require_subcommand(1, 1);
    p.app.footer(ProgramExamples);
    p.app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    for (const report::CommandRow& row : report::commandTable()) {
        CLI::App* sub = p.app.add_subcommand(std::string(row.name), std::string(row.summary));
        sub->group("Commands");
        sub->set_version_flag("--version", VersionText, "Show the version and exit");
        sub->footer("Examples:\n" + std::string(row.examples));
        if (row.takesArchive) {
            sub->add_option("ARCHIVE", p.archive,
                            "The GOB archive (\".GOB\" added when the name has no extension)")
                ->required();
        }
        p.commands.emplace_back(sub, row.define(*sub));
    }
}

}  // namespace

namespace report {

int runHelp(Output& o, const CLI::App& program, const std::string& topic) {
    if (topic.empty()) {
        // Not program.help(): once a command is parsed, that is the command's help.
        o.out << program.get_formatter()->make_help(&program, "gobreport",
                                                    CLI::AppFormatMode::Normal);
        return 0;
    }
    if (!findCommand(topic)) {
        complain(o.err, "unknown command \"" + topic + "\"");
        listCommands(o.err);
        return UsageStatus;
    }
    o.out << program.get_subcommand(topic)->help("gobreport");
    return 0;
}

}  // namespace report

int runReport(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool outIsTerminal) {
    Program p;
    define(p);
    if (argc < 2) {
        err << p.app.help();
        return UsageStatus;
    }
    const std::string_view first = argv[1];
    if (!first.starts_with('-') && !report::findCommand(first)) {
        report::complain(err, "unknown command \"" + std::string(first) + "\"");
        listCommands(err);
        return UsageStatus;
    }
    try {
        p.app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return finish(out, err, p.app.exit(e, out, err));
        return usageError(err, e.what());
    }
    for (std::size_t i = 0; i < p.commands.size(); ++i) {
        auto& [sub, run] = p.commands[i];
        if (!sub->parsed()) continue;
        const report::CommandRow& row = report::commandTable()[i];
        report::Output o{out, err, report::TextStyle{outIsTerminal}};
        report::Invocation invocation{o, p.archive, p.app};
        int status = 0;
        try {
            status = run(invocation);
        } catch (const std::bad_alloc&) {
            report::complain(err, "out of memory");
            return row.cannotFinishStatus;
        } catch (const std::exception& e) {
            // A thread that could not be started, say: the command could not finish.
            report::complain(err, std::string("unexpected error: ") + e.what());
            return row.cannotFinishStatus;
        }
        return finish(out, err, status, row.cannotFinishStatus);
    }
    return usageError(err, "a command is required");
}

}  // namespace gob
