#include "model/accel/object_lines.h"

#include <array>
#include <cstring>
#include <limits>

#include "base/simd.h"
#include "model/accel/line_values.h"
#include "model/model_lines.h"

namespace gob::model::accel {
#if GOB_SSE2
namespace {

constexpr bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Lines outside these lengths are left to the plain reader, as the word-table reader of
// the other usual layouts leaves them.
constexpr std::size_t MinLineBytes = 16;
constexpr std::size_t MaxLineBytes = 256;

// The bytes of a line, read forward.
struct Cursor {
    const unsigned char* p;
    std::size_t n;
    std::size_t at = 0;

    void skipBlanks() {
        while (at < n && isBlank(p[at])) ++at;
    }
    // Blanks, `key` as written, then at least one blank, and the blanks after it.
    bool key(std::string_view k) {
        skipBlanks();
        if (n - at <= k.size() || std::memcmp(p + at, k.data(), k.size()) != 0) return false;
        at += k.size();
        if (!isBlank(p[at])) return false;
        skipBlanks();
        return true;
    }
    // The word that starts here, up to a blank or the line's end: false when it is empty or
    // holds a colon or a "#" (which the plain split reads otherwise).
    bool word(std::string_view& out) {
        const std::size_t from = at;
        while (at < n && !isBlank(p[at])) {
            if (p[at] == ':' || p[at] == '#') return false;
            ++at;
        }
        out = std::string_view(reinterpret_cast<const char*>(p) + from, at - from);
        return at > from;
    }
};

bool real(std::string_view word, double& out) {
    if (readPlainDecimal(word, out)) return true;
    const std::optional<double> r = parseReal(word);
    if (!r) return false;
    out = *r;
    return true;
}

// The known class a word names in any letter case, Other when none.
ObjectClass classOf(std::string_view word) {
    for (const auto& [name, kind] : ObjectClassNames)
        if (isKeyword(word, name)) return kind;
    return ObjectClass::Other;
}

}  // namespace
#endif

bool readObjectLineBytes(std::string_view text, LevelObject& o, std::string_view& className,
                         std::string_view& diffValue) {
#if GOB_SSE2
    if (text.size() < MinLineBytes || text.size() > MaxLineBytes) return false;
    Cursor c{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    std::string_view name, data, diff;
    std::array<std::string_view, 6> reals;
    if (!c.key("CLASS:") || !c.word(name) || !c.key("DATA:") || !c.word(data)) return false;
    static constexpr std::array<std::string_view, 6> RealKeys = {"X:", "Y:", "Z:", "PCH:", "YAW:", "ROL:"};
    for (std::size_t i = 0; i < RealKeys.size(); ++i)
        if (!c.key(RealKeys[i]) || !c.word(reals[i])) return false;
    constexpr std::string_view DiffKey = "DIFF:";
    c.skipBlanks();
    const std::size_t diffAt = c.at;
    if (!c.key(DiffKey) || !c.word(diff)) return false;
    c.skipBlanks();
    if (c.at != c.n) return false;
    std::int32_t dataValue = 0, diffCode = 0;
    std::array<double, 6> values{};
    if (!everydayInteger(data, dataValue) || !everydayInteger(diff, diffCode)) return false;
    for (std::size_t i = 0; i < reals.size(); ++i)
        if (!real(reals[i], values[i])) return false;
    const ObjectClass kind = classOf(name);
    if (kind == ObjectClass::Other) return false;  // the plain reader says so
    o.kind = kind;
    o.data = dataValue;
    o.difficulty = diffCode;
    o.x = values[0];
    o.y = values[1];
    o.z = values[2];
    o.pitch = values[3];
    o.yaw = values[4];
    o.roll = values[5];
    o.given = static_cast<std::uint16_t>((1u << 9) - 1);  // every ObjectField
    o.bad = 0;
    className = name;
    diffValue = text.substr(diffAt + DiffKey.size());
    return true;
#else
    (void)text;
    (void)o;
    (void)className;
    (void)diffValue;
    return false;
#endif
}

}  // namespace gob::model::accel
