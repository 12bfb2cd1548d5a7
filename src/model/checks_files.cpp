// The files a level names (textures, palette, music, resources, VUE files, INF sounds)
// against the members of the archive and of the --with archives.
#include <array>
#include <string>

#include "base/text.h"
#include "level/pass_job.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"
#include "model/name_memo.h"

namespace gob {

void FileIndex::addArchive(const Archive& archive) {
    for (const MemberEntry& e : archive.members) upperNames_.insert(toUpper(e.name.view()));
}

void FileIndex::add(std::string_view name) { upperNames_.insert(toUpper(name)); }

bool FileIndex::has(std::string_view name) const { return upperNames_.contains(toUpper(name)); }

void checkFiles(const LevelModel& m, const FileIndex& files, FindingList& out) {
    NameMemo present(m.names);
    const std::string where =
        files.withOthers ? "in neither the archive nor a --with archive" : "not in the archive";
    const auto check = [&](std::size_t member, const NamedLine& named, std::string_view what) {
        if (named.name == NoName || named.line == 0) return;
        // A number in place of a file is no file ("SOUND: 1 0" silences a stop).
        if (present.get(named.name, [&] {
                return files.has(m.text(named.name)) || model::parseReal(m.text(named.name));
            }))
            return;
        out.add(m.memberNames[member], named.line, Severity::Warning, check_id::MissingFile, [&] {
            return std::string(what) + " " + model::quoted(m.text(named.name)) + " is " + where;
        });
    };
    const LevelHeader& h = m.header;
    check(0, h.palette, "palette");
    check(0, h.music, "music");
    for (const NamedLine& t : h.textures) check(0, t, "texture");
    for (const NamedLine& n : m.pods.names) check(1, n, "3D object");
    for (const NamedLine& n : m.sprites.names) check(1, n, "sprite");
    for (const NamedLine& n : m.frames.names) check(1, n, "frame");
    for (const NamedLine& n : m.sounds.names) check(1, n, "sound");
    for (const NamedLine& n : m.objectVues) check(1, n, "VUE file");
    for (const InfReference& r : m.infReferences) {
        if (r.kind != InfReferenceKind::Sound && r.kind != InfReferenceKind::Page) continue;
        check(2, NamedLine{r.name, r.line}, "sound");
    }
}

// On the reading thread, one after the other: the other members are read on the other
// threads meanwhile.
ReadStages LevelChecksAhead::stages() {
    return {[this](const LevelModel& m) { levRead(m); },
            [this](const LevelModel& m) { objectsRead(m); }};
}

void LevelChecksAhead::levRead(const LevelModel& levOnly) {
    checkGeometry(levOnly, geometry);
    if (!levOnly.sectors.empty()) locator.emplace(levOnly);
    geometryDone = true;
}

void LevelChecksAhead::objectsRead(const LevelModel& levAndObjects) {
    if (!geometryDone) return;  // the locator is made from the same geometry
    checkObjects(levAndObjects, objects, locator ? &*locator : nullptr);
    objectsDone = true;
}

void checkLevel(const LevelModel& model, const FileIndex& files, FindingList& out,
                LevelChecksAhead* ahead) {
    // The checks only read the model: they run at once, each into a list of its own.
    std::array<FindingList, 3> found;
    const bool geometryDone = ahead && ahead->geometryDone;
    const bool objectsDone = geometryDone && ahead->objectsDone;
    {
        std::size_t items =
            model.objects.size() + model.infItems.size() + model.infReferences.size();
        for (const LevelSector& s : model.sectors) items += s.walls.size() + 1;
        const bool threaded = items >= ThreadedCheckItems;
        PassJob geometry(
            [&] {
                if (geometryDone)
                    found[0] = std::move(ahead->geometry);
                else
                    checkGeometry(model, found[0]);
            },
            threaded && !geometryDone);
        SectorLocator* locator = geometryDone && ahead->locator ? &*ahead->locator : nullptr;
        PassJob objects(
            [&] {
                if (objectsDone)
                    found[1] = std::move(ahead->objects);
                else
                    checkObjects(model, found[1], locator);
            },
            threaded && !objectsDone);
        checkInf(model, found[2]);
        checkFiles(model, files, found[2]);
        geometry.join();
        objects.join();
    }
    for (FindingList& f : found) out.append(std::move(f));
}

}  // namespace gob
