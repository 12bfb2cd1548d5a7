// check: reads each level into the structural model and reports what is wrong with it, then
// what is wrong with the archive as a whole, as MEMBER:LINE: severity: message [id] lines.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "base/text.h"
#include "level/pass_job.h"
#include "model/finding_places.h"
#include "model/level_checks.h"
#include "model/level_reader.h"
#include "report/asset_palettes.h"
#include "report/check_formats.h"
#include "report/json_stream.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

std::string_view severityName(Severity s) {
    return s == Severity::Error ? "error" : "warning";
}

// Only the count 1 takes the bare word: 1 gives "1 error", while 0 and 2 give "0 errors" and "2
// errors". The plural is made by adding an s, so `one` must be a word that allows that.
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
    // The rank is the index in `members`, or members.size() for a member not listed there, which
    // puts the unlisted ones behind the three known ones.
    const auto rank = [&](const Finding& f) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (f.member == members[i]) return i;
        return members.size();
    };
    // Stable, so findings that agree in member, note flag and line stay in the order in which they
    // were added.
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        const std::size_t ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        // Unlisted members all share the last rank, so the name has to separate them; without this
        // test the lines of different members would be mixed together.
        if (ra == members.size() && a.member != b.member) return a.member < b.member;
        if (a.dropNote != b.dropNote) return b.dropNote;  // a member's notes come last
        return a.line < b.line;
    });
}

// Every finding in the order written, with the name it is written under.
std::vector<LocatedFinding> located(const std::vector<FindingGroup>& groups, const Session& session,
                                    const std::string& prefix) {
    // member -> the folder and name it is written under: the loose file's real path where it
    // exists on disk in another letter case, the prefix and the member's name otherwise.
    std::map<std::string, std::pair<std::string, std::string>> onDisk;
    const auto placeOf =
        [&](const std::string& member) -> const std::pair<std::string, std::string>& {
        auto [found, fresh] = onDisk.try_emplace(member, prefix, member);
        if (!fresh || prefix.empty()) return found->second;
        const std::string typed = prefix + member;
        const std::optional<std::string> real = resolvePath(typed);
        if (real && real->size() == typed.size() && equalsUpper(*real, typed))
            found->second = {real->substr(0, prefix.size()), real->substr(prefix.size())};
        return found->second;
    };
    std::vector<LocatedFinding> all;
    for (const FindingGroup& g : groups) {
        for (const Finding& f : g.findings) {
            // The archive's own findings are about the archive, which is no loose file.
            if (g.level.empty() && f.member == session.archiveFileName) {
                all.push_back({&f, std::string(), f.member, g.level});
                continue;
            }
            const auto& [folder, name] = placeOf(f.member);
            all.push_back({&f, folder, name, g.level});
        }
    }
    return all;
}

void writeText(Output& o, const std::vector<LocatedFinding>& findings) {
    for (const LocatedFinding& l : findings) {
        const Finding& f = *l.finding;
        o.out << shown(l.prefix + l.member, o.style);
        if (f.line > 0) o.out << ':' << f.line;
        o.out << ": " << severityName(f.severity) << ": " << shown(f.message, o.style) << " ["
              << f.id << "]\n";
    }
}

void placeJson(JsonStream& json, std::string_view name, std::int32_t index) {
    json.key(name);
    if (index < 0)
        json.null();
    else
        json.value(std::int64_t{index});
}

// Written as it is made, DEL escaped like the other control bytes: no raw one reaches a
// terminal.
void writeJson(Output& o, const Session& session, const std::vector<LocatedFinding>& located,
               const FindingList& totals, std::size_t levels) {
    BufferedOut out(o.out);
    JsonStream json(out, DeleteByte::Escaped);
    json.beginObject();
    json.key("archive");
    json.value(utf8Of(session.archiveFileName));
    json.key("findings");
    json.beginArray();
    for (const LocatedFinding& l : located) {
        const Finding& f = *l.finding;
        json.beginObject();
        json.key("member");
        json.value(l.prefix + utf8Of(l.member));
        json.key("line");
        json.value(std::int64_t{f.line});
        json.key("severity");
        json.value(severityName(f.severity));
        json.key("id");
        json.value(f.id);
        json.key("message");
        json.value(utf8Of(f.message));
        json.key("level");
        json.value(utf8Of(l.level));
        placeJson(json, "sector", f.sector);
        placeJson(json, "wall", f.wall);
        placeJson(json, "object", f.object);
        json.endObject();
    }
    json.endArray();
    json.key("errors");
    json.value(std::int64_t{totals.errorCount()});
    json.key("warnings");
    json.value(std::int64_t{totals.warningCount()});
    json.key("levels");
    json.value(static_cast<std::int64_t>(levels));
    json.endObject();
    json.finish();
}

// Whether findings of this id are reported, by --select and --ignore.
bool chosen(const CheckOptions& options, std::string_view id) {
    const auto named = [&](const std::vector<std::string>& ids) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    return (options.select.empty() || named(options.select)) && !named(options.ignore);
}

// The levels to check, as 1-based level indices in menu order, each once.
Result<std::vector<std::int32_t>> chosenLevels(const LevelCatalogue& catalogue,
                                               const std::vector<std::string>& references) {
    std::vector<std::int32_t> levels;
    if (references.empty()) {
        // Places run from 1 to levelCount() inclusive; levelAt turns each into the level index
        // that runCheck works with.
        for (std::int32_t place = 1; place <= catalogue.levelCount(); ++place)
            levels.push_back(catalogue.levelAt(place));
        return levels;
    }
    for (const std::string& reference : references) {
        const Result<std::int32_t> place = levelPlace(catalogue, reference);
        if (!place) return place.error();
        const std::int32_t level = catalogue.levelAt(*place);
        // Duplicates are found by the resolved index, not by the reference, so two ways of naming
        // one level count once. References that resolve to levels 3, 1, 3 give 3, 1: the first
        // mention fixes the position.
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    }
    return levels;
}

}  // namespace

