// The completion scripts are small: a word in command place is one of the commands; after a
// command, a word that starts with "-" is one of its options; the word after an option or in
// an argument's place that takes one of a fixed list of values is one of them; any other word
// is a file name, as the shell completes it by default.
#include "report/completions.h"

#include <sstream>
#include <vector>

#include "report/command_table.h"

namespace gob::report {
namespace {

// Builds completion scripts for three shells from the program's CLI11 definition. commandWords
// first reduces each table row and its subcommand to a CommandWords with its OptionWords, so CLI11
// is questioned in one place. bash, zsh and fish then each write those same lists in their shell's
// syntax, and completionScript picks the writer. A change to what is offered belongs in
// commandWords, a change to how it is written in the three writers.
struct OptionWords {
    std::vector<std::string> names;  // "--format", "-o"
    std::string help;
    // True with an empty `values` means a free value, for which the scripts fall back to file
    // names.
    bool takesValue = false;
    std::vector<std::string> values;  // a fixed list, or none
};

struct CommandWords {
    std::string name;
    std::string help;
    std::vector<OptionWords> options;
    std::vector<std::string> argumentValues;  // the first argument's fixed list, or none
};

// The values of an IsMember check, from the type name CLI11 gives it: "TEXT:{svg,png,pdf}".
std::vector<std::string> fixedValues(const CLI::Option& option) {
    // For "TEXT:{svg,png,pdf}" open is 4 and close is 17, so the 11 characters from 6 on are
    // taken: "svg,png,pdf". option_text does not alter this type name; it changes the help alone.
    const std::string type = option.get_type_name();
    const std::size_t open = type.find(":{");
    const std::size_t close = type.rfind('}');
    std::vector<std::string> values;
    // A type without a braced list, such as plain "TEXT", gives no values rather than an error.
    if (open == std::string::npos || close == std::string::npos || close < open) return values;
    std::stringstream list(type.substr(open + 2, close - open - 2));
    // Splits at each comma, so a value that itself held a comma would be offered as two.
    for (std::string value; std::getline(list, value, ',');) values.push_back(value);
    return values;
}

// Follows the table's order. Each row needs a subcommand of its name in `program`, because
// get_subcommand throws when there is none.
std::vector<CommandWords> commandWords(const CLI::App& program) {
    std::vector<CommandWords> commands;
    for (const CommandRow& row : commandTable()) {
        const CLI::App* sub = program.get_subcommand(std::string(row.name));
        CommandWords c{std::string(row.name), std::string(row.summary), {}, {}};
        for (const CLI::Option* option : sub->get_options()) {
            if (option->get_positional()) {
                // With an archive the first argument is a file, so no list is kept for such a
                // command. For the others the first positional with a list wins: completion's
                // SHELL gives bash, zsh and fish.
                if (c.argumentValues.empty() && !row.takesArchive)
                    c.argumentValues = fixedValues(*option);
                continue;
            }
            OptionWords o;
            for (const std::string& s : option->get_snames()) o.names.push_back("-" + s);
            for (const std::string& l : option->get_lnames()) o.names.push_back("--" + l);
            o.help = option->get_description();
            // A flag expects no items, so its maximum is 0; an option bound to a string, number or
            // vector has a larger one.
            o.takesValue = option->get_items_expected_max() > 0;
            o.values = fixedValues(*option);
            c.options.push_back(std::move(o));
        }
        // help's argument is a command.
        if (row.name == "help")
            for (const CommandRow& other : commandTable())
                c.argumentValues.emplace_back(other.name);
        commands.push_back(std::move(c));
    }
    return commands;
}

// The separator goes in before each word but the first: "-o" and "--output" with "|" give
// "-o|--output", which is a pattern of a bash case.
std::string joined(const std::vector<std::string>& words, std::string_view between = " ") {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += between;
        out += w;
    }
    return out;
}

// Quoted for the shells' single quotes.
std::string shellQuoted(std::string_view text) {
    std::string out = "'";
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: level's becomes 'level'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// zsh takes ":" as a field separator in descriptions and "[" "]" as the bounds of one.
std::string zshText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, as it would otherwise escape the character after it.
        // "LINE: message [id]" becomes "LINE\: message \[id\]".
        if (c == ':' || c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The script takes the command from the word right after the program's name. Names and values go
// unquoted into space-separated lists within single quotes, so they must hold neither spaces nor
// quotes.
std::string bash(const std::vector<CommandWords>& commands) {
    std::ostringstream s;
    std::vector<std::string> names;
    for (const CommandWords& c : commands) names.push_back(c.name);
    s << "# bash completion for gobreport (made by: gobreport completion bash)\n"
      << "_gobreport() {\n"
      << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      << "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "        COMPREPLY=($(compgen -W '" << joined(names)
      << " --help --version' -- \"$cur\"))\n"
      << "        return\n"
      << "    fi\n"
      << "    local options= values= arguments=\n"
      << "    case ${COMP_WORDS[1]} in\n";
    for (const CommandWords& c : commands) {
        std::vector<std::string> all;
        for (const OptionWords& o : c.options)
            all.insert(all.end(), o.names.begin(), o.names.end());
        s << "        " << c.name << ")\n            options='" << joined(all) << "'\n";
        if (!c.argumentValues.empty())
            s << "            arguments='" << joined(c.argumentValues) << "'\n";
        // Each option with a list gets its own case on $prev, naming all its spellings, so -x and
        // --long forms lead to the same values.
        for (const OptionWords& o : c.options) {
            if (o.values.empty()) continue;
            s << "            case $prev in " << joined(o.names, "|") << ") values='"
              << joined(o.values) << "' ;; esac\n";
        }
        s << "            ;;\n";
    }
    // Values are tested first because the word after such an option belongs to it, whatever else
    // fits. When no branch applies, COMPREPLY gets nothing and `-o default` brings in file names.
    s << "    esac\n"
      << "    if [ -n \"$values\" ]; then COMPREPLY=($(compgen -W \"$values\" -- \"$cur\"))\n"
      << "    elif [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "    elif [ -n \"$arguments\" ]; then COMPREPLY=($(compgen -W \"$arguments\" -- "
         "\"$cur\"))\n"
      << "    fi\n"
      << "}\n"
      << "complete -o default -F _gobreport gobreport\n";
    return s.str();
}

std::string zsh(const std::vector<CommandWords>& commands) {
    std::ostringstream s;
    s << "#compdef gobreport\n# zsh completion for gobreport (made by: gobreport completion zsh)\n"
      << "_gobreport() {\n"
      << "    local -a commands\n"
      << "    commands=(\n";
    for (const CommandWords& c : commands)
        s << "        " << shellQuoted(c.name + ":" + zshText(c.help)) << "\n";
    // _arguments expects the command itself as the first word, so the program's name is shifted
    // away and CURRENT lowered by one to keep pointing at the same word.
    s << "    )\n"
      << "    if (( CURRENT == 2 )); then\n"
      << "        _describe command commands\n"
      << "        return\n"
      << "    fi\n"
      << "    shift words\n"
      << "    (( CURRENT-- ))\n"
      << "    case $words[1] in\n";
    for (const CommandWords& c : commands) {
        s << "        " << c.name << ")\n            _arguments";
        for (const OptionWords& o : c.options) {
            for (const std::string& name : o.names) {
                // Each spelling is a spec of its own, such as --format[help]:value:(svg png pdf).
                // The help is escaped before the brackets are put around it, so that these remain
                // its bounds.
                std::string entry = name + "[" + zshText(o.help) + "]";
                if (o.takesValue)
                    entry += ":value:" + (o.values.empty() ? std::string("_files")
                                                          : "(" + joined(o.values) + ")");
                s << " \\\n                " << shellQuoted(entry);
            }
        }
        // Without a fixed list the remaining arguments are files; with one, the list is tied to
        // the first argument.
        s << " \\\n                "
          << shellQuoted(c.argumentValues.empty() ? std::string("*:file:_files")
                                                  : "1:argument:(" + joined(c.argumentValues) + ")")
          << "\n            ;;\n";
    }
    s << "    esac\n"
      << "}\n"
      << "_gobreport \"$@\"\n";
    return s.str();
}

std::string fish(const std::vector<CommandWords>& commands) {
    std::ostringstream s;
    s << "# fish completion for gobreport (made by: gobreport completion fish)\n";
    // These lines hold until a command has been typed; -f keeps file names out of the command's
    // place.
    for (const CommandWords& c : commands) {
        s << "complete -c gobreport -f -n __fish_use_subcommand -a " << c.name << " -d "
          << shellQuoted(c.help) << "\n";
    }
    for (const CommandWords& c : commands) {
        const std::string when = " -n " + shellQuoted("__fish_seen_subcommand_from " + c.name);
        if (!c.argumentValues.empty())
            s << "complete -c gobreport -f" << when << " -a "
              << shellQuoted(joined(c.argumentValues)) << "\n";
        for (const OptionWords& o : c.options) {
            s << "complete -c gobreport" << when;
            for (const std::string& name : o.names)
                s << (name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1));
            // -x asks for a value and shuts out file names, which suits a fixed list; -r asks for
            // one and leaves file names in. A flag gets neither.
            if (!o.values.empty())
                s << " -x -a " << shellQuoted(joined(o.values));
            else if (o.takesValue)
                s << " -r";
            s << " -d " << shellQuoted(o.help) << "\n";
        }
    }
    return s.str();
}

}  // namespace

// The shell's name must match exactly; another one gives an empty string, not an error, so the
// caller has to check it beforehand.
std::string completionScript(std::string_view shell, const CLI::App& program) {
    const std::vector<CommandWords> commands = commandWords(program);
    if (shell == "bash") return bash(commands);
    if (shell == "zsh") return zsh(commands);
    if (shell == "fish") return fish(commands);
    return {};
}

}  // namespace gob::report
