// level: every statistic of one level, scanned by the level scan driver exactly as choosing it
// in the main menu scans it (--fast as choosing it with F).
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "base/vocabulary.h"
#include "base/saturating_sum.h"
#include "level/scan_driver.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;
using Triple = DifficultyCounts;

constexpr std::array<std::string_view, KeyColourCount> KeyColourNames = {"red", "blue", "yellow",
                                                                         "other"};
constexpr std::array<std::string_view, GeneratorStatCount> GeneratorStatNames = {
    "generators", "maxAlive", "numTerminate", "eternal"};
constexpr std::array<std::string_view, GeneratorStatCount> GeneratorStatHeadings = {
    "Generators", "Max_Alive", "Num_Terminate", "Eternals"};

using TripleTotal = ColumnTotal<DifficultyCount>;

// The trigger class as a name: class 0 is the placeholder of triggers that name none.
std::string_view triggerClassName(std::size_t t) {
    return t == 0 ? std::string_view{} : TriggerClasses[t];
}

// ---- JSON ----

Json ratioJson(std::int32_t a, std::int32_t b) {
    return {{"text", trimmedNumber(ratioText(a, b))}, {"hundredths", ratioHundredths(a, b)}};
}

Json levelJson(const Session& session, std::int32_t place, bool fast) {
    const LevelStats& s = session.stats;
    const LevelGeometry& g = s.geometry();
    const LevelCatalogue& c = session.catalogue;

    Json logics = Json::array();
    for (int i = 0; i < LogicCount; ++i) {
        logics.push_back({{"logic", LogicNames[static_cast<std::size_t>(i)]},
                          {"enemy", i < EnemyLogicCount},
                          {"counts", s.logicCounts[static_cast<std::size_t>(i)]}});
    }
    Json keys = Json::object();
    for (std::size_t k = 0; k < KeyColourNames.size(); ++k)
        keys[KeyColourNames[k]] = s.keyCounts[k];
    Json generators = Json::array();
    Json multi = Json::array();
    for (int i = 0; i < EnemyLogicCount; ++i) {
        Json row = {{"logic", LogicNames[static_cast<std::size_t>(i)]}};
        for (int stat = 0; stat < GeneratorStatCount; ++stat)
            row[GeneratorStatNames[static_cast<std::size_t>(stat)]] = s.generatorCountsOf(stat, i);
        generators.push_back(row);
        multi.push_back(
            {{"logic", LogicNames[static_cast<std::size_t>(i)]}, {"counts", s.multiLogicCountsOf(i)}});
    }
    Json flags = Json::array();
    for (std::size_t f = 0; f < SectorFlagNames.size(); ++f) {
        flags.push_back({{"flag", SectorFlagNames[f]},
                         {"bits", SectorFlagBits[f]},
                         {"sectors", s.sectorFlags()[f]}});
    }
    Json elevators = Json::array();
    for (std::size_t e = 0; e < ElevatorClasses.size(); ++e)
        elevators.push_back({{"class", ElevatorClasses[e]}, {"count", s.elevatorCounts[e]}});
    Json triggers = Json::array();
    for (std::size_t t = 0; t < TriggerClasses.size(); ++t)
        triggers.push_back({{"class", triggerClassName(t)}, {"count", s.triggerCounts[t]}});
    Json keywords = Json::array();
    for (std::size_t k = 0; k < InfKeywords.size(); ++k)
        keywords.push_back({{"keyword", InfKeywords[k]}, {"count", s.infKeywordCounts[k]}});

    return {
        {"archive", utf8Of(session.archiveFileName)},
        {"place", place},
        {"name", utf8Of(c.name(s.currentLevel))},
        {"title", utf8Of(c.title(s.currentLevel))},
        {"fast", fast},
        {"levelSize", s.levelSize},
        {"editor", utf8Of(withoutLineEnd(s.editorText))},
        {"gentime", utf8Of(withoutLineEnd(s.gentimeText))},
        {"author", utf8Of(withoutLineEnd(s.authorText))},
        {"textures", s.textureCount},
        {"sectors", s.sectorCount},
        {"vertices", g.vertices},
        {"walls", g.walls},
        {"layers", {{"min", g.minLayer}, {"max", g.maxLayer}}},
        {"maxWallsPerSector", g.maxWallsPerSector},
        {"wallsPerSector", ratioJson(g.walls, s.sectorCount)},
        {"objects", s.objectCount},
        {"pods", s.podCount},
        {"frames", s.frameCount},
        {"sprites", s.spriteCount},
        {"sounds", s.soundCount},
        {"generators", s.generatorCount},
        {"multiLogicObjects", s.multiLogicCount},
        {"vues", s.vueCount},
        {"objectsPerSector", ratioJson(s.objectCount, s.sectorCount)},
        {"infItems", s.infItemCount},
        {"infItemsPerSector", ratioJson(s.infItemCount, s.sectorCount)},
        {"difficultySettings", s.difficultySettings},
        {"logics", logics},
        {"keysByOfficer", keys},
        {"generatorStats", generators},
        {"multiLogics", multi},
        {"sectorFlags", flags},
        {"elevators", elevators},
        {"elevatorTotal", saturatingTotal(s.elevatorCounts)},
        {"triggers", triggers},
        {"triggerTotal", saturatingTotal(s.triggerCounts)},
        {"teleporterChutes", s.teleporterChuteCount},
        {"infKeywords", keywords},
    };
}

