/*
 * Writes a path set as VUE text, one frame at a time: every path that has a key for the frame,
 * then the camera. All coordinates and matrix values go through number(), and positions through
 * position(), which changes the axes. orientation() stands apart from the text and returns a 3 x 3
 * matrix, row by row.
 */
#include "encoders/vue_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace gob::encoders {
namespace {

// The comparison with 0 also catches negative zero, which would otherwise print with a minus sign.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v == 0 ? 0.0 : v);
    return text;
}

// The file's three numbers of an engine position: X, Z and minus Y.
std::string position(const assets::EnginePoint& p) {
    // An engine point (1, 2, 3) is written as 1, 3, -2.
    return number(p.x) + " " + number(p.z) + " " + number(0.0 - p.y);
}

}  // namespace

std::array<double, 9> orientation(double s, double heading, double pitch, double roll) {
    const double r = std::numbers::pi / 180;
    const double cH = std::cos(heading * r), sH = std::sin(heading * r);
    const double cP = std::cos(pitch * r), sP = std::sin(pitch * r);
    const double cR = std::cos(roll * r), sR = std::sin(roll * r);
    // Rows of s x heading(z) x roll(y) x pitch(x).
    const std::array<double, 3> y1{cR, sR * sP, -sR * cP}, y2{0, cP, sP}, y3{sR, -cR * sP, cR * cP};
    std::array<double, 9> m{};
    // y1 to y3 are the rows of roll x pitch. Heading mixes only the first two, and the third is
    // just scaled. At heading 90 with no pitch or roll, the rows are (0, s, 0), (-s, 0, 0) and (0,
    // 0, s).
    for (int i = 0; i < 3; ++i) {
        m[i] = s * (cH * y1[i] + sH * y2[i]);
        m[3 + i] = s * (-sH * y1[i] + cH * y2[i]);
        m[6 + i] = s * y3[i];
    }
    return m;
}

std::string encodeVue(const assets::PathSet& paths) {
    std::string out = "vue " + (paths.version.empty() ? std::string("1") : paths.version) + "\n\n";
    // The longest track sets the frame count: a camera of 5 keys and a path of 3 give 5 frames.
    std::size_t frames = paths.camera.size();
    for (const assets::ObjectPath& p : paths.paths) frames = std::max(frames, p.keyframes.size());
    for (std::size_t k = 0; k < frames; ++k) {
        out += "frame " + std::to_string(k) + "\n";
        for (const assets::ObjectPath& p : paths.paths) {
            // A path that has run out of keys is left out of later frames; its last key is not
            // repeated.
            if (k >= p.keyframes.size()) continue;
            const assets::Keyframe& key = p.keyframes[k];
            out += "transform \"" + p.id + "\"";
            for (const double v : key.matrix) out += " " + number(v);
            out += " " + position(key.position) + "\n";
        }
        if (k < paths.camera.size())
            out += "camera " + position(paths.camera[k].position) + " " +
                   position(paths.camera[k].target) + " 0 50\n";
        out += "\n";
    }
    return out;
}

}  // namespace gob::encoders
