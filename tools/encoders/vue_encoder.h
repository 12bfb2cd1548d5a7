// Writes VUE paths as text: one "transform" line per id and keyframe, the ids interleaved
// frame by frame as a 3-D package's export writes them.
#pragma once

#include <array>
#include <string>

#include "assets/path.h"

namespace gob::encoders {

// The matrix of a uniform scale and a heading, pitch and roll in degrees.
std::array<double, 9> orientation(double scale, double heading, double pitch, double roll);

// Keyframe k of every path goes under a "frame k" line; the camera's keys too.
std::string encodeVue(const assets::PathSet& paths);

}  // namespace gob::encoders
