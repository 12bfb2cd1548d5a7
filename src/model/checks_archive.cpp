// The checks of the archive as a whole: the level list against the ".LEV" members, and
// member names that differ only in letter case.
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive/member_reader.h"
#include "base/text.h"
#include "level/catalogue.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"

namespace gob {
namespace {

// Looked up as a member name and also quoted in the warnings about unlisted levels.
constexpr std::string_view LevelList = "JEDI.LVL";

// The key with tabs and carriage returns taken off its ends as well as blanks: what the
// author of a list line most likely meant, which the level menu does not read.
std::string_view looseKey(std::string_view key) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!key.empty() && space(key.front())) key.remove_prefix(1);
    while (!key.empty() && space(key.back())) key.remove_suffix(1);
    return key;
}

// The base names the level list names, upper-cased, each checked against the ".LEV" members.
// The lines are read as the level menu reads them; a key that matches a level only once tabs
// or carriage returns around it are dropped is one warning, and that level counts as listed.
std::unordered_set<std::string> checkLevelList(std::string_view archivePath, const Archive& archive,
                                               FindingList& out) {
    std::unordered_set<std::string> listed;
    const std::int32_t row = findMember(archive, LevelList);
    if (row == 0) return listed;
    const std::string member(archive.row(row).name.view());
    MemberReader reader;
    reader.openRow(archivePath, archive, row);
    std::string_view line;
    LineNumber number = 0;
    while (reader.nextLine(line)) {
        ++number;
        const std::optional<LevelListLine> entry = readLevelListLine(line.substr(0, 4096));
        if (!entry || entry->key.empty()) continue;
        const std::string key = toUpper(entry->key);
        if (findMember(archive, key + ".LEV") != 0) {
            listed.insert(key);
            continue;
        }
        const std::string loose = toUpper(looseKey(entry->key));
        if (!loose.empty() && loose != key && findMember(archive, loose + ".LEV") != 0) {
            listed.insert(loose);
            const bool tab = entry->key.find('\t') != std::string_view::npos;
            out.add(member, number, Severity::Warning, check_id::Members,
                    "the level list names " + model::quoted(entry->key) + " with a " +
                        (tab ? "tab" : "carriage return") +
                        " in it; the level menu reads the name as written and does not match "
                        "level " +
                        loose);
            continue;
        }
        listed.insert(key);
        out.add(member, number, Severity::Error, check_id::Members,
                "the level list names level " + model::quoted(entry->key) +
                    ", but the archive has no " + key + ".LEV");
    }
    if (reader.ioError()) out.add(member, 0, Severity::Error, check_id::Members, *reader.ioError());
    reader.closeMember();
    return listed;
}

}  // namespace

void checkArchive(std::string_view archivePath, std::string_view archiveName,
                  const Archive& archive, const LevelCatalogue& catalogue, FindingList& out) {
    const bool haveList = findMember(archive, LevelList) != 0;
    const std::unordered_set<std::string> listed = checkLevelList(archivePath, archive, out);
    // Without a level list no level can be missing from it, so the comparison is skipped rather
    // than warning about every one.
    if (haveList) {
        for (const std::string& name : catalogue.levelNames) {
            if (listed.contains(toUpper(name))) continue;
            const std::int32_t row = findMember(archive, name + ".LEV");
            // Prefers the member's own spelling; the built name serves only when no row is found.
            out.add(row ? std::string(archive.row(row).name.view()) : name + ".LEV", 1,
                    Severity::Warning, check_id::UnlistedLevel,
                    "level " + model::quoted(name) + " is not in the level list " +
                        std::string(LevelList));
        }
    }
    // An ordered map, so the findings come out in name order and are the same on each run. Member
    // rows count from 1.
    std::map<std::string, std::vector<std::int32_t>> rowsByName;
    for (std::int32_t r = 1; r <= archive.memberCount; ++r)
        rowsByName[toUpper(archive.row(r).name.view())].push_back(r);
    for (const auto& [name, rows] : rowsByName) {
        if (rows.size() < 2) continue;
        // Later rows are compared with the first, not with each other: rows 4, 9 and 12 give two
        // findings, 9 against 4 and 12 against 4.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::string_view first = archive.row(rows[0]).name.view();
            const std::string_view again = archive.row(rows[i]).name.view();
            out.add(archiveName, 0, Severity::Warning, check_id::DuplicateMember,
                    "member #" + std::to_string(rows[i]) + " " + model::quoted(again) +
                        (first == again ? " has the same name as" : " differs only in letter case from") +
                        " member #" + std::to_string(rows[0]) + " " + model::quoted(first));
        }
    }
}

}  // namespace gob
