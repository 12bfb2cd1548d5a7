#include "report/check_formats.h"

#include <array>
#include <nlohmann/json.hpp>

#include "base/version.h"
#include "model/check_ids.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;
using enum Severity;
namespace id = check_id;

constexpr std::array<CheckRule, id::All.size()> Rules = {{
    {id::Members, Error,
     "The level list names a level without a .LEV member, or a level lacks its .LEV (an error) or "
     "its .O or .INF member (a warning)."},
    {id::CountMismatch, Error,
     "A count line (NUMSECTORS, VERTICES, WALLS, TEXTURES, PODS, SPRS, FMES, SOUNDS, OBJECTS, "
     "ITEMS) "
     "differs from the entries that follow it."},
    {id::VertexRange, Error, "A wall's LEFT or RIGHT is not a vertex of its sector."},
    {id::TextureRange, Error,
     "A floor, ceiling, MID, TOP or BOT texture index lies outside the TEXTURES list."},
    {id::AdjoinRange, Error,
     "ADJOIN or WALK names no sector of the level, or MIRROR names no wall of the adjoined "
     "sector."},
    {id::AdjoinMirror, Error, "The mirror wall does not adjoin back to this sector and wall."},
    {id::AdjoinGeometry, Warning,
     "Two adjoined walls do not share the same two end points, reversed."},
    {id::OpenOutline, Warning, "A sector's walls do not form closed loops, or it has no walls."},
    {id::ObjectData, Error, "An object's DATA index lies outside the list of its class."},
    {id::ObjectOutside, Warning, "An object stands inside no sector of the level."},
    {id::Difficulty, Warning, "A DIFF value outside -3..3."},
    {id::UnknownLogic, Warning, "A LOGIC or TYPE name that no pass of the game knows."},
    {id::Unclosed, Warning,
     "A SEQ without its SEQEND, or a block comment open at the end of a member."},
    {id::InfPlace, Error,
     "An INF line names a sector the level does not have, or a wall outside that sector."},
    {id::InfClass, Warning,
     "An unknown elevator, trigger or teleporter class, or an item without SEQ block or CLASS "
     "line."},
    {id::DuplicateSectorName, Warning, "Sectors share a name that an INF line refers to."},
    {id::MissingFile, Warning,
     "A texture, object, sound, palette or music file found in neither the archive nor a --with "
     "archive."},
    {id::UnlistedLevel, Warning, "A .LEV member that the level list JEDI.LVL does not name."},
    {id::DuplicateMember, Warning,
     "Two members of the archive whose names are the same or differ only in letter case."},
    {id::BadNumber, Error, "A number that does not parse where the level needs one."},
    {id::MissingField, Error,
     "A line without a field the game reads, or a member without a line it needs."},
    {id::UnknownLine, Warning,
     "A line or field whose keyword the member does not have in that place."},
    {id::LongLine, Warning, "A line longer than 4096 bytes; only its first 4096 bytes are read."},
    {id::SectorNumber, Warning, "SECTOR k where k is not the sector's place in the level."},
    {id::ObjectClass, Warning,
     "An object CLASS other than SPIRIT, SAFE, SPRITE, FRAME, 3D or SOUND."},
    {id::DiffReading, Warning,
     "A DIFF that the level statistics read otherwise than the game: DIFF:-1 with no blank "
     "after the colon."},
    {id::AssetFormat, Error,
     "A palette, light table, texture, sprite, frame, 3D object or sound the level names does "
     "not decode, or a palette holds under 768 bytes."},
    {id::AssetShape, Warning,
     "A floor or ceiling texture not 64 x 64 (pits and skies excepted), a wall texture whose "
     "height is not a power of two, a palette over 768 bytes or with values above 63."},
}};

constexpr std::string_view levelOf(Severity s) {
    return s == Error ? "error" : "warning";
}

std::size_t ruleIndex(std::string_view ruleId) {
    for (std::size_t i = 0; i < Rules.size(); ++i)
        if (Rules[i].id == ruleId) return i;
    return Rules.size();
}

Json sarifRules() {
    Json rules = Json::array();
    for (const CheckRule& r : Rules) {
        rules.push_back({{"id", r.id},
                         {"shortDescription", {{"text", r.help}}},
                         {"help", {{"text", std::string(r.help) + " See docs/checks.md."}}},
                         {"defaultConfiguration", {{"level", levelOf(r.severity)}}}});
    }
    return rules;
}

Json sarifResult(const LocatedFinding& l, bool prefixed) {
    const Finding& f = *l.finding;
    Json artifact = {{"uri", percentEncoded(l.prefix + utf8Of(l.member))}};
    if (prefixed) artifact["uriBaseId"] = "%SRCROOT%";
    Json physical = {{"artifactLocation", std::move(artifact)}};
    if (f.line > 0) physical["region"] = {{"startLine", f.line}};
    Json result = {{"ruleId", f.id}};
    if (const std::size_t index = ruleIndex(f.id); index < Rules.size())
        result["ruleIndex"] = index;
    result["level"] = levelOf(f.severity);
    result["message"] = {{"text", utf8Of(f.message)}};
    result["locations"] = Json::array({{{"physicalLocation", std::move(physical)}}});
    // The place in the level a finding concerns, as check's JSON gives it.
    Json properties = Json::object();
    if (!l.level.empty()) properties["level"] = utf8Of(l.level);
    if (f.sector >= 0) properties["sector"] = f.sector;
    if (f.wall >= 0) properties["wall"] = f.wall;
    if (f.object >= 0) properties["object"] = f.object;
    if (!properties.empty()) result["properties"] = std::move(properties);
    return result;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::span<const CheckRule> checkRules() {
    return Rules;
}

std::string percentEncoded(std::string_view path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

std::string workflowEscaped(std::string_view text, bool property) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            case ':':
                out += property ? "%3A" : ":";
                break;
            case ',':
                out += property ? "%2C" : ",";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void writeSarif(std::ostream& out, const std::vector<LocatedFinding>& findings, bool prefixed) {
    Json results = Json::array();
    for (const LocatedFinding& l : findings) results.push_back(sarifResult(l, prefixed));
    Json run = {{"tool",
                 {{"driver",
                   {{"name", "gobreport"},
                    {"version", ProgramVersion},
                    {"semanticVersion", ProgramVersion},
                    {"rules", sarifRules()}}}}}};
    if (prefixed)
        run["originalUriBaseIds"] = {
            {"%SRCROOT%", {{"description", {{"text", "The checkout's root"}}}}}};
    run["results"] = std::move(results);
    const Json log = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                      {"version", "2.1.0"},
                      {"runs", Json::array({std::move(run)})}};
    out << jsonText(log) << '\n';
}

std::string jsonText(const Json& document) {
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\x7F')
            escaped += "\\u007f";
        else
            escaped += c;
    }
    return escaped;
}

void writeGithub(std::ostream& out, const std::vector<LocatedFinding>& findings) {
    for (const LocatedFinding& l : findings) {
        const Finding& f = *l.finding;
        // The runner's log is read by people: no control byte of the archive reaches it raw.
        out << "::" << levelOf(f.severity)
            << " file=" << workflowEscaped(l.prefix + shown(l.member, MessageStyle), true);
        if (f.line > 0) out << ",line=" << f.line;
        out << ",title=" << workflowEscaped(f.id, true)
            << "::" << workflowEscaped(shown(f.message, MessageStyle), false) << '\n';
    }
}

}  // namespace gob::report
