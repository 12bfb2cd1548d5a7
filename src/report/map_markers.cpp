/*
 * Picks the one marker that stands for an object with several logics. Each logic name is trimmed,
 * put in upper case and matched first as the player, then as a generator, then against LogicNames,
 * whose index decides between enemy, item, key and goal. The strongest kind by precedence wins and
 * brings its key colour along.
 */
#include "report/map_markers.h"

#include <string>

#include "base/vocabulary.h"
#include "level/scan_driver.h"

namespace gob::report {
namespace {

// These bounds split LogicNames by index, so they must move with any change to the order of that
// table.
constexpr int FirstItemLogic = EnemyLogicCount;  // weapons, ammunition and power-ups
constexpr int FirstKeyLogic = 49;                // RED, BLUE, YELLOW
constexpr int FirstGoalLogic = 52;               // CODE to PILE

std::string upperTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Drops a leading word and the blanks behind it. A name that lacks the word, or is nothing but the
// word, comes back unchanged, which markerOf uses as its test for a generator.
std::string_view afterWord(std::string_view name, std::string_view word) {
    if (name.size() <= word.size() || name.substr(0, word.size()) != word) return name;
    name.remove_prefix(word.size());
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    return name;
}

// The key an officer's name gives it ("I_OFFICERR" carries the red one), or -1.
int carriedKey(std::string_view name) {
    if (name.size() != LogicNames[0].size() + 1 || !name.starts_with(LogicNames[0])) return -1;
    // The positions match the key logics from FirstKeyLogic on: R, B and Y give the same 0, 1 and
    // 2 that markerOf derives for RED, BLUE and YELLOW.
    const std::string_view colours = "RBY";
    const std::size_t colour = colours.find(name.back());
    return colour == std::string_view::npos ? -1 : static_cast<int>(colour);
}

// The index in LogicNames of a logic as the counting passes read it, or -1.
int logicIndexOf(std::string_view name) {
    name = afterWord(name, "ITEM");
    if (name.size() == LogicNames[0].size() + 1 && name.starts_with(LogicNames[0])) {
        name = LogicNames[0];  // an officer carrying a key or an item
    }
    // CODE with one more character, such as CODE3, is looked up as plain CODE.
    if (name.size() == 5 && name.starts_with("CODE")) name = "CODE";
    for (std::size_t i = 0; i < LogicNames.size(); ++i) {
        if (LogicNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The index must come from a successful lookup: -1 would pass the first test and count as an
// enemy.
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

}  // namespace

MapMarker markerOf(const LevelModel& model, const LevelObject& object) {
    MapMarker marker;
    marker.at = {object.x, object.z};
    for (const ObjectLogic& logic : model.logicsOf(object)) {
        const std::string name = upperTrimmed(model.text(logic.name));
        MarkerKind kind = MarkerKind::Other;
        int keyColour = -1;
        if (name == "PLAYER") {
            kind = MarkerKind::Player;
        } else if (afterWord(name, "GENERATOR") != name) {
            kind = MarkerKind::Generator;
        } else if (const int index = logicIndexOf(name); index >= 0) {
            kind = kindOfLogic(index);
            keyColour = kind == MarkerKind::Key ? index - FirstKeyLogic : carriedKey(name);
        }
        // Only a strictly stronger kind replaces the marker, so among logics of equal rank the
        // first one stays, with its key colour.
        if (precedence(kind) < precedence(marker.kind)) {
            marker.kind = kind;
            marker.keyColour = keyColour;
        }
    }
    return marker;
}

bool placedAt(std::optional<int> difficulty, std::int32_t diffCode) {
    if (!difficulty) return true;
    // The difficulty is used directly as an index, so it must lie within the array that
    // difficultiesOf returns.
    return difficultiesOf(diffCode)[static_cast<std::size_t>(*difficulty)];
}

}  // namespace gob::report
