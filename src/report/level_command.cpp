// level: every statistic of one level, scanned by the level scan driver exactly as choosing it
// in the main menu scans it (--fast as choosing it with F).
#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "base/saturating_sum.h"
#include "base/vocabulary.h"
#include "level/scan_driver.h"
#include "report/json_stream.h"
#include "report/level_json.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

using Triple = DifficultyCounts;

// The position is the first index into keyCounts, so the order must follow that array. The names
// serve as JSON keys and as row labels of the text.
constexpr std::array<std::string_view, KeyColourCount> KeyColourNames = {"red", "blue", "yellow",
                                                                         "other"};
// The position is the `stat` argument of generatorCountsOf. The headings below are for the text
// tables and must stay in the same order.
constexpr std::array<std::string_view, GeneratorStatCount> GeneratorStatNames = {
    "generators", "maxAlive", "numTerminate", "eternal"};
constexpr std::array<std::string_view, GeneratorStatCount> GeneratorStatHeadings = {
    "Generators", "Max_Alive", "Num_Terminate", "Eternals"};

using TripleTotal = ColumnTotal<DifficultyCount>;

// The trigger class as a name: class 0 is the placeholder of triggers that name none.
std::string_view triggerClassName(std::size_t t) {
    // JSON gets an empty string for class 0, so a consumer can tell it from a real class name; the
    // text listing writes "(no class)" instead.
    return t == 0 ? std::string_view{} : TriggerClasses[t];
}

// ---- JSON ----

// The statistics written as they are made (the same document as one built whole).
class LevelJson {
  public:
    // Shares the stream with writeLevelJson, which also writes to it directly. Each method writes
    // a key and its complete value, so the two ways can be mixed freely between calls.
    LevelJson(JsonStream& json, bool fast) : json_(json), fast_(fast) {}

    void number(std::string_view key, std::int64_t value) {
        json_.key(key);
        json_.value(value);
    }
    void text(std::string_view key, std::string_view utf8) {
        json_.key(key);
        json_.value(utf8);
    }
    // A figure of the geometry body, which a fast scan does not read: null then, never a 0
    // that reads as counted.
    void counted(std::string_view key, std::int64_t value) {
        // The key goes out in both cases, so a fast and a full scan give documents with the same
        // members.
        json_.key(key);
        if (fast_)
            json_.null();
        else
            json_.value(value);
    }
    template <std::size_t N>
    void numbers(std::string_view key, const std::array<std::int32_t, N>& values) {
        json_.key(key);
        json_.beginArray();
        // The conversion picks the number overload of value(): a plain 32-bit integer converts
        // equally well to std::int64_t and to bool, and the call would be ambiguous.
        for (const std::int32_t n : values) json_.value(std::int64_t{n});
        json_.endArray();
    }
    // Writes the ratio of a to b twice, as trimmed text and in hundredths. With `known` false both
    // are null, but the object keeps its two members.
    void ratio(std::string_view key, std::int32_t a, std::int32_t b, bool known = true) {
        json_.key(key);
        json_.beginObject();
        json_.key("text");
        if (known)
            json_.value(trimmedNumber(ratioText(a, b)));
        else
            json_.null();
        json_.key("hundredths");
        if (known)
            json_.value(ratioHundredths(a, b));
        else
            json_.null();
        json_.endObject();
    }
    // An array of one object per row, each written by `row`.
    template <typename Row>
    void rows(std::string_view key, std::size_t count, Row row) {
        json_.key(key);
        json_.beginArray();
        for (std::size_t i = 0; i < count; ++i) {
            // The braces of the object are written here, so `row` must write members only, each
            // with its value, and close whatever it opens.
            json_.beginObject();
            row(i);
            json_.endObject();
        }
        json_.endArray();
    }

  private:
    // Not owned: the stream must outlive this object.
    JsonStream& json_;
    bool fast_;
};

