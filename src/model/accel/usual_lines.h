// The usual layouts of the two most frequent lines of a level, read in one go: a WALL line
// and an object line with every field, in the order level editors write them, keywords in
// upper case, each number an everyday value. The plain readers (lev_reader.cpp,
// object_reader.cpp) look every keyword up and say what is wrong; these only recognise the
// layout, and hand any other line back to them. Both give the same model: a generated-input
// test holds them equal, and a build without the SIMD forms reads every line the plain way.
#pragma once

#include "model/level_model.h"
#include "model/model_lines.h"

namespace gob::model::accel {

// "WALL LEFT: a RIGHT: b MID: t x y f TOP: t x y f BOT: t x y f SIGN: t x y ADJOIN: a
// MIRROR: m WALK: w FLAGS: f f f LIGHT: l": the wall's fields set, every one given and
// read. False, `wall` untouched, for any other line.
bool readUsualWall(const Words& w, LevelWall& wall);

// "CLASS: c DATA: d X: x Y: y Z: z PCH: p YAW: y ROL: r DIFF: d": the object's fields set
// (but its lines, logics and the DIFF as the statistics count it), every one given and read.
// False, `o` untouched, for any other line.
bool readUsualObject(const Words& w, LevelObject& o);

// The wall line read straight from its bytes without building its words: only for a line
// whose words stand plainly between blanks (no "#", a colon only at a word's end), which
// are then the words the plain split gives. False for any other line. (Object lines:
// object_lines.h.)
bool readUsualWallLine(std::string_view text, LevelWall& wall);

// "X: x Z: z" (blanks before it allowed), anything after it (a "# n" note) left as the plain reader leaves it: both
// numbers plain decimals, set in `v`. False, `v` untouched, for any other line.
bool readUsualVertexLine(std::string_view text, LevelVertex& v);

}  // namespace gob::model::accel
