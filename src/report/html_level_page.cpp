/*
 * Writes one HTML page per checked level: an introduction, the map with its controls, the findings
 * and the statistics. writeLevelPages is the entry; it makes the folder, settles the order of
 * levels and passes a model already in memory to writeOne when there is one. writeOne first
 * gathers what the page needs (statistics, model, placed findings, scene), then streams the page
 * through a callback, while writeLevelMap puts its pictures and data file beside it through
 * writeReportFile. The helpers before it build HTML strings from JSON, scene and findings. A level
 * whose statistics or map fail still gets a page, with the reason in place of that part.
 */
#include "report/html_level_page.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "level/scan_driver.h"
#include "model/finding_places.h"
#include "model/level_reader.h"
#include "report/html_source.h"
#include "report/html_text.h"
#include "report/level_json.h"
#include "report/map_drawing.h"
#include "report/svg_writer.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;

// Gives a statistic as plain text, not yet escaped; factRow escapes it. Integers are grouped, an
// object with a "text" member yields that text, and a string is used as it is. Anything else falls
// through to its JSON form, so 2.5 shows as 2.5 and a null as the word null.
std::string number(const Json& v) {
    if (v.is_number_integer()) return groupedNumber(v.get<std::int64_t>());
    if (v.is_object() && v.contains("text")) return v["text"].get<std::string>();
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

// Escapes the text but not the tag, so the tag must be a fixed element name. A "th" is marked as
// the header of its row.
void cell(std::string& out, std::string_view tag, std::string_view text, bool numeric = false) {
    out += "<";
    out += tag;
    if (tag == "th") out += " scope=\"row\"";
    out += numeric ? " class=\"num\">" : ">";
    appendHtml(out, text);
    out += "</";
    out += tag;
    out += ">";
}

// A table of named rows of numbers; rows of nothing but zeros are left out, and a total row
// is added when asked.
struct StatTable {
    // StatTable is filled by position in the functions below, so the order of these four fields
    // matters: caption, heads, rows, total.
    std::string caption;
    std::vector<std::string> heads;  // of the number columns
    // The row's name, then its values in the order of heads.
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> rows;
    bool total = true;

    void write(std::string& out) const {
        out += "<table class=\"stats\">\n<caption>";
        appendHtml(out, caption);
        out += "</caption>\n<thead><tr><th scope=\"col\"></th>";
        for (const std::string& h : heads) {
            out += "<th scope=\"col\" class=\"num\">";
            appendHtml(out, h);
            out += "</th>";
        }
        out += "</tr></thead>\n<tbody>\n";
        // One sum per head. The loop stops at the shorter of values and sums, so a row longer than
        // the heads can't write past the end of sums.
        std::vector<std::int64_t> sums(heads.size(), 0);
        // Counts the rows left out. Rows {2,0,1}, {0,0,0} and {3,1,0} give sums 5, 1, 1 and left =
        // 1, which prints "1 row of zeros not shown." under the table.
        std::size_t left = 0;
        for (const auto& [name, values] : rows) {
            bool any = false;
            for (std::size_t i = 0; i < values.size() && i < sums.size(); ++i) {
                sums[i] += values[i];
                any = any || values[i] != 0;
            }
            // A row is left out when none of its values differs from 0, so leaving it out can't
            // change the totals. A negative value keeps its row.
            if (!any) {
                ++left;
                continue;
            }
            out += "<tr>";
            cell(out, "th", name);
            for (const std::int64_t v : values) cell(out, "td", groupedNumber(v), true);
            out += "</tr>\n";
        }
        out += "</tbody>\n";
        if (total) {
            out += "<tfoot><tr><th scope=\"row\">Total</th>";
            for (const std::int64_t v : sums) cell(out, "td", groupedNumber(v), true);
            out += "</tr></tfoot>\n";
        }
        out += "</table>\n";
        if (left > 0) {
            out += "<p class=\"note\">" + groupedNumber(static_cast<std::int64_t>(left)) +
                   (left == 1 ? " row" : " rows") + " of zeros not shown.</p>\n";
        }
    }
};

// Keeps the order of the JSON array and takes as many numbers as it holds. Callers match them to
// Easy, Medium and Hard by position, so the array must have three in that order; an entry that
// isn't a number makes get throw.
std::vector<std::int64_t> triple(const Json& counts) {
    std::vector<std::int64_t> v;
    for (const Json& n : counts) v.push_back(n.get<std::int64_t>());
    return v;
}

void factRow(std::string& out, std::string_view label, const std::string& value) {
    out += "<dt>";
    appendHtml(out, label);
    out += "</dt><dd>";
    appendHtml(out, value);
    out += "</dd>\n";
}

// Lays the statistics out in three columns: facts, tables per difficulty, then generators, flags
// and INF tables. The JSON is const, so [] can't add a missing key: each key read here must exist
// in what levelStatsJson returns, and a key renamed there has to be renamed here too.
std::string statisticsHtml(const Json& j) {
    std::string out =
        "<section class=\"level-stats\" aria-labelledby=\"stats-heading\">\n"
        "<h2 id=\"stats-heading\">Statistics</h2>\n<div class=\"columns\">\n<div>\n"
        "<dl class=\"facts\">\n";
    factRow(out, "Level size", number(j["levelSize"]) + " bytes");
    factRow(out, "Editor", j["editor"].get<std::string>());
    factRow(out, "Gentime", j["gentime"].get<std::string>());
    factRow(out, "Author", j["author"].get<std::string>());
    factRow(out, "Textures", number(j["textures"]));
    factRow(out, "Sectors", number(j["sectors"]));
    factRow(out, "Vertices", number(j["vertices"]));
    factRow(out, "Walls", number(j["walls"]));
    factRow(out, "Layers",
            std::to_string(j["layers"]["min"].get<std::int64_t>()) + " to " +
                std::to_string(j["layers"]["max"].get<std::int64_t>()));
    factRow(out, "Walls per sector", number(j["wallsPerSector"]));
    factRow(out, "Most walls in a sector", number(j["maxWallsPerSector"]));
    factRow(out, "Objects", number(j["objects"]));
    factRow(out, "3D objects", number(j["pods"]));
    factRow(out, "Frames", number(j["frames"]));
    factRow(out, "Sprites", number(j["sprites"]));
    factRow(out, "Sounds", number(j["sounds"]));
    factRow(out, "Generators", number(j["generators"]));
    factRow(out, "Multi-logic objects", number(j["multiLogicObjects"]));
    factRow(out, "VUEs", number(j["vues"]));
    factRow(out, "Objects per sector", number(j["objectsPerSector"]));
    factRow(out, "INF items", number(j["infItems"]));
    factRow(out, "INF items per sector", number(j["infItemsPerSector"]));
    factRow(out, "Difficulty settings", j["difficultySettings"].get<std::string>());
    factRow(out, "Teleporter chutes", number(j["teleporterChutes"]));
    out += "</dl>\n</div>\n<div>\n";

    const std::vector<std::string> levels = {"Easy", "Medium", "Hard"};
    StatTable logics{"Objects per logic", levels, {}};
    for (const Json& l : j["logics"])
        logics.rows.emplace_back(l["logic"].get<std::string>(), triple(l["counts"]));
    logics.write(out);
    StatTable keys{"Keys carried by officers", levels, {}};
    // items() is needed because the colours are the keys of a JSON object, while the other tables
    // here come from arrays of records.
    for (const auto& [colour, counts] : j["keysByOfficer"].items())
        keys.rows.emplace_back(colour, triple(counts));
    keys.write(out);
    StatTable multi{"Multiple-logic objects per first enemy logic", levels, {}};
    for (const Json& l : j["multiLogics"])
        multi.rows.emplace_back(l["logic"].get<std::string>(), triple(l["counts"]));
    multi.write(out);
    out += "</div>\n<div>\n";

    StatTable generators{"Generators per enemy logic", {}, {}};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> Stats = {
        {{"generators", "Generators"},
         {"maxAlive", "Max alive"},
         {"numTerminate", "Num terminate"},
         {"eternal", "Eternals"}}};
    // Heads and values must be built in the same nesting, statistic outside and difficulty inside.
    // That makes 4 x 3 = 12 columns, with column = statistic * 3 + difficulty: "Max alive Hard" is
    // 1 * 3 + 2 = 5, counted from 0.
    for (const auto& [key, head] : Stats)
        for (const std::string& d : levels) generators.heads.push_back(std::string(head) + " " + d);
    for (const Json& g : j["generatorStats"]) {
        std::vector<std::int64_t> values;
        for (const auto& [key, head] : Stats)
            for (const std::int64_t v : triple(g[std::string(key)])) values.push_back(v);
        generators.rows.emplace_back(g["logic"].get<std::string>(), values);
    }
    generators.write(out);
    // The false at the end turns the total row off, here and for the INF keywords.
    StatTable flags{"Sector flags", {"Sectors"}, {}, false};
    for (const Json& f : j["sectorFlags"])
        flags.rows.push_back({f["flag"].get<std::string>(), {f["sectors"].get<std::int64_t>()}});
    flags.write(out);
    StatTable elevators{"Elevators", {"Items"}, {}};
    for (const Json& e : j["elevators"])
        elevators.rows.push_back({e["class"].get<std::string>(), {e["count"].get<std::int64_t>()}});
    elevators.write(out);
    StatTable triggers{"Triggers", {"Items"}, {}};
    for (const Json& t : j["triggers"]) {
        const std::string name = t["class"].get<std::string>();
        // An empty class would leave the row without a visible name, so it gets a label.
        triggers.rows.push_back(
            {name.empty() ? "(no class)" : name, {t["count"].get<std::int64_t>()}});
    }
    triggers.write(out);
    StatTable keywords{"INF keywords", {"Lines"}, {}, false};
    for (const Json& k : j["infKeywords"])
        keywords.rows.push_back(
            {k["keyword"].get<std::string>(), {k["count"].get<std::int64_t>()}});
    keywords.write(out);
    out += "</div>\n</div>\n</section>\n";
    return out;
}

// Appends one list item: where the finding is, its severity, message and id. The place id is used
// twice, as data-place for the page's script and as the fragment of the link to the map, so for
// "s3" the link goes to #s3. A finding without a place gets neither.
void appendFinding(std::string& out, const Archive& archive, const Finding& f,
                   const LinePage& pageOf) {
    const std::string place = placeId(f);
    out += "<li";
    if (!place.empty()) out += " data-place=\"" + place + "\"";
    out += ">";
    std::string where = archiveUtf8(f.member);
    // A line of 0 or less means no line is known, and the member's name stands alone.
    if (f.line > 0) where += ":" + std::to_string(f.line);
    const std::string link = findingLink(archive, f, pageOf);
    // findingLink's result is relative to the report's root, while level pages lie one folder down
    // in l/, hence the "../".
    if (!link.empty()) out += "<a href=\"../" + link + "\">";
    appendHtml(out, where);
    if (!link.empty()) out += "</a>";
    out += f.severity == Severity::Error ? ": <span class=\"sev-error\">error</span>: "
                                         : ": <span class=\"sev-warning\">warning</span>: ";
    // The message is still in the archive's encoding and goes through appendArchiveHtml; the
    // member's name was converted above and needs escaping alone.
    appendArchiveHtml(out, f.message);
    out += " [";
    appendHtml(out, f.id);
    out += "]";
    if (!place.empty()) out += " <a class=\"place\" href=\"#" + place + "\">on the map</a>";
    out += "</li>\n";
}

// Builds the switches and zoom buttons above the map. The ids and data attributes are what the
// page's script can find them by, so they must change together with it.
std::string controlsHtml(const MapScene& scene) {
    std::vector<std::int32_t> layers;
    // Collects the distinct layers of the scene's sectors and sorts them: sectors on layers 1, 0,
    // 1, -1 give the switches -1, 0, 1. A layer without a sector in the scene gets no switch.
    for (const MapSector& s : scene.sectors)
        if (std::find(layers.begin(), layers.end(), s.layer) == layers.end())
            layers.push_back(s.layer);
    std::sort(layers.begin(), layers.end());
    std::string out =
        "<div class=\"map-tools\" id=\"map-tools\">\n<fieldset><legend>Layers</legend>";
    for (const std::int32_t layer : layers) {
        const std::string n = std::to_string(layer);
        out +=
            "<label><input type=\"checkbox\" checked data-layer=\"" + n + "\"> " + n + "</label>";
    }
    out += "</fieldset>\n<fieldset><legend>Objects at</legend>";
    static constexpr std::array<std::string_view, 3> Names = {"Easy", "Medium", "Hard"};
    for (std::size_t d = 0; d < Names.size(); ++d) {
        // One bit per difficulty: Easy 1, Medium 2, Hard 4.
        out += "<label><input type=\"checkbox\" checked data-mask=\"" + std::to_string(1 << d) +
               "\"> ";
        out += Names[d];
        out += "</label>";
    }
    out +=
        "</fieldset>\n<fieldset><legend>Show</legend><label><input type=\"checkbox\" checked "
        "id=\"show-labels\"> Names</label><label><input type=\"checkbox\" checked "
        "id=\"show-objects\"> "
        "Objects</label></fieldset>\n<div class=\"zoom\"><button type=\"button\" id=\"zoom-in\" "
        "aria-label=\"Zoom in\">+</button><button type=\"button\" id=\"zoom-out\" "
        "aria-label=\"Zoom "
        "out\">&minus;</button><button type=\"button\" "
        "id=\"zoom-fit\">Fit</button></div>\n</div>\n";
    return out;
}

// A file of the folder whose bytes `fill` gives piece by piece.
Status writeReportFile(ReportFolder& folder, const std::string& name,
                       const std::function<Status(const FileSink&)>& fill) {
    Result<ReportFolder::File> file = folder.create(name);
    if (!file) return file.error();
    // The sink refers to the local file, so fill must not keep it after returning.
    const Status filled = fill([&](std::string_view bytes) { return file->write(bytes); });
    // The file is closed before fill's status is looked at, so it is closed even after a failed
    // fill. When both failed, the error from closing is the one returned; fill's own error gets
    // the file's path put in front.
    if (Status closed = file->close(); !closed) return closed;
    if (!filled) return Error{folder.shownTarget() + "/" + name + ": " + filled.error().message};
    return Success;
}

// Writes the page of one level. `given` is its model if already read, otherwise the model is read
// here. The return value tells of failed writing or of membersWritten failing; a level that can't
// be read or drawn is reported on the page itself and still counts as Success.
Status writeOne(const HtmlTemplates& templates, ReportFolder& folder, Session& session,
                const CheckedLevel& checked, const LinePage& pageOf,
                const MembersWritten& membersWritten, std::optional<LevelModel> given,
                std::size_t budget) {
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    // Two numbers are in use: checked.place is the position in the level list and names the page
    // and its files, while level is the catalogue's index, used for the name, title and reading.
    const std::int32_t level = session.catalogue.levelAt(checked.place);
    const std::string name = archiveUtf8(session.catalogue.name(level));
    const std::string title = archiveUtf8(session.catalogue.title(level));
    const std::string page = levelPage(checked.place);
    PageFrame frame{title.empty() ? name : name + " · " + title, "../", "level", {"level.js"}};

    std::string intro =
        "<p class=\"note\">Level " + std::to_string(checked.place) + " of the level list";
    // The link is written only when the archive has a member of that name; otherwise the sentence
    // goes on without it.
    if (const std::int32_t row =
            findMember(session.archive, session.catalogue.name(level) + ".LEV");
        row > 0)
        intro +=
            ", read from <a href=\"../" + memberPage(row) + "\">" + htmlEscape(name) + ".LEV</a>";
    intro +=
        ". Hover or focus a place of the map for its facts; a place marked in red has findings, "
        "listed beside the map when you choose it.</p>\n";

    NullProgress quiet;
    // Must come before levelStatsJson, which works from the session: chooseLevel sets
    // session.stats to this place, replacing the level chosen before. A read error is kept there
    // and takes the place of the statistics.
    chooseLevel(session.stats, source, checked.place, false, quiet);
    std::string stats;
    if (session.stats.readError) {
        stats = "<p class=\"problem\">No statistics: ";
        appendArchiveHtml(stats, *session.stats.readError);
        stats += "</p>\n";
    } else {
        stats = statisticsHtml(levelStatsJson(session, checked.place, false));
    }

    Result<LevelModel> model =
        given ? Result<LevelModel>(std::move(*given)) : readLevelModel(source, level);
    // Moving from the optional leaves it engaged with an emptied model; reset drops that
    // remainder.
    given.reset();
    // A copy, because placeFindings changes the findings and checked is const. Without a model
    // they stay as they were and are still listed.
    std::vector<Finding> findings = checked.findings;
    std::optional<MapScene> scene;
    std::string noMap;
    if (!model) {
        noMap = model.error().message;
    } else {
        placeFindings(*model, findings);
        MapOptions options;
        options.objects = true;
        Result<MapScene> built = buildMapScene(*model, options);
        if (built)
            scene = std::move(*built);
        else
            noMap = built.error().message;
    }

    // Has to be decided now, since the frame is handed over before writeLevelMap runs. The test is
    // strict: at a budget of 30000, 20000 walls and 10000 markers stay elements, and one marker
    // more adds the script. The path must match the base given in LevelMapFiles plus "-data.js",
    // and it goes ahead of level.js, which reads the data.
    if (scene && scene->walls.size() + scene->markers.size() > budget)
        frame.scripts.insert(frame.scripts.begin(),
                             "l/" + std::to_string(checked.place) + "-data.js");
    // Set inside the callback and read after it, as the callback returns nothing: summary carries
    // the outcome of the map's files, members that of membersWritten.
    LevelMapSummary summary;
    Status members = Success;
    Status written = templates.writePage(folder, page, frame, [&](ReportFolder::File& out) {
        out.write(intro);
        out.write(
            "<section class=\"level-map\" aria-labelledby=\"map-heading\">\n<h2 "
            "id=\"map-heading\">Map</h2>\n");
        // A scene exists only if the model was read, so the other branch may use *model without
        // testing it.
        if (!scene) {
            std::string why = "<p class=\"problem\">No map: ";
            appendArchiveHtml(why, noMap);
            out.write(why + "</p>\n");
        } else {
            out.write(controlsHtml(*scene));
            out.write("<div class=\"map-area\">\n<div class=\"map-frame\" id=\"map-frame\">\n");
            // The SVG goes straight into the page's own file, so svg.finish() has to come before
            // the closing tags are written to out.
            SvgWriter svg([&](std::string_view bytes) { out.write(bytes); });
            const FileWriter write = [&](const std::string& file,
                                         const std::function<Status(const FileSink&)>& fill) {
                return writeReportFile(folder, file, fill);
            };
            // The first path is from the report's root, for creating the files; the second is from
            // this page, which lies in l/ too. For place 3 they are "l/3" and "3".
            const LevelMapFiles files{"l/" + std::to_string(checked.place),
                                      std::to_string(checked.place), write};
            // With pictures, this call lets the model's sectors go. Nothing after it may read
            // *model; the note below takes its counts from the summary and the rest from the
            // scene.
            summary = writeLevelMap(svg, *model, *scene, findings, files, budget);
            svg.finish();
            out.write(
                "\n</div>\n<div id=\"tip\" class=\"tip\" role=\"tooltip\" hidden></div>\n"
                "<aside id=\"here\" class=\"here\" aria-live=\"polite\"><h3>Chosen place</h3>"
                "<p id=\"here-what\" class=\"note\">Click or press Enter on a place of the map.</p>"
                "<ul class=\"findings\" id=\"here-list\"></ul></aside>\n</div>\n");
            std::string note =
                "<p class=\"note\">" + groupedNumber(static_cast<std::int64_t>(summary.sectors)) +
                " sectors, " + groupedNumber(static_cast<std::int64_t>(summary.walls)) +
                " walls, " + groupedNumber(static_cast<std::int64_t>(summary.objects)) +
                " objects drawn";
            if (summary.pictures)
                note +=
                    "; so many that walls and objects are drawn as pictures under the sectors "
                    "(their facts still show on hover)";
            note += ". Drag to pan, wheel or + and &minus; to zoom.";
            for (const std::string& line : leftOutLines(*scene))
                note += " Not drawn: " + htmlEscape(line) + ".";
            out.write(note + "</p>\n");
        }
        out.write(
            "</section>\n<section class=\"level-findings\" aria-labelledby=\"findings-heading\">\n"
            "<h2 id=\"findings-heading\">Findings</h2>\n");
        std::string html;
        if (!checked.checked) {
            html = "<p class=\"problem\">Not checked: ";
            appendArchiveHtml(html, checked.why);
            html += "</p>\n";
        } else {
            html = "<p>" + groupedNumber(checked.errors) +
                   (checked.errors == 1 ? " error, " : " errors, ") +
                   groupedNumber(checked.warnings) +
                   (checked.warnings == 1 ? " warning" : " warnings") + "</p>\n";
        }
        out.write(html);
        // Depends on the findings alone, so a level marked as not checked still lists any it has.
        if (!findings.empty()) {
            // Asked for just before the list with its links is written, and not at all for a level
            // without findings. On failure the return leaves the page cut short, and writeOne then
            // returns the error.
            members = membersWritten();
            if (!members) return;
            out.write("<ul class=\"findings\" id=\"findings\">\n");
            for (const Finding& f : findings) {
                html.clear();
                appendFinding(html, session.archive, f, pageOf);
                out.write(html);
            }
            out.write("</ul>\n");
        }
        out.write("</section>\n");
        out.write(stats);
    });
    // members comes first because its failure is what ended the page early. Then the page's own
    // status counts, and last that of the map's pictures and data.
    if (!members) return members;
    if (!written) return written;
    if (!summary.written) return summary.written;
    return Success;
}

}  // namespace