// Writes the statistics that session.stats holds, so the level must have been scanned before, and
// `fast` must be the value used for that scan, since it decides which figures become null. The
// order of the calls is the order of the members in the document. No line end is written after it;
// that is left to JsonStream::finish.
void writeLevelJson(JsonStream& json, const Session& session, std::int32_t place, bool fast) {
    const LevelStats& s = session.stats;
    const LevelGeometry& g = s.geometry();
    const LevelCatalogue& c = session.catalogue;
    LevelJson j(json, fast);
    json.beginObject();
    j.text("archive", utf8Of(session.archiveFileName));
    j.number("place", place);
    j.text("name", utf8Of(c.name(s.currentLevel)));
    j.text("title", utf8Of(c.title(s.currentLevel)));
    json.key("fast");
    json.value(fast);
    j.number("levelSize", s.levelSize);
    j.text("editor", utf8Of(withoutLineEnd(s.editorText)));
    j.text("gentime", utf8Of(withoutLineEnd(s.gentimeText)));
    j.text("author", utf8Of(withoutLineEnd(s.authorText)));
    j.number("textures", s.textureCount);
    j.number("sectors", s.sectorCount);
    j.counted("vertices", g.vertices);
    j.counted("walls", g.walls);
    json.key("layers");
    json.beginObject();
    j.counted("min", g.minLayer);
    j.counted("max", g.maxLayer);
    json.endObject();
    j.counted("maxWallsPerSector", g.maxWallsPerSector);
    // The walls are a geometry figure, so the ratio is unknown after a fast scan. The ratios of
    // objects and INF items below need no such test, as their counts are written for both kinds of
    // scan.
    j.ratio("wallsPerSector", g.walls, s.sectorCount, !fast);
    j.number("objects", s.objectCount);
    j.number("pods", s.podCount);
    j.number("frames", s.frameCount);
    j.number("sprites", s.spriteCount);
    j.number("sounds", s.soundCount);
    j.number("generators", s.generatorCount);
    j.number("multiLogicObjects", s.multiLogicCount);
    j.number("vues", s.vueCount);
    j.ratio("objectsPerSector", s.objectCount, s.sectorCount);
    j.number("infItems", s.infItemCount);
    j.ratio("infItemsPerSector", s.infItemCount, s.sectorCount);
    j.text("difficultySettings", s.difficultySettings);
    // The enemy logics come first in LogicNames, so an index below EnemyLogicCount marks an enemy.
    // The generator and multi-logic rows below use the same indices and simply stop at that count.
    j.rows("logics", LogicCount, [&](std::size_t i) {
        j.text("logic", LogicNames[i]);
        json.key("enemy");
        json.value(i < EnemyLogicCount);
        j.numbers("counts", s.logicCounts[i]);
    });
    // An object with one member per colour, not an array of rows; each member is an array with a
    // count per difficulty.
    json.key("keysByOfficer");
    json.beginObject();
    for (std::size_t k = 0; k < KeyColourNames.size(); ++k)
        j.numbers(KeyColourNames[k], s.keyCounts[k]);
    json.endObject();
    j.rows("generatorStats", EnemyLogicCount, [&](std::size_t i) {
        j.text("logic", LogicNames[i]);
        for (int stat = 0; stat < GeneratorStatCount; ++stat)
            j.numbers(GeneratorStatNames[static_cast<std::size_t>(stat)],
                      s.generatorCountsOf(stat, static_cast<int>(i)));
    });
    j.rows("multiLogics", EnemyLogicCount, [&](std::size_t i) {
        j.text("logic", LogicNames[i]);
        j.numbers("counts", s.multiLogicCountsOf(static_cast<int>(i)));
    });
    // The names, the bits and the counts are parallel arrays with one index per flag. Names and
    // bits are written after a fast scan too; only the sector counts turn null.
    j.rows("sectorFlags", SectorFlagNames.size(), [&](std::size_t f) {
        j.text("flag", SectorFlagNames[f]);
        j.number("bits", SectorFlagBits[f]);
        j.counted("sectors", s.sectorFlags()[f]);
    });
    j.rows("elevators", ElevatorClasses.size(), [&](std::size_t e) {
        j.text("class", ElevatorClasses[e]);
        j.number("count", s.elevatorCounts[e]);
    });
    j.number("elevatorTotal", saturatingTotal(s.elevatorCounts));
    // Row 0 is included with an empty class name, and its count is part of triggerTotal, so the
    // total agrees with the rows.
    j.rows("triggers", TriggerClasses.size(), [&](std::size_t t) {
        j.text("class", triggerClassName(t));
        j.number("count", s.triggerCounts[t]);
    });
    j.number("triggerTotal", saturatingTotal(s.triggerCounts));
    j.number("teleporterChutes", s.teleporterChuteCount);
    j.rows("infKeywords", InfKeywords.size(), [&](std::size_t k) {
        j.text("keyword", InfKeywords[k]);
        j.number("count", s.infKeywordCounts[k]);
    });
    json.endObject();
}

