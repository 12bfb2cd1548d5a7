// The checks of the ".O" objects: DATA indices, places, difficulties and logic names.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "level/logic_line.h"
#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"
#include "model/name_memo.h"
#include "model/sector_locator.h"

namespace gob {
namespace {

// Logics of everyday objects that the counting passes do not count.
constexpr std::array<std::string_view, 5> EverydayLogics = {"PLAYER", "ANIM", "UPDATE", "KEY",
                                                            "SCENERY"};

// Whether a logic text (as after "LOGIC:") names a logic the game knows: one the counting
// passes read as they read it, or an everyday logic named on its own.
bool knownLogic(std::string_view text) {
    if (classifyLogicName(text).logic >= 0) return true;
    const std::string name = toUpper(trimBlanks(text));
    for (std::string_view n : EverydayLogics)
        if (n == name) return true;
    return false;
}

// Picks the list that DATA indexes for an object class and sets listName to its keyword for the
// message. For the other classes it returns null and leaves listName as it was, so test the
// pointer before using the name.
const ResourceList* listOf(const LevelModel& m, ObjectClass kind, std::string_view& listName) {
    switch (kind) {
        case ObjectClass::ThreeD: listName = "PODS"; return &m.pods;
        case ObjectClass::Sprite: listName = "SPRS"; return &m.sprites;
        case ObjectClass::Frame: listName = "FMES"; return &m.frames;
        case ObjectClass::Sound: listName = "SOUNDS"; return &m.sounds;
        default: return nullptr;
    }
}

}  // namespace

void checkObjects(const LevelModel& m, FindingList& out, SectorLocator* ahead) {
    const std::string& member = m.memberNames[1];
    // Every object's sector at once, found cell by cell; should the locator's work budget run
    // out, the objects are placed one after the other instead, to say where it ran out.
    std::vector<std::int32_t> places;
    std::optional<SectorLocator> locator;
    if (!m.sectors.empty()) {
        std::optional<SectorLocator> own;
        SectorLocator& batch = ahead ? *ahead : own.emplace(m);
        std::optional<std::vector<std::int32_t>> all = batch.sectorsAt(m.objects);
        if (all) places = std::move(*all);
        else locator.emplace(m);
    }
    bool placesStopped = false;
    NameMemo logicKnown(m.names);
    for (std::size_t i = 0; i < m.objects.size(); ++i) {
        const LevelObject& o = m.objects[i];
        const auto label = [i] { return "object " + std::to_string(i); };
        std::string_view listName;
        if (const ResourceList* list = listOf(m, o.kind, listName);
            list && (o.given & ~o.bad & static_cast<std::uint16_t>(ObjectField::Data)) &&
            (o.data < 0 || static_cast<std::size_t>(o.data) >= list->names.size())) {
            out.add(member, o.line, Severity::Error, check_id::ObjectData,
                    label() + " (" + std::string(m.text(o.className)) + ") has DATA " +
                        m.numberText(LevelMember::Obj, o.line,
                                     static_cast<std::uint16_t>(ObjectField::Data), o.data) +
                        ", but " + std::string(listName) + " lists " +
                        std::to_string(list->names.size()));
        }
        if (o.difficulty < -3 || o.difficulty > 3) {
            out.add(member, o.line, Severity::Warning, check_id::Difficulty,
                    label() + " has DIFF " +
                        m.numberText(LevelMember::Obj, o.line,
                                     static_cast<std::uint16_t>(ObjectField::Diff), o.difficulty) +
                        ", outside -3 to 3");
        }
        if ((o.given & ~o.bad & static_cast<std::uint16_t>(ObjectField::Diff)) &&
            o.countedDifficulty != o.difficulty) {
            out.add(member, o.line, Severity::Warning, check_id::DiffReading,
                    label() + " has DIFF " +
                        m.numberText(LevelMember::Obj, o.line,
                                     static_cast<std::uint16_t>(ObjectField::Diff), o.difficulty) +
                        ", which the level statistics count as DIFF " +
                        std::to_string(o.countedDifficulty) +
                        ": they drop the character after the colon; write a blank there");
        }
        // A place that is not a number is reported where it stands.
        if (!placesStopped && !m.sectors.empty() && std::isfinite(o.x) && std::isfinite(o.z)) {
            const std::optional<std::int32_t> at =
                locator ? locator->sectorAt(o.x, o.z) : std::optional<std::int32_t>(places[i]);
            if (!at) {
                placesStopped = true;
                out.add(member, o.line, Severity::Warning, check_id::ObjectOutside,
                        "the level's sectors overlap too much to place every object; objects "
                        "from here on are not placed");
            } else if (*at < 0) {
                out.add(member, o.line, Severity::Warning, check_id::ObjectOutside, [&] {
                    return label() + " at X " + model::numberText(o.x) + ", Z " +
                           model::numberText(o.z) + " lies inside no sector";
                });
            }
        }
        for (const ObjectLogic& logic : m.logicsOf(o)) {
            if (logicKnown.get(logic.name, [&] { return knownLogic(m.text(logic.name)); }))
                continue;
            out.add(member, logic.line, Severity::Warning, check_id::UnknownLogic, [&] {
                return label() + " has " + std::string(logic.isType ? "TYPE" : "LOGIC") + " " +
                       model::quoted(m.text(logic.name)) + ", a logic the game does not know";
            });
        }
    }
}

}  // namespace gob
