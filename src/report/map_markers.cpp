/*
 * Turns the logic names of an object into one map marker at the object's x and z. lookOf
 * classifies a name into a kind and key colour, and takeStronger keeps the best-ranked look met so
 * far. MarkerClassifier reaches the same answer through a table indexed by name id, filled as
 * names turn up. Separately, placedAt filters objects by difficulty.
 */
#include "report/map_markers.h"

#include <string>

#include "base/text.h"
#include "base/vocabulary.h"
#include "level/difficulty.h"
#include "level/logic_line.h"

namespace gob::report {
namespace {

constexpr int FirstItemLogic = EnemyLogicCount;  // weapons, ammunition and power-ups
constexpr int FirstKeyLogic = 49;                // RED, BLUE, YELLOW
constexpr int FirstGoalLogic = 52;               // CODE to PILE

// The bounds are tested in ascending order, so each kind runs up to the next bound: 49 to 51 are
// keys, 52 and above goals. Callers pass no negative index.
MarkerKind kindOfLogic(int index) {
    if (index < FirstItemLogic) return MarkerKind::Enemy;
    if (index < FirstKeyLogic) return MarkerKind::Item;
    if (index < FirstGoalLogic) return MarkerKind::Key;
    return MarkerKind::Goal;
}

// Lower is stronger.
int precedence(MarkerKind kind) {
    switch (kind) {
        case MarkerKind::Player:
            return 0;
        case MarkerKind::Generator:
            return 1;
        case MarkerKind::Enemy:
            return 2;
        case MarkerKind::Key:
            return 3;
        case MarkerKind::Goal:
            return 4;
        case MarkerKind::Item:
            return 5;
        case MarkerKind::Other:
            break;
    }
    return 6;
}

// The marker of one logic name.
MapMarker lookOf(std::string_view text) {
    const LogicLine named = classifyLogicName(text);
    MapMarker look;
    // Tested first, so this name gives a player whatever the classification says.
    if (equalsUpper(trimBlanks(text), "PLAYER")) {
        look.kind = MarkerKind::Player;
    } else if (named.generator) {
        look.kind = MarkerKind::Generator;
    } else if (named.logic >= 0) {
        look.kind = kindOfLogic(named.logic);
        // The map draws the three key colours; an officer's "other" key shows none.
        look.keyColour = look.kind == MarkerKind::Key ? named.logic - FirstKeyLogic
                         : named.keyColour <= 2       ? named.keyColour
                                                      : -1;
    }
    return look;
}

// The strongest of the looks, as they come.
void takeStronger(MapMarker& marker, MarkerKind kind, int keyColour) {
    // Strictly less: on a tie the earlier logic keeps its kind and colour. Both change together,
    // so a weaker look's colour never stays on a stronger kind.
    if (precedence(kind) < precedence(marker.kind)) {
        marker.kind = kind;
        marker.keyColour = keyColour;
    }
}

}  // namespace

MapMarker markerOf(const LevelModel& model, const LevelObject& object) {
    MapMarker marker;
    marker.at = {object.x, object.z};
    for (const ObjectLogic& logic : model.logicsOf(object)) {
        const MapMarker look = lookOf(model.text(logic.name));
        takeStronger(marker, look.kind, look.keyColour);
    }
    return marker;
}

MapMarker MarkerClassifier::markerOf(const LevelObject& object) {
    MapMarker marker;
    marker.at = {object.x, object.z};
    for (const ObjectLogic& logic : model_.logicsOf(object)) {
        const std::size_t id = logic.name;
        // The table keeps its size from construction; an id beyond it is classified afresh each
        // time.
        if (id >= looks_.size()) {
            const MapMarker of = lookOf(model_.text(logic.name));
            takeStronger(marker, of.kind, of.keyColour);
            continue;
        }
        Look& look = looks_[id];
        // The flag is needed because Other is also a valid result.
        if (!look.known) {
            const MapMarker of = lookOf(model_.text(logic.name));
            look = {of.kind, of.keyColour, true};
        }
        takeStronger(marker, look.kind, look.keyColour);
    }
    return marker;
}

bool placedAt(std::optional<int> difficulty, std::int32_t diffCode) {
    if (!difficulty) return true;
    // The difficulty is used as an index unchecked, so it must lie within the list.
    return difficultiesOf(diffCode)[static_cast<std::size_t>(*difficulty)];
}

}  // namespace gob::report