// The path from the report's root: place 3 gives "l/3.html".
std::string levelPage(std::int32_t place) {
    return "l/" + std::to_string(place) + ".html";
}

// Writes the pages of the levels whose place is above 0 and stops at the first error, leaving the
// pages already written. If kept holds a model of one of these levels, that model is used up:
// kept->model is empty afterwards.
Status writeLevelPages(const HtmlTemplates& templates, ReportFolder& folder, Session& session,
                       const std::vector<CheckedLevel>& levels, const LinePage& pageOf,
                       const MembersWritten& membersWritten, KeptModel* kept, std::size_t budget) {
    if (Status made = folder.makeFolder("l"); !made) return made;
    // 0 stands for no kept model. Both loops skip places below 1, so the first then writes nothing
    // and the second writes every level.
    const std::int32_t first = kept && kept->model ? kept->place : 0;
    const auto write = [&](const CheckedLevel& c) -> Status {
        if (ReportFolder::interrupted()) return Error{"interrupted"};
        std::optional<LevelModel> given;
        // Places are above 0 here, so a match means kept isn't null. The exchange empties
        // kept->model, so if the same place came twice, the second page would read its model anew.
        if (c.place == first) given = std::exchange(kept->model, std::nullopt);
        return writeOne(templates, folder, session, c, pageOf, membersWritten, std::move(given),
                        budget);
    };
    // The kept level goes first, so its model is freed when its page is done, before another level
    // reads its own. With places 1, 2, 3 and 3 kept, the pages are written in the order 3, 1, 2.
    for (const CheckedLevel& c : levels)
        if (c.place > 0 && c.place == first)
            if (Status w = write(c); !w) return w;
    for (const CheckedLevel& c : levels)
        if (c.place > 0 && c.place != first)
            if (Status w = write(c); !w) return w;
    return Success;
}

}  // namespace gob::report
