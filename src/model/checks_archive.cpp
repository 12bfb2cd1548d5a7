// The checks of the archive as a whole: the level list against the ".LEV" members, and
// member names that differ only in letter case.
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive/member_reader.h"
#include "base/text.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/level_reader.h"
#include "model/model_lines.h"

namespace gob {
namespace {

constexpr std::string_view LevelList = "JEDI.LVL";

using Finder = std::function<std::int32_t(std::string_view)>;

std::string_view trimSpace(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The base names the level list names, upper-cased, each checked against the ".LEV" members.
std::unordered_set<std::string> checkLevelList(std::string_view archivePath, const Archive& archive,
                                               FindingList& out, const Finder& findRow) {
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
        const std::string_view t = trimSpace(line.substr(0, 4096));
        if (t.empty() || t.front() == '#' || equalsUpper(t.substr(0, 6), "LEVELS")) continue;
        const std::size_t comma = t.find(',');
        if (comma == std::string_view::npos) continue;
        std::string_view rest = t.substr(comma + 1);
        rest = trimSpace(rest.substr(0, rest.find(',')));
        if (rest.empty()) continue;
        const std::string key = toUpper(rest);
        listed.insert(key);
        if (findRow(key + ".LEV") != 0) continue;
        out.add(member, number, Severity::Error, check_id::Members,
                "the level list names level " + model::quoted(rest) + ", but the archive has no " +
                    key + ".LEV");
    }
    if (reader.ioError()) out.add(member, 0, Severity::Error, check_id::Members, *reader.ioError());
    reader.closeMember();
    return listed;
}

}  // namespace

void checkArchive(std::string_view archivePath, std::string_view archiveName,
                  const Archive& archive, const LevelCatalogue& catalogue, FindingList& out,
                  const MemberIndex* index) {
    const Finder findRow = [&](std::string_view name) {
        return index ? index->find(name) : findMember(archive, name);
    };
    const bool haveList = findMember(archive, LevelList) != 0;
    const std::unordered_set<std::string> listed = checkLevelList(archivePath, archive, out, findRow);
    if (haveList) {
        for (const std::string& name : catalogue.levelNames) {
            if (listed.contains(toUpper(name))) continue;
            const std::int32_t row = findRow(name + ".LEV");
            out.add(row ? std::string(archive.row(row).name.view()) : name + ".LEV", 1,
                    Severity::Warning, check_id::UnlistedLevel,
                    "level " + model::quoted(name) + " is not in the level list " +
                        std::string(LevelList));
        }
    }
    std::map<std::string, std::vector<std::int32_t>> rowsByName;
    for (std::int32_t r = 1; r <= archive.memberCount; ++r)
        rowsByName[toUpper(archive.row(r).name.view())].push_back(r);
    for (const auto& [name, rows] : rowsByName) {
        if (rows.size() < 2) continue;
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
