// A level map written to a file in the format its name asks for: SVG, PNG or PDF, each from
// the one drawing, the file complete or not at all.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "report/map_drawing.h"
#include "report/report_commands.h"

namespace gob::report {

struct MapPicture {
    const MapScene& scene;
    const MapLayout& layout;
    const MapTexts& texts;
    const MapLabels* labels = nullptr;  // none: no names
    const FloorPainter* floors = nullptr;  // textured floors
    const LevelPlan* plan = nullptr;       // planLevel() of the scene and layout, or none
};

// Takes the picture's bytes piece by piece; false when they cannot be written.
using MapBytes = std::function<bool(const void* data, std::size_t length)>;

// The picture as SVG, its level written as it is drawn (textured floors need writeMap).
Status writeSvgMap(const MapPicture& picture, const MapBytes& write, std::string_view target);

// Draws the picture and hands its bytes to `write`. An Error says in one line what failed,
// naming `target`; the caller then throws away what it was given.
Status writeMap(const MapPicture& picture, MapFormat format, const MapBytes& write,
                      std::string_view target);

}  // namespace gob::report
