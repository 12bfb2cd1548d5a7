// What a level map shows, taken from the level model: the sectors and walls that can be
// placed, the objects of the chosen difficulty as markers, the places the INF items act on,
// and a count of everything that had to be left out. Drawing works from this alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/level_model.h"

namespace gob::report {

inline constexpr int DefaultMapSize = 1024;
inline constexpr int MinMapSize = 256;
inline constexpr int MaxMapSize = 8192;

// Farther from the origin than this no level of the game can reach; such a place is left out.
inline constexpr double MaxMapCoordinate = 1.0e6;

struct MapOptions {
    std::optional<std::int32_t> layer;  // none: every layer in full colour
    bool objects = false;
    std::optional<int> difficulty;  // 0 easy, 1 medium, 2 hard; none: every object
    bool labels = false;
    bool textures = false;  // floors drawn with their textures
    int size = DefaultMapSize;  // width of the picture in pixels (points for SVG and PDF)
};

struct MapPoint {
    double x = 0;
    double z = 0;
};

struct MapWall {
    MapPoint a;
    MapPoint b;
    bool adjoined = false;  // to a sector of the level
    bool focus = true;      // on the chosen layer
    bool trigger = false;   // an INF line item with a trigger class
    bool startsLoop = false;  // the first wall of one of its sector's closed loops
    std::int32_t sector = -1;  // the model's sector and its wall
    std::int32_t wall = -1;
};

// A sector's walls are held loop by loop, each closed loop in chain order (a wall's RIGHT is
// the next one's LEFT) and beginning with a wall that startsLoop; the first loopWalls walls
// are those of the closed loops, which fill the floor by the even-odd rule. The walls after
// them do not close and are drawn as walls only.
struct MapSector {
    std::uint32_t firstWall = 0;  // into MapScene::walls
    std::uint32_t wallCount = 0;
    std::uint32_t loopWalls = 0;
    double floorAltitude = 0;
    std::int32_t layer = 0;
    bool focus = true;
    bool elevator = false;  // an INF sector item with an elevator class
    bool trigger = false;   // an INF sector item with a trigger class
    std::string_view name;  // into the model's names
    // The floor's look, for a textured map: FLOOR TEXTURE's index and offsets, the light.
    std::int32_t floorTexture = -1;
    double floorOffsetX = 0;
    double floorOffsetZ = 0;
    std::int32_t light = 31;
    bool pit = false;
    std::int32_t index = -1;  // the model's sector
};

enum class MarkerKind : std::uint8_t { Player, Enemy, Generator, Item, Key, Goal, Other };
inline constexpr std::size_t MarkerKindCount = 7;

struct MapMarker {
    MarkerKind kind = MarkerKind::Other;
    int keyColour = -1;  // a key's, or the key an enemy carries: 0 red, 1 blue, 2 yellow
    MapPoint at;
    bool focus = true;  // in a sector of the chosen layer, or in none
    std::int32_t object = -1;  // the model's object
};

// Why something is not on the map.
enum class LeftOut : std::uint8_t {
    WallVertex,      // a wall names a vertex its sector does not have
    WallPlace,       // a wall's end is not a number or lies beyond MaxMapCoordinate
    EmptySector,     // a sector with no wall that can be drawn
    ObjectPlace,     // an object's place is not a number or lies beyond MaxMapCoordinate
    ObjectOutside,   // an object outside the fitted view (the focus walls and a margin)
    InfPlace,        // an elevator or trigger item naming no sector or wall of the level
    OpenOutline,     // a sector with walls that form no closed loop (not filled there)
    OutsideObject,   // an object in no sector, drawn on every layer
    Label,           // a sector's name with no room in its sector or beside the other names
    MarkerOverlap,   // a marker that would cover one of its kind drawn before it
    TinySectorWall,  // a wall of a sector smaller than a pixel each way (its fill is drawn)
    SmallLabel,      // a sector's name on a page too small for its text to be read
};
inline constexpr std::size_t LeftOutCount = 12;

// Sectors and markers repeated in place are held once (see map_repeats.h); the counts are of
// everything placed.
struct MapScene {
    std::vector<MapSector> sectors;  // in drawing order: other layers, then low to high floors
    std::vector<MapWall> walls;
    std::vector<MapMarker> markers;
    std::array<std::int32_t, MarkerKindCount> markerCounts{};  // of the focus markers
    std::int32_t carriedKeys = 0;  // enemies carrying a key
    std::array<std::int32_t, LeftOutCount> leftOut{};

    MapPoint low;  // the part of the level fitted into the picture (focus sectors, a margin)
    MapPoint high;
    double lowestFloor = 0;  // floor altitudes of the focus sectors (lower values are higher)
    double highestFloor = 0;

    // What thinMap() leaves out, by index into `markers` and `walls` (of the markers of one
    // look at one pixel, all but the first); empty when the scene was not thinned (everything
    // is drawn).
    std::vector<bool> markerHidden;
    std::vector<bool> wallHidden;

    std::int32_t focusSectors = 0;  // placed on the chosen layer (or any), repeats included
    std::int32_t focusWalls = 0;
    std::int32_t levelSectors = 0;  // every sector of the level
    std::int32_t layerSectors = 0;  // of the chosen layer (or any), placed or not
    bool objectsShown = false;
    std::optional<std::int32_t> layer;
    std::optional<int> difficulty;
};

// Builds the scene. An Error when nothing can be drawn (no sector with a wall that can be
// placed, on the chosen layer if one is chosen).
Result<MapScene> buildMapScene(const LevelModel& model, const MapOptions& options);

// One line for each kind of what was left out, e.g. "3 walls naming a vertex their sector
// lacks"; none when everything was placed.
std::vector<std::string> leftOutLines(const MapScene& scene);

}  // namespace gob::report
