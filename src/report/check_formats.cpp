/*
 * Writes located findings in two forms for other programs: a SARIF log, streamed piece by piece
 * through JsonStream, and GitHub workflow commands, one line per finding. Both take their severity
 * words from levelOf. The rule table at the top feeds the log's rule list, and each result points
 * back into it by index, so the table's order and the list's order are the same thing. The two
 * escaping functions serve one form each: percentEncoded the log's URIs, workflowEscaped the
 * command lines.
 */
#include "report/check_formats.h"

#include <array>
#include <sstream>

#include "base/version.h"
#include "model/check_ids.h"
#include "report/json_stream.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

using enum Severity;
namespace id = check_id;

// The size comes from the list of ids: one entry too many does not compile, but one too few leaves
// a blank rule at the end. The severity is only the rule's default, and a finding carries its own;
// a Members finding, for example, can be a warning.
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

// Both words are valid as a SARIF level and as a GitHub command name, so one function serves both
// writers.
constexpr std::string_view levelOf(Severity s) {
    return s == Error ? "error" : "warning";
}

// Returns Rules.size() for an id that is not in the table; the caller must test for it before
// using the result as an index.
std::size_t ruleIndex(std::string_view ruleId) {
    for (std::size_t i = 0; i < Rules.size(); ++i)
        if (Rules[i].id == ruleId) return i;
    return Rules.size();
}

void writeRules(JsonStream& json) {
    json.beginArray();
    for (const CheckRule& r : Rules) {
        json.beginObject();
        json.key("id");
        json.value(r.id);
        json.key("shortDescription");
        json.beginObject();
        json.key("text");
        json.value(r.help);
        json.endObject();
        json.key("help");
        json.beginObject();
        json.key("text");
        // The string is written in two pieces, which spares joining them in a temporary for every
        // rule.
        json.beginString();
        json.stringPiece(r.help);
        json.stringPiece(" See docs/checks.md.");
        json.endString();
        json.endObject();
        json.key("defaultConfiguration");
        json.beginObject();
        json.key("level");
        json.value(levelOf(r.severity));
        json.endObject();
        json.endObject();
    }
    json.endArray();
}

// The rules as they stand in every log, made once.
constexpr std::size_t RulesDepth = 5;  // the log, its runs, the run, its tool, the driver

// The static is filled on the first call and reused after that, so the reference returned stays
// valid for later logs.
const std::string& rulesJson() {
    static const std::string text = [] {
        std::ostringstream out;
        {
            // The inner block destroys the writer and its buffer before the text is taken from the
            // stream, so whatever the buffer passes on at its end is included.
            BufferedOut buffer(out);
            // The writer starts at the depth where writeSarif later inserts the text. If the
            // nesting around "rules" changes there, RulesDepth must change with it.
            JsonStream json(buffer, DeleteByte::Escaped, RulesDepth);
            writeRules(json);
        }
        return out.str();
    }();
    return text;
}

void writeResult(JsonStream& json, const LocatedFinding& l, bool prefixed) {
    const Finding& f = *l.finding;
    json.beginObject();
    json.key("ruleId");
    json.value(f.id);
    // For an id outside the table the index is left out, and ruleId alone identifies the rule.
    if (const std::size_t index = ruleIndex(f.id); index < Rules.size()) {
        json.key("ruleIndex");
        json.value(static_cast<std::int64_t>(index));
    }
    json.key("level");
    json.value(levelOf(f.severity));
    json.key("message");
    json.beginObject();
    json.key("text");
    json.value(utf8Of(f.message));
    json.endObject();
    json.key("locations");
    json.beginArray();
    json.beginObject();
    json.key("physicalLocation");
    json.beginObject();
    json.key("artifactLocation");
    json.beginObject();
    json.key("uri");
    // The member's name becomes UTF-8 first and is percent-encoded after, so the escapes in the
    // URI stand for UTF-8 bytes.
    json.value(percentEncoded(l.prefix + utf8Of(l.member)));
    // Refers to the base that writeSarif declares under the same flag; the two must go together.
    if (prefixed) {
        json.key("uriBaseId");
        json.value("%SRCROOT%");
    }
    json.endObject();
    // SARIF counts lines from 1, so a finding without a line gets no region at all.
    if (f.line > 0) {
        json.key("region");
        json.beginObject();
        json.key("startLine");
        json.value(std::int64_t{f.line});
        json.endObject();
    }
    json.endObject();
    json.endObject();
    json.endArray();
    // The place in the level a finding concerns, as check's JSON gives it.
    if (!l.level.empty() || f.sector >= 0 || f.wall >= 0 || f.object >= 0) {
        // The condition above matches the keys written below, so the object never comes out empty.
        json.key("properties");
        json.beginObject();
        if (!l.level.empty()) {
            json.key("level");
            json.value(utf8Of(l.level));
        }
        for (const auto& [name, index] : {std::pair{"sector", f.sector}, std::pair{"wall", f.wall},
                                          std::pair{"object", f.object}}) {
            // Only negative values mean "none": sector 0 is a real index and is written.
            if (index < 0) continue;
            json.key(name);
            json.value(std::int64_t{index});
        }
        json.endObject();
    }
    json.endObject();
}