CheckFormat checkFormatOf(std::string_view name) {
    if (name == "json") return CheckFormat::Json;
    if (name == "sarif") return CheckFormat::Sarif;
    if (name == "github") return CheckFormat::Github;
    return CheckFormat::Text;
}

// The exit status of a check that could not be done, as linters have it: a CI job tells "the
// mod has faults" (1) from "the tool could not run" (2).
constexpr int CannotCheck = 2;

int runCheck(Output& o, const std::string& archive, const CheckOptions& options) {
    Result<std::unique_ptr<AssetArchives>> opened = openAssetArchives(archive, options.with);
    if (!opened) {
        complain(o.err, opened.error().message);
        return CannotCheck;
    }
    return runCheck(o, **opened, options);
}

// What the check of an archive found, in the order it is written.
struct ArchiveCheck::Found {
    const Session* session = nullptr;
    std::vector<FindingGroup> groups;  // what `all` points into
    std::vector<LocatedFinding> all;
    FindingList totals;
    std::size_t levelCount = 0;
};

ArchiveCheck::ArchiveCheck() = default;
ArchiveCheck::~ArchiveCheck() = default;

bool ArchiveCheck::find(Output& o, const AssetArchives& archives, const CheckOptions& options) {
    found_.reset();
    const Session& session = archives.main;
    FileIndex files;
    files.addArchive(session.archive);
    for (const std::unique_ptr<Session>& more : archives.with) {
        files.addArchive(more->archive);
        files.withOthers = true;
    }
    const AssetLookup assets =
        [&](std::string_view name) -> std::optional<Result<std::vector<std::uint8_t>>> {
        const std::optional<AssetSource::Found> found = archives.source.find(name);
        if (!found) return std::nullopt;
        return archives.source.read(*found);
    };
    const Result<std::vector<std::int32_t>> levels =
        chosenLevels(session.catalogue, options.levels);
    if (!levels) {
        complain(o.err, levels.error().message);
        return false;
    }
    const auto keep = [&](std::string_view id) { return chosen(options, id); };

    auto result = std::make_unique<Found>();
    result->session = &session;
    result->levelCount = levels->size();
    FindingList& totals = result->totals;
    std::vector<FindingGroup>& groups = result->groups;
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    std::vector<std::string> named;  // the levels named, for the archive's findings
    const MemberIndex members(session.archive);
    for (const std::int32_t level : *levels) {
        // The geometry and the objects are checked while the other members are still read.
        LevelChecksAhead ahead;
        Result<LevelModel, ModelError> model =
            readLevelModelWithin(source, level, options.modelBudget, &members, ahead.stages());
        if (!model) {
            complain(o.err, session.catalogue.name(level) + ": " + model.error().message);
            return false;
        }
        FindingList found = std::move(model->findings);
        checkLevel(*model, files, found, &ahead);
        // The locator's memory is given back while the assets are checked.
        PassJob releaseLocator([&] { ahead.locator.reset(); }, ahead.locator.has_value());
        checkAssets(*model, assets, found);
        found.keepOnly(keep);
        found.noteDropped();
        FindingGroup group{model->levelName, std::move(found.all())};
        found.all().clear();
        sortFindings(group.findings, model->memberNames);
        placeFindings(*model, group.findings);
        totals.append(std::move(found));
        groups.push_back(std::move(group));
        if (!options.levels.empty()) named.push_back(toUpper(model->levelName));
        releaseLocator.join();
        releaseLevelModel(std::move(*model));
    }
    FindingList archiveFindings;
    checkArchive(session.archivePath, session.archiveFileName, session.archive, session.catalogue,
                 archiveFindings, named, &members);
    archiveFindings.keepOnly(keep);
    archiveFindings.noteDropped();
    FindingGroup archiveGroup{"", std::move(archiveFindings.all())};
    archiveFindings.all().clear();
    sortFindings(archiveGroup.findings, {});
    totals.append(std::move(archiveFindings));
    groups.push_back(std::move(archiveGroup));

    result->all = located(groups, session, options.prefix);
    found_ = std::move(result);
    return true;
}

int ArchiveCheck::write(Output& o, const CheckOptions& options) const {
    if (!found_) return CannotCheck;
    const Found& f = *found_;
    switch (options.format) {
        case CheckFormat::Text:
            writeText(o, f.all);
            break;
        case CheckFormat::Json:
            writeJson(o, *f.session, f.all, f.totals, f.levelCount);
            break;
        case CheckFormat::Sarif:
            writeSarif(o.out, f.all, !options.prefix.empty());
            break;
        case CheckFormat::Github:
            writeGithub(o.out, f.all);
            break;
    }
    // Findings that did not reach standard output: no summary; the command's end says why.
    o.out.flush();
    if (!o.out) return CannotCheck;
    o.err << plural(f.totals.errorCount(), "error") << ", "
          << plural(f.totals.warningCount(), "warning") << " in "
          << plural(static_cast<std::int64_t>(f.levelCount), "level") << '\n';
    if (f.totals.errorCount() > 0) return 1;
    if (options.werror && f.totals.warningCount() > 0) return 1;
    return 0;
}

int runCheck(Output& o, const AssetArchives& archives, const CheckOptions& options) {
    ArchiveCheck check;
    if (!check.find(o, archives, options)) return CannotCheck;
    return check.write(o, options);
}

}  // namespace gob::report