// ---- text ----

constexpr std::size_t NameWidth = 14;
constexpr std::size_t CountWidth = 6;

std::string tripleText(const Triple& v) {
    std::string text;
    for (std::int32_t n : v) text += numberRight(n, CountWidth);
    return text;
}

const std::string DifficultyHeads = "  Easy   Med  Hard";

void statRow(std::ostream& out, std::string_view label, const std::string& value) {
    out << padRight(label, 20) << ": " << value << '\n';
}

void generalText(Output& o, const Session& session, std::int32_t place, bool fast) {
    const LevelStats& s = session.stats;
    const LevelGeometry& g = s.geometry();
    const LevelCatalogue& c = session.catalogue;
    std::ostream& out = o.out;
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

void logicsText(std::ostream& out, const LevelStats& s) {
    out << "\nObjects per logic\n" << padRight("", NameWidth) << DifficultyHeads << '\n';
    TripleTotal total;
    for (int i = 0; i < LogicCount; ++i) {
        out << padRight(LogicNames[static_cast<std::size_t>(i)], NameWidth)
            << tripleText(total.add(s.logicCounts[static_cast<std::size_t>(i)])) << '\n';
    }
    out << padRight("TOTAL", NameWidth) << tripleText(total.value()) << '\n';

    out << "\nKeys carried by officers\n" << padRight("", NameWidth) << DifficultyHeads << '\n';
    for (std::size_t k = 0; k < KeyColourNames.size(); ++k)
        out << padRight(KeyColourNames[k], NameWidth) << tripleText(s.keyCounts[k]) << '\n';
}

void generatorsText(std::ostream& out, const LevelStats& s) {
    out << "\nGenerators per enemy logic\n" << padRight("", NameWidth);
    for (std::string_view heading : GeneratorStatHeadings) out << " | " << padRight(heading, 18);
    out << '\n' << padRight("", NameWidth);
    for (std::size_t k = 0; k < GeneratorStatHeadings.size(); ++k) out << " | " << DifficultyHeads;
    out << '\n';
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
    TripleTotal total;
    for (int i = 0; i < EnemyLogicCount; ++i)
        out << padRight(LogicNames[static_cast<std::size_t>(i)], NameWidth)
            << tripleText(total.add(s.multiLogicCountsOf(i))) << '\n';
    out << padRight("TOTAL", NameWidth) << tripleText(total.value()) << '\n';
}

void flagsAndInfText(std::ostream& out, const LevelStats& s) {
    out << "\nSector flags\n";
    for (std::size_t f = 0; f < SectorFlagNames.size(); ++f)
        out << padRight(SectorFlagNames[f], 20) << numberRight(s.sectorFlags()[f], CountWidth)
            << '\n';

    out << "\nElevators\n";
    for (std::size_t e = 0; e < ElevatorClasses.size(); ++e)
        out << padRight(ElevatorClasses[e], 20) << numberRight(s.elevatorCounts[e], CountWidth)
            << '\n';
    out << padRight("TOTAL", 20) << numberRight(saturatingTotal(s.elevatorCounts), CountWidth)
        << '\n';

    out << "\nTriggers\n";
    for (std::size_t t = 0; t < TriggerClasses.size(); ++t) {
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

int runLevel(Output& o, const std::string& archive, const std::string& level, bool fast) {
    Result<Session> opened = openReportArchive(archive);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    Session& session = *opened;
    const Result<std::int32_t> place = levelPlace(session.catalogue, level);
    if (!place) {
        complain(o.err, place.error().message);
        return 1;
    }
    NullProgress quiet;
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    chooseLevel(session.stats, source, *place, fast, quiet);
    if (session.stats.readError) {
        complain(o.err, *session.stats.readError);
        return 1;
    }

    if (o.json) {
        o.out << levelJson(session, *place, fast).dump(2) << '\n';
        return 0;
    }
    generalText(o, session, *place, fast);
    logicsText(o.out, session.stats);
    generatorsText(o.out, session.stats);
    flagsAndInfText(o.out, session.stats);
    return 0;
}

}  // namespace gob::report
