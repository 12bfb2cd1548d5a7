// The passes a map strokes its walls in, and which pass draws each wall: a segment is drawn
// once in each pass it belongs to, however many walls run along it (both sides of an
// adjoined wall), and a trigger's wide stroke, which covers a wall's own colour whole, draws
// it in the trigger pass alone.
#pragma once

#include <cstdint>
#include <vector>

#include "report/map_scene.h"

namespace gob::report {

enum class WallPass : std::uint8_t { OtherLayer, Adjoined, Solid, Trigger };

constexpr std::uint8_t passBit(WallPass pass) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(pass));
}

// For each of scene.walls, the bits (passBit) of the passes that stroke it: those it belongs
// to, for the first wall of its segment in each, none for a wall thinned out.
std::vector<std::uint8_t> wallPasses(const MapScene& scene);

}  // namespace gob::report
