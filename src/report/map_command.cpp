// map: a picture of one level seen from above, drawn from the level model.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "archive/atomic_output.h"
#include "level/pass_job.h"
#include "model/level_reader.h"
#include "report/map_labels.h"
#include "report/map_output.h"
#include "report/map_scene.h"
#include "report/map_textures.h"
#include "report/map_thinning.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// What the drawing does not need of the model once the scene is built: everything but the
// names, which the scene's labels point into. Drawing then costs no more than the reading did.
struct ModelParts {
    std::vector<LevelSector> sectors;
    std::vector<LevelObject> objects;
    std::vector<ObjectLogic> objectLogics;
    std::vector<NamedLine> objectVues;
    std::vector<InfItem> infItems;
    std::vector<InfClass> infClasses;
    std::vector<InfReference> infReferences;
    FindingList findings;
};

// A large level's thousands of sectors are freed on a thread of their own, beside the
// drawing; the returned job has finished once it is destroyed.
constexpr std::size_t SectorsFreedAside = 1000;
// A level of this many walls has its drawing planned on a thread of its own.
constexpr std::size_t PlanAsideWalls = 20000;

std::unique_ptr<PassJob> keepOnlyNames(LevelModel& model) {
    auto parts = std::make_shared<ModelParts>(ModelParts{
        std::exchange(model.sectors, {}), std::exchange(model.objects, {}),
        std::exchange(model.objectLogics, {}), std::exchange(model.objectVues, {}),
        std::exchange(model.infItems, {}), std::exchange(model.infClasses, {}),
        std::exchange(model.infReferences, {}), std::exchange(model.findings, FindingList{})});
    const bool aside = parts->sectors.size() >= SectorsFreedAside;
    return std::make_unique<PassJob>([parts = std::move(parts)]() mutable { parts.reset(); },
                                     aside);
}

MapTexts textsFor(const Session& session, std::int32_t level, const MapScene& scene) {
    const std::string name = session.catalogue.name(level);
    const std::string title = trimmed(session.catalogue.title(level));
    MapTexts texts;
    texts.heading = displayText(title.empty() ? name : title);
    // Every sector of the level, those of the chosen layer, and how many of these could not
    // be drawn.
    const auto plural = [](std::int32_t n, std::string_view one, std::string_view many) {
        return std::to_string(n) + " " + std::string(n == 1 ? one : many);
    };
    const std::int32_t notDrawn = std::max(0, scene.layerSectors - scene.focusSectors);
    std::string sectors = plural(scene.levelSectors, "sector", "sectors");
    if (scene.layer) {
        sectors +=
            " (" + std::to_string(scene.layerSectors) + " on layer " + std::to_string(*scene.layer);
        if (notDrawn > 0) sectors += ", " + std::to_string(notDrawn) + " of them not drawn";
        sectors += ")";
    } else if (notDrawn > 0) {
        sectors += " (" + std::to_string(notDrawn) + " not drawn)";
    }
    std::string sub = displayText(name) + " in " + displayText(session.archiveFileName) +
                      "  \xC2\xB7  " + sectors + ", " + plural(scene.focusWalls, "wall", "walls");
    if (scene.objectsShown) {
        sub += "  \xC2\xB7  objects ";
        sub += scene.difficulty ? "on " + std::string(DifficultyNames[static_cast<std::size_t>(*scene.difficulty)])
                                : std::string("of every difficulty");
    }
    texts.subtitle = sub;
    texts.notes = leftOutLines(scene);
    return texts;
}

}  // namespace

// The picture's format, from --format and the output's name; an Error is a usage error.
Result<MapFormat> formatFor(const MapCommand& command) {
    if (command.outputPath == "-") {
        if (command.format) return *command.format;
        return Error{"-o - needs --format svg, png or pdf"};
    }
    const std::optional<MapFormat> named = mapFormatOf(command.outputPath);
    if (command.format && named && *named != *command.format)
        return Error{"--format does not match the extension of " + command.outputPath};
    if (command.format) return *command.format;
    if (named) return *named;
    return Error{
        "the map's file name must end in .svg, .png or .pdf, or --format must name the format"};
}

