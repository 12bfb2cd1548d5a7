// The usual object line read in one pass over its bytes: keys, blanks and numbers taken as
// they come, with no word table built first. The plain reader (object_reader.cpp) looks
// every keyword up and says what is wrong; this only recognises the layout and hands any
// other line back to it. A generated-input test holds the two equal, and a build without
// the SIMD forms reads every line the plain way.
#pragma once

#include <string_view>

#include "model/level_model.h"

namespace gob::model::accel {

// "CLASS: c DATA: d X: x Y: y Z: z PCH: p YAW: y ROL: r DIFF: d", blanks before and after
// it allowed: the object's fields set (but its lines, logics and the DIFF as the statistics
// count it), every one given and read, when the line holds exactly these words between
// blanks (no "#", no colon but the keys'), its class is known and its numbers are everyday
// values. The object's class name is handed back in `className`, and the line after its
// DIFF: in `diffValue`. False, nothing set, for any other line.
bool readObjectLineBytes(std::string_view text, LevelObject& o, std::string_view& className,
                         std::string_view& diffValue);

}  // namespace gob::model::accel
