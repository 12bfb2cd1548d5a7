// The colours and sizes of a level map, shared by the drawing, its legend and the tests that
// probe a picture.
#pragma once

#include <array>

#include "report/map_scene.h"

namespace gob::report {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

namespace map_style {

inline constexpr Rgb Page{1.0, 1.0, 1.0};
inline constexpr Rgb MapGround{0.93, 0.93, 0.91};  // where the level has no sector
inline constexpr Rgb FloorLow{0.55, 0.65, 0.80};   // the lowest floor of the level
inline constexpr Rgb FloorMiddle{0.74, 0.84, 0.72};
inline constexpr Rgb FloorHigh{0.98, 0.91, 0.71};  // the highest floor
inline constexpr Rgb OtherLayer{0.86, 0.86, 0.86};
// The ground of the legend's line and band swatches: a grey no floor shade takes.
inline constexpr Rgb SwatchGround{0.50, 0.51, 0.54};
inline constexpr Rgb SolidWall{0.10, 0.10, 0.13};
inline constexpr Rgb AdjoinedWall{0.99, 0.99, 0.99};
inline constexpr Rgb OtherLayerWall{0.68, 0.68, 0.68};
inline constexpr Rgb Elevator{0.52, 0.22, 0.78};
inline constexpr Rgb Trigger{0.95, 0.45, 0.0};
inline constexpr Rgb Text{0.08, 0.08, 0.10};
inline constexpr Rgb QuietText{0.35, 0.35, 0.40};
inline constexpr Rgb NoteText{0.70, 0.10, 0.05};

inline constexpr std::array<Rgb, MarkerKindCount> Markers = {{
    {0.05, 0.40, 0.95},  // player
    {0.86, 0.08, 0.08},  // enemy
    {0.50, 0.00, 0.20},  // generator
    {0.10, 0.62, 0.22},  // weapon or item
    {0.86, 0.08, 0.08},  // key (drawn in its own colour)
    {0.00, 0.62, 0.66},  // goal
    {0.45, 0.45, 0.45},  // other object
}};
inline constexpr std::array<Rgb, 3> KeyColours = {{
    {0.90, 0.10, 0.10}, {0.12, 0.30, 0.95}, {1.00, 0.85, 0.05}}};

// Sizes at a picture width of 1024; they grow with the picture.
inline constexpr double ReferenceWidth = 1024;
inline constexpr double SolidWallWidth = 2.2;
inline constexpr double AdjoinedWallWidth = 0.9;
inline constexpr double OtherLayerWallWidth = 1.0;
inline constexpr double TriggerWallWidth = 4.0;
inline constexpr double BandWidth = 3.5;  // the inner outline of an elevator or trigger sector
inline constexpr double MarkerRadius = 5.5;

// Names whose font would be smaller than this on the drawn page cannot be read: they are left
// out (and counted) rather than drawn as grey specks. (Markers stay at every page size: at the
// smallest their shapes blur, but their colours still tell their kinds.)
inline constexpr double LegibleTextPixels = 6;

}  // namespace map_style

// The floor's shade: FloorLow at the lowest floor, through FloorMiddle, to FloorHigh at the
// highest (altitudes grow downwards); FloorMiddle when the level has one floor altitude only.
Rgb floorShade(double altitude, double lowestFloor, double highestFloor);

}  // namespace gob::report