// ---- text ----

constexpr std::size_t NameWidth = 14;
// Three columns of this width make the 18 characters of DifficultyHeads and of the padded
// generator headings. Changing it means changing both, or the columns no longer stand under their
// heads.
constexpr std::size_t CountWidth = 6;

// One count per difficulty, in the order of DifficultyHeads, with nothing after the last, so
// callers can append a separator or a line end.
std::string tripleText(const Triple& v) {
    std::string text;
    for (std::int32_t n : v) text += numberRight(n, CountWidth);
    return text;
}

// Each head is right-aligned in CountWidth characters, like the numbers below it.
const std::string DifficultyHeads = "  Easy   Med  Hard";

// The longest label in use, "Difficulty Settings", has 19 characters and just fits the 20, so the
// colons line up. A longer label needs a wider column.
void statRow(std::ostream& out, std::string_view label, const std::string& value) {
    out << padRight(label, 20) << ": " << value << '\n';
}

void generalText(Output& o, const Session& session, std::int32_t place, bool fast) {
    const LevelStats& s = session.stats;
    const LevelGeometry& g = s.geometry();
    const LevelCatalogue& c = session.catalogue;
    std::ostream& out = o.out;
    // The texts that come from the archive go through shown with the output's style before they
    // are printed; the numbers are printed directly.
    statRow(out, "Level", shown(c.name(s.currentLevel), o.style));
    statRow(out, "Title", shown(c.title(s.currentLevel), o.style));
    statRow(out, "Place", std::to_string(place));
    statRow(out, "Scan", fast ? "fast" : "full");
    statRow(out, "Level size", std::to_string(s.levelSize));
    statRow(out, "Editor", shown(withoutLineEnd(s.editorText), o.style));
    statRow(out, "Gentime", shown(withoutLineEnd(s.gentimeText), o.style));
    statRow(out, "Author", shown(withoutLineEnd(s.authorText), o.style));
    out << '\n';
    statRow(out, "Textures", std::to_string(s.textureCount));
    statRow(out, "Sectors", std::to_string(s.sectorCount));
    statRow(out, "Vertices", std::to_string(g.vertices));
    statRow(out, "Walls", std::to_string(g.walls));
    statRow(out, "Layers", std::to_string(g.minLayer) + " - " + std::to_string(g.maxLayer));
    statRow(out, "Walls/Sector", std::string(trimmedNumber(ratioText(g.walls, s.sectorCount))));
    statRow(out, "Max Wall/Sec", std::to_string(g.maxWallsPerSector));
    statRow(out, "Objects", std::to_string(s.objectCount));
    statRow(out, "3D Objects", std::to_string(s.podCount));
    statRow(out, "Frames", std::to_string(s.frameCount));
    statRow(out, "Sprites", std::to_string(s.spriteCount));
    statRow(out, "Sounds", std::to_string(s.soundCount));
    statRow(out, "Generators", std::to_string(s.generatorCount));
    statRow(out, "Multi-Logic", std::to_string(s.multiLogicCount));
    statRow(out, "VUEs", std::to_string(s.vueCount));
    statRow(out, "Obj/Sector", std::string(trimmedNumber(ratioText(s.objectCount, s.sectorCount))));
    statRow(out, "INF Items", std::to_string(s.infItemCount));
    statRow(out, "INF/Sector",
            std::string(trimmedNumber(ratioText(s.infItemCount, s.sectorCount))));
    statRow(out, "Difficulty Settings", s.difficultySettings);
}

