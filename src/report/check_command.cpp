// check: reads each level into the structural model and reports what is wrong with it, then
// what is wrong with the archive as a whole, as MEMBER:LINE: severity: message [id] lines.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/level_checks.h"
#include "model/level_reader.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;

std::string_view severityName(Severity s) { return s == Severity::Error ? "error" : "warning"; }

std::string plural(std::int64_t n, std::string_view one) {
    return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

// One level's or the archive's findings, in the order they are written.
struct FindingGroup {
    std::string level;  // empty for the archive
    std::vector<Finding> findings;
};

// Findings of a level sorted by member (".LEV", ".O", ".INF", then others) and line.
void sortFindings(std::vector<Finding>& findings, const std::array<std::string, 3>& members) {
    const auto rank = [&](const Finding& f) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (f.member == members[i]) return i;
        return members.size();
    };
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        const std::size_t ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra == members.size() && a.member != b.member) return a.member < b.member;
        if (a.dropNote != b.dropNote) return b.dropNote;  // a member's notes come last
        return a.line < b.line;
    });
}

void writeText(Output& o, const std::vector<FindingGroup>& groups) {
    for (const FindingGroup& g : groups) {
        for (const Finding& f : g.findings) {
            o.out << shown(f.member, o.style);
            if (f.line > 0) o.out << ':' << f.line;
            o.out << ": " << severityName(f.severity) << ": " << shown(f.message, o.style) << " ["
                  << f.id << "]\n";
        }
    }
}

void writeJson(Output& o, const std::vector<FindingGroup>& groups, const FindingList& totals,
               std::size_t levels) {
    Json findings = Json::array();
    for (const FindingGroup& g : groups) {
        for (const Finding& f : g.findings) {
            findings.push_back({{"member", utf8Of(f.member)},
                                {"line", f.line},
                                {"severity", severityName(f.severity)},
                                {"id", f.id},
                                {"message", utf8Of(f.message)},
                                {"level", utf8Of(g.level)}});
        }
    }
    const Json document = {{"findings", std::move(findings)},
                           {"errors", totals.errorCount()},
                           {"warnings", totals.warningCount()},
                           {"levels", levels}};
    o.out << document.dump(2) << '\n';
}

// The levels to check, as 1-based level indices in menu order, each once.
Result<std::vector<std::int32_t>> chosenLevels(const LevelCatalogue& catalogue,
                                               const std::vector<std::string>& references) {
    std::vector<std::int32_t> levels;
    if (references.empty()) {
        for (std::int32_t place = 1; place <= catalogue.levelCount(); ++place)
            levels.push_back(catalogue.levelAt(place));
        return levels;
    }
    for (const std::string& reference : references) {
        const Result<std::int32_t> place = levelPlace(catalogue, reference);
        if (!place) return place.error();
        const std::int32_t level = catalogue.levelAt(*place);
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    }
    return levels;
}

}  // namespace

int runCheck(Output& o, const std::string& archive, const CheckOptions& options) {
    Result<Session> opened = openReportArchive(archive);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    const Session& session = *opened;
    FileIndex files;
    files.addArchive(session.archive);
    for (const std::string& other : options.with) {
        Result<Session> more = openReportArchive(other);
        if (!more) {
            complain(o.err, other + ": " + more.error().message);
            return 1;
        }
        files.addArchive(more->archive);
        files.withOthers = true;
    }
    const Result<std::vector<std::int32_t>> levels = chosenLevels(session.catalogue, options.levels);
    if (!levels) {
        complain(o.err, levels.error().message);
        return 1;
    }

    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    FindingList totals;
    std::vector<FindingGroup> groups;
    for (const std::int32_t level : *levels) {
        Result<LevelModel, ModelError> model = readLevelModelWithin(source, level, options.modelBudget);
        if (!model) {
            complain(o.err, session.catalogue.name(level) + ": " + model.error().message);
            return model.error().kind == ModelError::Kind::TooLarge ? 2 : 1;
        }
        FindingList found = std::move(model->findings);
        checkLevel(*model, files, found);
        found.noteDropped();
        FindingGroup group{model->levelName, std::move(found.all())};
        found.all().clear();
        sortFindings(group.findings, model->memberNames);
        totals.append(std::move(found));
        groups.push_back(std::move(group));
    }
    FindingList archiveFindings;
    checkArchive(session.archivePath, session.archiveFileName, session.archive, session.catalogue,
                 archiveFindings);
    archiveFindings.noteDropped();
    FindingGroup archiveGroup{"", std::move(archiveFindings.all())};
    archiveFindings.all().clear();
    sortFindings(archiveGroup.findings, {});
    totals.append(std::move(archiveFindings));
    groups.push_back(std::move(archiveGroup));

    if (o.json) {
        writeJson(o, groups, totals, levels->size());
    } else {
        writeText(o, groups);
    }
    // Findings that did not reach standard output: no summary; the command's end says why.
    o.out.flush();
    if (!o.out) return 1;
    o.err << plural(totals.errorCount(), "error") << ", " << plural(totals.warningCount(), "warning")
          << " in " << plural(static_cast<std::int64_t>(levels->size()), "level") << '\n';
    if (totals.errorCount() > 0) return 1;
    if (options.werror && totals.warningCount() > 0) return 1;
    return 0;
}

}  // namespace gob::report
