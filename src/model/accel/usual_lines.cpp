#include "model/accel/usual_lines.h"

#include <array>
#include <limits>

#include "base/simd.h"

namespace gob::model::accel {
#if GOB_SSE2
namespace {

// A whole number strictly inside 32 bits: the values a narrow field keeps as they are. The
// plain reader keeps the text of one at either end, for messages.
bool everydayInteger(std::string_view word, std::int32_t& out) {
    const std::optional<std::int64_t> n = parseInteger(word);
    if (!n || *n <= std::numeric_limits<std::int32_t>::min() ||
        *n >= std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(*n);
    return true;
}

// Whether the words at `keys` are those keywords as written, and no other word ends in a
// colon (which the plain reader would take for a field of its own).
template <std::size_t N>
bool layoutOf(const Words& w, std::size_t words, const std::array<std::pair<std::size_t, std::string_view>, N>& keys) {
    if (w.size() != words) return false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const std::string_view word = w[i];
        if (next < N && keys[next].first == i) {
            if (word != keys[next].second) return false;
            ++next;
        } else if (word.back() == ':') {
            return false;
        }
    }
    return true;
}

constexpr std::array<std::pair<std::size_t, std::string_view>, 12> WallKeys = {{
    {0, "WALL"}, {1, "LEFT:"}, {3, "RIGHT:"}, {5, "MID:"}, {10, "TOP:"}, {15, "BOT:"},
    {20, "SIGN:"}, {24, "ADJOIN:"}, {26, "MIRROR:"}, {28, "WALK:"}, {30, "FLAGS:"}, {34, "LIGHT:"},
}};
constexpr std::size_t WallWords = 36;

constexpr std::array<std::pair<std::size_t, std::string_view>, 9> ObjectKeys = {{
    {0, "CLASS:"}, {2, "DATA:"}, {4, "X:"}, {6, "Y:"}, {8, "Z:"}, {10, "PCH:"}, {12, "YAW:"},
    {14, "ROL:"}, {16, "DIFF:"},
}};
constexpr std::size_t ObjectWords = 18;

constexpr std::array<std::pair<std::string_view, ObjectClass>, 6> Classes = {{
    {"SPIRIT", ObjectClass::Spirit},
    {"SAFE", ObjectClass::Safe},
    {"SPRITE", ObjectClass::Sprite},
    {"FRAME", ObjectClass::Frame},
    {"3D", ObjectClass::ThreeD},
    {"SOUND", ObjectClass::Sound},
}};

}  // namespace
#endif

bool readUsualWall(const Words& w, LevelWall& wall) {
#if GOB_SSE2
    if (!layoutOf(w, WallWords, WallKeys)) return false;
    LevelWall read;
    // The first number of each texture field is its index; the rest are offsets and flags
    // the model does not keep.
    const std::array<std::pair<std::size_t, std::int32_t*>, 13> values = {{
        {2, &read.left}, {4, &read.right}, {6, &read.mid}, {11, &read.top}, {16, &read.bot},
        {21, &read.sign}, {25, &read.adjoin}, {27, &read.mirror}, {29, &read.walk},
        {31, &read.flags[0]}, {32, &read.flags[1]}, {33, &read.flags[2]}, {35, &read.light},
    }};
    for (const auto& [at, field] : values)
        if (!everydayInteger(w[at], *field)) return false;
    read.line = wall.line;
    read.given = static_cast<std::uint16_t>((1u << 11) - 1);  // every WallField
    wall = read;
    return true;
#else
    (void)w;
    (void)wall;
    return false;
#endif
}

bool readUsualObject(const Words& w, LevelObject& o) {
#if GOB_SSE2
    if (!layoutOf(w, ObjectWords, ObjectKeys)) return false;
    LevelObject read = o;
    if (!everydayInteger(w[3], read.data) || !everydayInteger(w[17], read.difficulty)) return false;
    const std::array<std::pair<std::size_t, double*>, 6> reals = {{
        {5, &read.x}, {7, &read.y}, {9, &read.z}, {11, &read.pitch}, {13, &read.yaw}, {15, &read.roll},
    }};
    for (const auto& [at, field] : reals) {
        const std::optional<double> r = parseReal(w[at]);
        if (!r) return false;
        *field = *r;
    }
    read.kind = ObjectClass::Other;
    for (const auto& [name, kind] : Classes)
        if (isKeyword(w[1], name)) read.kind = kind;
    if (read.kind == ObjectClass::Other) return false;  // the plain reader says so
    read.given = static_cast<std::uint16_t>((1u << 9) - 1);  // every ObjectField
    read.bad = 0;
    o = read;
    return true;
#else
    (void)w;
    (void)o;
    return false;
#endif
}

}  // namespace gob::model::accel