// These are the characters a URI may hold unescaped, plus the slash, which has to stay bare to
// separate the folders of a path.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

// The span views a constant table that lasts as long as the program, so callers may keep it.
std::span<const CheckRule> checkRules() {
    return Rules;
}

// Works byte by byte: a space becomes "%20", and the UTF-8 pair C3 A9 becomes "%C3%A9". A percent
// sign is escaped too, so encoding a path twice changes it again.
std::string percentEncoded(std::string_view path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Plain char may be signed; without the cast a byte above 127 could give a negative index
        // into Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            out += c;
        } else {
            out += '%';
            // For byte C3 the high half is 12, giving 'C', and the low half is 3, giving '3'.
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

// A colon or comma would end a property value early, so both are escaped there but left readable
// in the message. "a:b,50%" becomes "a%3Ab%2C50%25" as a property and "a:b,50%25" as a message.
// One pass over the input keeps the percent signs it adds from being escaped again.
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

// Written as it is made: a log of many findings takes no more memory than its results' texts.
void writeSarif(std::ostream& out, const std::vector<LocatedFinding>& findings, bool prefixed) {
    BufferedOut buffer(out);
    JsonStream json(buffer, DeleteByte::Escaped);
    json.beginObject();
    json.key("$schema");
    json.value("https://json.schemastore.org/sarif-2.1.0.json");
    json.key("version");
    json.value("2.1.0");
    json.key("runs");
    json.beginArray();
    json.beginObject();
    json.key("tool");
    json.beginObject();
    json.key("driver");
    json.beginObject();
    json.key("name");
    json.value("gobreport");
    json.key("version");
    json.value(ProgramVersion);
    json.key("semanticVersion");
    json.value(ProgramVersion);
    json.key("rules");
    // Inserts the finished text as the value of "rules". Five levels are open at this point, as
    // RulesDepth says.
    json.written(rulesJson());
    json.endObject();
    json.endObject();
    // The base gets a description but no location, which leaves it to the reader of the log to say
    // where the root is.
    if (prefixed) {
        json.key("originalUriBaseIds");
        json.beginObject();
        json.key("%SRCROOT%");
        json.beginObject();
        json.key("description");
        json.beginObject();
        json.key("text");
        json.value("The checkout's root");
        json.endObject();
        json.endObject();
        json.endObject();
    }
    // The array is written even when there are no findings; an empty one tells the reader that the
    // check ran and found nothing.
    json.key("results");
    json.beginArray();
    for (const LocatedFinding& l : findings) writeResult(json, l, prefixed);
    json.endArray();
    json.endObject();
    json.endArray();
    json.endObject();
    json.finish();
}

// A finding comes out as "::error file=mod/A.LEV,line=7,title=ID::text", with ID and text standing
// for its id and message.
void writeGithub(std::ostream& out, const std::vector<LocatedFinding>& findings) {
    for (const LocatedFinding& l : findings) {
        const Finding& f = *l.finding;
        // The runner's log is read by people: no control byte of the archive reaches it raw.
        out << "::" << levelOf(f.severity)
            << " file=" << workflowEscaped(l.prefix + shown(l.member, MessageStyle), true);
        // Left out when the finding has no line, so that it applies to the file as a whole.
        if (f.line > 0) out << ",line=" << f.line;
        // The message goes through shown first and workflowEscaped last, so percent signs and line
        // breaks in the shown text are still escaped and the command stays on one line.
        out << ",title=" << workflowEscaped(f.id, true)
            << "::" << workflowEscaped(shown(f.message, MessageStyle), false) << '\n';
    }
}

}  // namespace gob::report