int runMap(Output& o, const std::string& archive, const MapCommand& command) {
    const Result<MapFormat> format = formatFor(command);
    if (!format) {
        complain(o.err, format.error().message);
        return UsageStatus;
    }
    const bool toStandardOutput = command.outputPath == "-";
    if (toStandardOutput && o.style.terminal && !command.force) {
        complain(o.err,
                 "not writing a picture onto a terminal: redirect standard output, or use --force");
        return UsageStatus;
    }
    Result<Session> opened = openReportArchive(archive);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    const Session& session = *opened;
    const Result<std::int32_t> place = levelPlace(session.catalogue, command.level);
    if (!place) {
        complain(o.err, shown(place.error().message, TextStyle{true}));
        return 1;
    }
    const std::int32_t level = session.catalogue.levelAt(*place);
    const std::string levelName = shown(session.catalogue.name(level), TextStyle{true});
    const LevelSource source{session.archivePath, session.archive, session.catalogue};
    // A map without objects draws nothing of the ".O" member: it is only read through.
    Result<LevelModel> model =
        readLevelModel(source, level, nullptr,
                       command.options.objects ? ModelMembers::All : ModelMembers::WithoutObjects);
    if (!model) {
        complain(o.err, levelName + ": " + shown(model.error().message, TextStyle{true}));
        return 1;
    }
    // Textures are read before the model gives up its sectors.
    std::vector<std::string> textureNotes;
    std::optional<TexturedFloors> floors;
    if (command.options.textures) {
        AssetSource source;
        if (Result<bool> added = source.add(session.archivePath, session.archive); !added) {
            complain(o.err, added.error().message);
            return 1;
        }
        floors = TexturedFloors::read(*model, source, textureNotes);
    }
    Result<MapScene> scene = buildMapScene(*model, command.options);
    if (!scene) {
        complain(o.err, levelName + ": " + scene.error().message);
        return 1;
    }
    const std::unique_ptr<PassJob> released = keepOnlyNames(*model);
    // Thinning and the names work on the page, and what they leave out is counted in the
    // notes below the map: the map area is laid out first (it does not depend on the notes),
    // then the whole page again with those counts.
    MapLayout layout = layoutMap(*scene, command.options.size);
    thinWalls(*scene, layout);
    // What the drawing plans from the walls is worked out beside the thinning of the markers
    // and the placing of the names, which touch other parts of the scene; the page's map area
    // stays where this layout puts it.
    std::optional<LevelPlan> plan;
    const MapLayout mapArea = layout;
    PassJob planning(
        [&] {
            if (!floors) plan = planLevel(*scene, mapArea);
        },
        !floors && scene->walls.size() >= PlanAsideWalls);
    thinMarkers(*scene, layout);
    MapLabels labels;
    if (command.options.labels) {
        labels = placeLabels(*scene, layout);
        scene->leftOut[static_cast<std::size_t>(LeftOut::Label)] = labels.leftOut;
        scene->leftOut[static_cast<std::size_t>(LeftOut::SmallLabel)] = labels.tooSmall;
    }
    planning.join();
    layout = layoutMap(*scene, command.options.size);
    MapTexts texts = textsFor(session, level, *scene);
    if (floors) texts.subtitle += "  \xC2\xB7  floors textured" + std::string(floors->shaded() ? " and lit" : "");

    const MapPicture picture{*scene,
                             layout,
                             texts,
                             command.options.labels ? &labels : nullptr,
                             floors ? &*floors : nullptr,
                             plan ? &*plan : nullptr};
    if (toStandardOutput) {
        // Held until it is whole: a picture that fails half way writes nothing.
        std::string bytes;
        const Status drawn = writeMap(
            picture, *format,
            [&](const void* data, std::size_t length) {
                bytes.append(static_cast<const char*>(data), length);
                return true;
            },
            "standard output");
        if (!drawn) {
            complain(o.err, drawn.error().message);
            return 1;
        }
        o.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        Result<AtomicOutput> out = AtomicOutput::begin(command.outputPath, session.archivePath);
        if (!out) {
            complain(o.err, out.error().message);
            return 1;
        }
        Status written = writeMap(
            picture, *format,
            [&](const void* data, std::size_t length) { return out->write(data, length); },
            out->target());
        // A write that failed says why ("No space left on device").
        if (!written && out->writeError()) written = *out->writeError();
        if (written) written = out->commit();
        if (!written) {
            complain(o.err, written.error().message);
            return 1;
        }
    }
    for (const std::string& note : textureNotes) complain(o.err, "warning: " + levelName + ": " + note);
    for (const std::string& note : texts.notes) {
        complain(o.err, levelName + ": left out of the map: " + note);
    }
    return 0;
}

}  // namespace gob::report
