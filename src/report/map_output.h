// A level map written to a file in the format its name asks for: SVG, PNG or PDF, each from
// the one drawing, the file complete or not at all.
#pragma once

#include <optional>
#include <string_view>

#include "archive/atomic_output.h"
#include "base/result.h"
#include "report/map_drawing.h"

namespace gob::report {

enum class MapFormat : std::uint8_t { Svg, Png, Pdf };

// By the name's extension, in any letter case; nothing for any other name.
std::optional<MapFormat> mapFormatOf(std::string_view fileName);

struct MapPicture {
    const MapScene& scene;
    const MapLayout& layout;
    const MapTexts& texts;
    bool labels = false;
};

// Draws the picture into `out` and commits it. An Error says in one line what failed; the
// target is then unchanged.
Status writeMap(const MapPicture& picture, MapFormat format, AtomicOutput& out);

}  // namespace gob::report