// Prints two tables under the same heads. The rows of the first are added up by difficulty while
// they are printed; the key table has no total.
void logicsText(std::ostream& out, const LevelStats& s) {
    out << "\nObjects per logic\n" << padRight("", NameWidth) << DifficultyHeads << '\n';
    TripleTotal total;
    for (int i = 0; i < LogicCount; ++i) {
        // What total.add returns is what the row prints, so a row cannot be printed without being
        // counted in the TOTAL line.
        out << padRight(LogicNames[static_cast<std::size_t>(i)], NameWidth)
            << tripleText(total.add(s.logicCounts[static_cast<std::size_t>(i)])) << '\n';
    }
    out << padRight("TOTAL", NameWidth) << tripleText(total.value()) << '\n';

    out << "\nKeys carried by officers\n" << padRight("", NameWidth) << DifficultyHeads << '\n';
    for (std::size_t k = 0; k < KeyColourNames.size(); ++k)
        out << padRight(KeyColourNames[k], NameWidth) << tripleText(s.keyCounts[k]) << '\n';
}

// The first table sets four groups of three counts side by side, one group per statistic. A line
// is 14 characters of name plus four times 3 + 18, or 98 in all.
void generatorsText(std::ostream& out, const LevelStats& s) {
    out << "\nGenerators per enemy logic\n" << padRight("", NameWidth);
    for (std::string_view heading : GeneratorStatHeadings) out << " | " << padRight(heading, 18);
    out << '\n' << padRight("", NameWidth);
    for (std::size_t k = 0; k < GeneratorStatHeadings.size(); ++k) out << " | " << DifficultyHeads;
    out << '\n';
    // One running total per statistic, indexed like GeneratorStatHeadings, so the TOTAL line has
    // the same groups as the rows.
    std::array<TripleTotal, GeneratorStatCount> totals;
    for (int i = 0; i < EnemyLogicCount; ++i) {
        out << padRight(LogicNames[static_cast<std::size_t>(i)], NameWidth);
        for (int stat = 0; stat < GeneratorStatCount; ++stat)
            out << " | "
                << tripleText(
                       totals[static_cast<std::size_t>(stat)].add(s.generatorCountsOf(stat, i)));
        out << '\n';
    }
    out << padRight("TOTAL", NameWidth);
    for (const TripleTotal& t : totals) out << " | " << tripleText(t.value());
    out << '\n';

    out << "\nMultiple-logic objects per first enemy logic\n"
        << padRight("", NameWidth) << DifficultyHeads << '\n';
    // A fresh total, since this table counts objects and not generators.
    TripleTotal total;
    for (int i = 0; i < EnemyLogicCount; ++i)
        out << padRight(LogicNames[static_cast<std::size_t>(i)], NameWidth)
            << tripleText(total.add(s.multiLogicCountsOf(i))) << '\n';
    out << padRight("TOTAL", NameWidth) << tripleText(total.value()) << '\n';
}

