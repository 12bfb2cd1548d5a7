/*
 * Reads a VUE text line by line into a PathSet. The first line with a word on it must be the vue
 * header; after that, transform lines add keyframes to the path of their id, camera lines add
 * camera entries, and frame lines set the frame number given to the entries that follow. Malformed
 * transform or camera lines end the decoding, while unknown words only cause a warning. The
 * Keyframe methods work out scale and angles from the stored matrix on request.
 */
#include "assets/path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "assets/text_tokens.h"
#include "assets/warning_list.h"

namespace gob::assets {
namespace {

constexpr std::size_t TransformNumbers = 12;
constexpr std::size_t CameraNumbers = 8;

Error failure(const std::string& what) {
    return Error{"VUE: " + what};
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

class VueReader {
  public:
    explicit VueReader(std::span<const std::uint8_t> bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}
    Result<PathSet> read();

  private:
    std::optional<Error> line(std::string_view text, std::uint32_t number);
    // The numbers that end a line, exactly `count` of them.
    std::optional<Error> numbers(Tokens& tokens, std::string_view keyword, std::uint32_t number,
                                 std::size_t count, std::array<double, 12>& into);

    std::string_view text_;
    PathSet set_;
    // Refers into set_, so set_ has to be declared before it.
    WarningList warn_{set_.warnings};
    bool haveHeader_ = false;
    // The number from the latest frame line, or -1 before the first one.
    std::int32_t frame_ = -1;
    // From a path's id to its index in set_.paths; an index stays valid when that vector grows.
    std::unordered_map<std::string, std::size_t> byId_;
};

std::optional<Error> VueReader::numbers(Tokens& tokens, std::string_view keyword,
                                        std::uint32_t number, std::size_t count,
                                        std::array<double, 12>& into) {
    std::size_t found = 0;
    Token t;
    while (tokens.next(t)) {
        const std::optional<double> v = numberIn<double>(t.text);
        if (!v || t.quoted)
            return failure("line " + std::to_string(number) + ": " + std::string(keyword) +
                           " holds a word that is not a number");
        // Surplus numbers are counted but not stored, so the array is not overrun and the message
        // gives the true count.
        if (found < into.size()) into[found] = *v;
        ++found;
    }
    // next() also returns false on a token error, so this is checked before the count is judged.
    if (tokens.error()) return failure(*tokens.error());
    if (found != count)
        return failure("line " + std::to_string(number) + ": " + std::string(keyword) + " has " +
                       std::to_string(found) + " numbers, not " + std::to_string(count));
    return std::nullopt;
}

std::optional<Error> VueReader::line(std::string_view text, std::uint32_t number) {
    Tokens tokens(text, number);
    Token k;
    // A line without tokens is skipped, even ahead of the header.
    if (!tokens.next(k)) {
        if (tokens.error()) return failure(*tokens.error());
        return std::nullopt;
    }
    const std::string where = "line " + std::to_string(number);
    if (!haveHeader_) {
        if (k.quoted || !equalsUpperWord(k.text, "vue"))
            return failure("does not begin with the word vue");
        Token version;
        // The version is optional, and anything after it on the line is ignored.
        if (tokens.next(version)) set_.version = std::string(version.text);
        haveHeader_ = true;
        return std::nullopt;
    }
    std::array<double, 12> v{};
    if (equalsUpperWord(k.text, "transform")) {
        Token id;
        if (!tokens.next(id) || !id.quoted) {
            if (tokens.error()) return failure(*tokens.error());
            return failure(where + ": transform without an id in quotes");
        }
        if (std::optional<Error> e = numbers(tokens, "transform", number, TransformNumbers, v))
            return e;
        Keyframe key;
        // The first nine numbers are the matrix in stored order, the last three the position.
        std::copy(v.begin(), v.begin() + 9, key.matrix.begin());
        key.position = enginePoint(v[9], v[10], v[11]);
        key.frame = frame_;
        key.line = number;
        // The first keyframe of an id creates its path; later ones join it even when other ids
        // come between. Paths thus keep the order of first appearance.
        const auto [slot, added] = byId_.try_emplace(std::string(id.text), set_.paths.size());
        if (added) set_.paths.push_back({std::string(id.text), {}});
        set_.paths[slot->second].keyframes.push_back(key);
    } else if (equalsUpperWord(k.text, "camera")) {
        if (std::optional<Error> e = numbers(tokens, "camera", number, CameraNumbers, v)) return e;
        // The last two of the eight numbers must be present and numeric, but are not kept.
        set_.camera.push_back(
            {enginePoint(v[0], v[1], v[2]), enginePoint(v[3], v[4], v[5]), frame_});
    } else if (equalsUpperWord(k.text, "frame")) {
        Token n;
        std::int32_t value = 0;
        // A missing or unreadable number leaves the previous frame in force.
        if (tokens.next(n) &&
            std::from_chars(n.text.data(), n.text.data() + n.text.size(), value).ec == std::errc())
            frame_ = value;
    } else if (!equalsUpperWord(k.text, "light") && !equalsUpperWord(k.text, "spotlight") &&
               !equalsUpperWord(k.text, "viewport")) {
        warn_.add(where + ": unknown word " + wordInMessage(k.text) + ", line skipped");
    }
    return std::nullopt;
}

Result<PathSet> VueReader::read() {
    std::uint32_t number = 0;
    std::size_t pos = 0;
    while (pos < text_.size()) {
        std::size_t end = text_.find('\n', pos);
        if (end == std::string_view::npos) end = text_.size();
        ++number;
        if (std::optional<Error> e = line(text_.substr(pos, end - pos), number)) return *e;
        // May land one past the size when the last line has no newline, which ends the loop.
        pos = end + 1;
    }
    if (!haveHeader_) return failure("does not begin with the word vue");
    warn_.finish();
    return std::move(set_);
}

}  // namespace

EnginePoint enginePoint(double a, double b, double c) {
    // Moves the third coordinate to second place, negated: (1, 2, 3) becomes (1, -3, 2).
    // Subtracting from 0.0 turns a zero into plain 0 where a minus sign would give -0.
    return {a, 0.0 - c, b};
}

// The length of the matrix's last three numbers, which is 1 for an unscaled rotation.
double Keyframe::scale() const {
    return std::sqrt(matrix[6] * matrix[6] + matrix[7] * matrix[7] + matrix[8] * matrix[8]);
}

double Keyframe::roll() const {
    const double s = scale();
    if (s == 0) return 0;
    // Rounding could push the ratio slightly past 1, where asin gives NaN, hence the clamp. Last
    // numbers of 1, 0, 1 give a scale of about 1.414 and a roll of 45 degrees.
    return degrees(std::asin(std::clamp(matrix[6] / s, -1.0, 1.0)));
}

double Keyframe::pitch() const {
    // No division by the scale is needed, since a common positive factor does not change the angle
    // from atan2.
    return degrees(std::atan2(-matrix[7], matrix[8]));
}

double Keyframe::heading() const {
    // A matrix[0] of 0 with a matrix[3] of -1 gives 90 degrees; results lie between -180 and 180.
    return degrees(std::atan2(-matrix[3], matrix[0]));
}

Result<PathSet> decodeVue(std::span<const std::uint8_t> bytes) {
    return VueReader(bytes).read();
}

}  // namespace gob::assets
