/*
 * Checks each level and then the archive as a whole, and writes what was found as one HTML page.
 * checkEveryLevel reads a level's model, gathers the findings of the reading and of the checks in
 * one list, then counts and sorts them into a CheckedLevel. A level that cannot be read stays in
 * the result with its reason, so the page can say so. writeChecksPage turns that vector into
 * sections in the same order, and findingLink gives each finding its link. The caller supplies
 * `pageOf`, since a long member's lines may be spread over several pages.
 */
#include "report/html_checks.h"

#include <algorithm>
#include <span>

#include "model/level_reader.h"
#include "report/html_source.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

// Takes the totals from the list's own counters, so it is called before the findings are moved out
// of the list.
void count(CheckedLevel& c, const FindingList& list) {
    c.errors = list.errorCount();
    c.warnings = list.warningCount();
}

// The level's own members first (".LEV", ".O", ".INF"), then the others by name; in a
// member by line, its notes of findings left out after its lines.
void order(std::vector<Finding>& findings, std::span<const std::string> own = {}) {
    // The place of the member in `own`; a member not found there gets own.size(), which puts it
    // after them all. With three own members, the third ranks 2 and any other 3. When `own` is
    // empty, all rank 0 and the names decide.
    const auto rank = [&](const Finding& f) {
        return static_cast<std::size_t>(std::find(own.begin(), own.end(), f.member) - own.begin());
    };
    // Stable, so findings on the same line of a member keep the order in which they were added.
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a.member != b.member) return a.member < b.member;
        // When just one of the two is a note, `a` goes first exactly if `b` is the note.
        if (a.dropNote != b.dropNote) return b.dropNote;
        return a.line < b.line;
    });
}

std::string plural(std::int64_t n, std::string_view one) {
    return groupedNumber(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

// Appends one list item to `out`. The line number is left out when the finding has none, and the
// place is plain text when findingLink finds no member to link to.
void appendFinding(std::string& out, const Archive& archive, const Finding& f,
                   const LinePage& pageOf) {
    const bool error = f.severity == Severity::Error;
    std::string where = archiveUtf8(f.member);
    if (f.line > 0) where += ":" + std::to_string(f.line);
    const std::string link = findingLink(archive, f, pageOf);
    out += "<li>";
    if (link.empty()) {
        appendHtml(out, where);
    } else {
        out += "<a href=\"" + link + "\">";
        appendHtml(out, where);
        out += "</a>";
    }
    out += error ? ": <span class=\"sev-error\">error</span>: "
                 : ": <span class=\"sev-warning\">warning</span>: ";
    appendArchiveHtml(out, f.message);
    out += " [";
    appendHtml(out, f.id);
    out += "]</li>\n";
}

}  // namespace

// Places count from 1 in menu order, and levelAt turns a place into the catalogue's level number.
// If the last level cannot be read, `kept` ends up empty, because it is cleared before each
// reading.
std::vector<CheckedLevel> checkEveryLevel(const Session& session, const FileIndex& files,
                                          KeptModel* kept) {
    std::vector<CheckedLevel> levels;
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    for (std::int32_t place = 1; place <= session.catalogue.levelCount(); ++place) {
        if (kept) *kept = KeptModel{};  // let go before the next level is read
        const std::int32_t level = session.catalogue.levelAt(place);
        CheckedLevel c;
        c.place = place;
        c.name = session.catalogue.name(level);
        Result<LevelModel> model = readLevelModel(source, level);
        if (!model) {
            // The findings stay empty and the totals 0, so readers must look at `checked` before
            // taking this for a level without errors.
            c.checked = false;
            c.why = model.error().message;
        } else {
            // Moved out of the model so that the checks add to what the reading found. A model
            // handed on through `kept` therefore no longer carries its findings.
            FindingList found = std::move(model->findings);
            checkLevel(*model, files, found);
            // Comes after the checks, when it is known what was left out, and before the findings
            // are taken, so that its notes are sorted with them.
            found.noteDropped();
            count(c, found);
            c.findings = std::move(found.all());
            order(c.findings, model->memberNames);
            c.named = levelNames(c.name, *model);
            // The move comes last: order and levelNames above still read the model.
            if (kept) *kept = KeptModel{place, std::move(*model)};
        }
        levels.push_back(std::move(c));
    }
    FindingList found;
    checkArchive(session.archivePath, session.archiveFileName, session.archive, session.catalogue,
                 found);
    found.noteDropped();
    // `place` stays 0, which is how writeChecksPage tells this entry from a level.
    CheckedLevel whole;
    whole.name = session.archiveFileName;
    count(whole, found);
    whole.findings = std::move(found.all());
    order(whole.findings);
    levels.push_back(std::move(whole));
    return levels;
}

// Row 0 means that the archive has no such member. A finding without a line links to the member's
// page with no anchor; otherwise `pageOf` picks the page and "#L" plus the line number the place
// on it.
std::string findingLink(const Archive& archive, const Finding& f, const LinePage& pageOf) {
    const std::int32_t row = findMember(archive, f.member);
    if (row == 0) return {};
    if (f.line <= 0) return memberPage(row);
    return memberPage(row, pageOf(row, f.line)) + "#L" + std::to_string(f.line);
}

// The template is rendered once around the gap for the findings, and the sections are written into
// that gap piece by piece, so the whole page is never held as one string.
Status writeChecksPage(const HtmlTemplates& templates, ReportFolder& folder, const Session& session,
                       const std::vector<CheckedLevel>& levels, const LinePage& pageOf) {
    // Named, not bound: a lambda below writes them.
    const std::pair<std::string, std::string> halves =
        templates.renderAround("checks", "findings", mustache::data());
    const std::string& before = halves.first;
    const std::string& after = halves.second;
    PageFrame frame{"Checks", "", "checks", {}};
    return templates.writePage(folder, "checks.html", frame, [&](ReportFolder::File& out) {
        out.write(before);
        for (const CheckedLevel& c : levels) {
            std::string html;
            if (c.place > 0) {
                html += "<section id=\"level-" + std::to_string(c.place) + "\">\n<h2>" +
                        std::to_string(c.place) + ". ";
                appendArchiveHtml(html, c.name);
                const std::string& title =
                    session.catalogue.title(session.catalogue.levelAt(c.place));
                if (!title.empty()) {
                    html += " <span class=\"note\">";
                    appendArchiveHtml(html, title);
                    html += "</span>";
                }
                html += "</h2>\n";
            } else {
                html += "<section id=\"archive\">\n<h2>The archive as a whole</h2>\n";
            }
            // This branch closes the section itself, because `continue` skips the closing tag at
            // the end of the loop.
            if (!c.checked) {
                html += "<p class=\"problem\">Not checked: ";
                appendArchiveHtml(html, c.why);
                html += "</p>\n</section>\n";
                out.write(html);
                continue;
            }
            html +=
                "<p>" + plural(c.errors, "error") + ", " + plural(c.warnings, "warning") + "</p>\n";
            out.write(html);
            if (!c.findings.empty()) {
                out.write("<ul class=\"findings\">\n");
                for (const Finding& f : c.findings) {
                    // The string is reused for each finding; what it held was already written out.
                    html.clear();
                    appendFinding(html, session.archive, f, pageOf);
                    out.write(html);
                }
                out.write("</ul>\n");
            }
            out.write("</section>\n");
        }
        out.write(after);
    });
}

}  // namespace gob::report
