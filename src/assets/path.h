// VUE: keyframe paths for 3D objects (and the camera), in text. The first line is "vue"
// and a version; each "transform" line is one keyframe of the path of the id it names,
// the paths played in file order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace gob::assets {

// A position in the engine's axes: Y is vertical (the file's third axis, negated).
struct EnginePoint {
    double x = 0, y = 0, z = 0;
    bool operator==(const EnginePoint&) const = default;
};

struct Keyframe {
    std::array<double, 9> matrix{};  // m1..m9, rows of scale x rotation
    EnginePoint position;
    std::int32_t frame = -1;  // of the last "frame" line before it, -1 when none
    std::uint32_t line = 0;

    double scale() const;  // the length of the matrix's third row
    // The angles of the matrix, in degrees.
    double heading() const;
    double pitch() const;
    double roll() const;
    bool operator==(const Keyframe&) const = default;
};

struct ObjectPath {
    std::string id;  // as stored, between the quotes
    std::vector<Keyframe> keyframes;
};

struct CameraKey {
    EnginePoint position;
    EnginePoint target;
    std::int32_t frame = -1;
};

struct PathSet {
    std::string version;
    std::vector<ObjectPath> paths;  // in the order of their first keyframes
    std::vector<CameraKey> camera;
    std::vector<std::string> warnings;
};

// The file's three numbers (X, Z, minus Y) as an engine position.
EnginePoint enginePoint(double a, double b, double c);

Result<PathSet> decodeVue(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