// The lists here have one count per line: a name in 20 characters and the count in CountWidth.
// Each starts with an empty line of its own, which sets it off from whatever was printed before.
void flagsAndInfText(std::ostream& out, const LevelStats& s) {
    out << "\nSector flags\n";
    for (std::size_t f = 0; f < SectorFlagNames.size(); ++f)
        out << padRight(SectorFlagNames[f], 20) << numberRight(s.sectorFlags()[f], CountWidth)
            << '\n';

    out << "\nElevators\n";
    for (std::size_t e = 0; e < ElevatorClasses.size(); ++e)
        out << padRight(ElevatorClasses[e], 20) << numberRight(s.elevatorCounts[e], CountWidth)
            << '\n';
    // Taken from the whole array and not from the printed rows, by the same function as
    // elevatorTotal in the JSON, so both outputs show the same figure.
    out << padRight("TOTAL", 20) << numberRight(saturatingTotal(s.elevatorCounts), CountWidth)
        << '\n';

    out << "\nTriggers\n";
    for (std::size_t t = 0; t < TriggerClasses.size(); ++t) {
        // Class 0 has no name of its own, and an empty label would leave a bare number in the
        // list.
        const std::string_view name = t == 0 ? std::string_view{"(no class)"} : TriggerClasses[t];
        out << padRight(name, 20) << numberRight(s.triggerCounts[t], CountWidth) << '\n';
    }
    out << padRight("TOTAL", 20) << numberRight(saturatingTotal(s.triggerCounts), CountWidth)
        << '\n';
    out << '\n'
        << padRight("Teleporter chutes", 20) << numberRight(s.teleporterChuteCount, CountWidth)
        << '\n';

    out << "\nINF keywords\n";
    for (std::size_t k = 0; k < InfKeywords.size(); ++k)
        out << padRight(InfKeywords[k], 20) << numberRight(s.infKeywordCounts[k], CountWidth)
            << '\n';
}

}  // namespace

// Gives the statistics as a document in memory by writing them with writeLevelJson and parsing the
// result, so they cannot differ from the streamed form. The ordered type keeps the members in the
// order written. Like writeLevelJson, it needs a scanned session.
nlohmann::ordered_json levelStatsJson(const Session& session, std::int32_t place, bool fast) {
    std::ostringstream text;
    {
        // The inner block matters: the buffer reaches `text` for certain only when BufferedOut is
        // destroyed. Without the block, a document shorter than the 64 KiB buffer would still be
        // missing when text.str() is read.
        BufferedOut out(text);
        JsonStream json(out);
        writeLevelJson(json, session, place, fast);
    }
    return nlohmann::ordered_json::parse(text.str());
}

// Opens the archive for this one call and leaves the rest to the overload that takes a session.
// The result is an exit code: 0, or 1 after a message on o.err.
int runLevel(Output& o, const std::string& archive, const std::string& level, bool fast) {
    Result<Session> opened = openReportArchive(archive);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    return runLevel(o, *opened, level, fast);
}

// Resolves `level` to its place in the catalogue and scans it into session.stats, replacing what
// the session is used to report. An empty result means that the message is already on o.err, so
// callers must not complain again.
std::optional<std::int32_t> scanChosenLevel(Output& o, Session& session, const std::string& level,
                                            bool fast) {
    const Result<std::int32_t> place = levelPlace(session.catalogue, level);
    if (!place) {
        complain(o.err, place.error().message);
        return std::nullopt;
    }
    NullProgress quiet;
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    chooseLevel(session.stats, source, *place, fast, quiet);
    // A read failure is known only from the statistics, after the scan. They must not be written
    // then, so no place is returned.
    if (session.stats.readError) {
        complain(o.err, *session.stats.readError);
        return std::nullopt;
    }
    return *place;
}

// Needs a session for which scanChosenLevel returned `place` with the same `fast`. It does not
// scan and changes nothing in the session.
int writeLevel(Output& o, const Session& session, std::int32_t place, bool fast) {
    if (o.json) {
        BufferedOut out(o.out);
        JsonStream json(out);
        writeLevelJson(json, session, place, fast);
        // Adds the line end after the document and hands the rest of the buffer to o.out.
        json.finish();
        return 0;
    }
    // The general part comes first, and the later parts begin with their own empty line, so the
    // calls can follow each other without separators.
    generalText(o, session, place, fast);
    logicsText(o.out, session.stats);
    generatorsText(o.out, session.stats);
    flagsAndInfText(o.out, session.stats);
    return 0;
}

// For a caller that already has the archive open. The scan must succeed before anything is
// written, so a failure leaves o.out without a partial report.
int runLevel(Output& o, Session& session, const std::string& level, bool fast) {
    const std::optional<std::int32_t> place = scanChosenLevel(o, session, level, fast);
    if (!place) return 1;
    return writeLevel(o, session, *place, fast);
}

}  // namespace gob::report
