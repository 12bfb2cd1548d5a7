// numericField: the number after the first blank of a line, read the way the level files'
// numbers have always been read: blanks, tabs, carriage returns and line feeds between the
// characters of a number are passed over ("1 2" reads as 12), "&H" and "&O" introduce
// hexadecimal and octal numbers, an exponent is written with E or D, and the value is
// rounded to the nearest integer with halves going to the even neighbour. (How this reading
// differs from the system's two other number readers: numeric_field.h.)
#include "level/numeric_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/simd.h"
#include "base/text.h"
#include "level/accel/byte_masks.h"

namespace gob {
namespace {

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
// Exponent digits beyond this cannot change the outcome (any double overflows or vanishes).
constexpr std::int64_t ExponentCap = 100000;

// Walks a text, passing over the characters that may stand between those of a number.
class NumberText {
  public:
    explicit NumberText(std::string_view text) : text_(text) {}

    char peek() {
        while (pos_ < text_.size() && isPassedOver(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void advance() { ++pos_; }
    bool take(char c) {
        if (peek() != c) return false;
        advance();
        return true;
    }
    bool takeLetter(char upper) {
        char c = peek();
        if (c != upper && c != upper - 'A' + 'a') return false;
        advance();
        return true;
    }

  private:
    static bool isPassedOver(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitValue(char c, int base) {
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

// Digits after "&H" or "&O"; the value saturates at the top of the 32-bit range.
std::int32_t readBased(NumberText& text, int base) {
    std::int64_t value = 0;
    for (int digit; (digit = digitValue(text.peek(), base)) >= 0; text.advance())
        value = std::min<std::int64_t>(value * base + digit, Int32Max);
    return static_cast<std::int32_t>(value);
}

std::int32_t saturatedRound(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);  // the default mode sends halves to even
    if (rounded >= static_cast<double>(Int32Max)) return Int32Max;
    if (rounded <= static_cast<double>(Int32Min)) return Int32Min;
    return static_cast<std::int32_t>(rounded);
}

// Sign, digits with an optional point, optional exponent; 0 when no digit comes.
std::int32_t readDecimal(NumberText& text) {
    std::string number;
    if (text.take('-'))
        number += '-';
    else
        text.take('+');
    bool anyDigit = false;
    std::int64_t significantIntegerDigits = 0;
    for (; isDigit(text.peek()); text.advance()) {
        anyDigit = true;
        number += text.peek();
        if (significantIntegerDigits > 0 || text.peek() != '0') ++significantIntegerDigits;
    }
    if (text.take('.')) {
        number += '.';
        for (; isDigit(text.peek()); text.advance()) {
            anyDigit = true;
            number += text.peek();
        }
    }
    if (!anyDigit) return 0;

    std::int64_t exponent = 0;
    if (text.takeLetter('E') || text.takeLetter('D')) {
        bool negative = text.take('-');
        if (!negative) text.take('+');
        for (; isDigit(text.peek()); text.advance())
            exponent = std::min(exponent * 10 + (text.peek() - '0'), ExponentCap);
        if (negative) exponent = -exponent;
    }
    number += 'e' + std::to_string(exponent);

    double value = 0;
    const char* first = number.data();
    const std::from_chars_result parsed = std::from_chars(first, first + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large, or too small to tell from zero.
        if (significantIntegerDigits + exponent <= 0) return 0;
        return number.front() == '-' ? Int32Min : Int32Max;
    }
    if (parsed.ec != std::errc()) return 0;
    return saturatedRound(value);
}

bool passedOver(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The usual field is a plain integer: a sign perhaps, then digits, up to the end of the line,
// "#" or any character that cannot continue a number. Such a line is read here in one walk,
// without building a text to convert; a point, an exponent letter or "&" where the number
// would go on leaves it to the general reading below, which gives the same value for the
// plain case. Empty when the general reading must decide.
std::optional<std::int32_t> plainInteger(std::string_view line) {
    // The first blank after the first word; a "#" before it cuts the line to no blank at all.
    line.remove_prefix(leadingBlanks(line));
    const std::size_t blank = firstOf<' ', '#'>(line);
    if (blank == line.size() || line[blank] == '#') return 0;
    const char* p = line.data() + blank + 1;
    const char* const end = line.data() + line.size();
    while (p != end && passedOver(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Digits past the 32-bit range only saturate, so the value is held at a cap beyond it.
    // Characters passed over may stand between the digits; the end of the line ends the
    // number as "#" does.
    constexpr std::int64_t Cap = std::int64_t{Int32Max} + 1;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        const char c = *p;
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
            if (value > Cap) value = Cap;
        } else if (!passedOver(c)) {
            if (c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '&')
                return std::nullopt;
            break;
        }
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Int32Min, Int32Max));
}

#if GOB_SSE2
// The same for a line of at most sixteen bytes written the plainest way, read from the masks
// of its bytes: a word, one blank or more, perhaps bytes passed over and a sign, digits, and
// after them only bytes passed over up to the line's end or a "#". Empty for any other line,
// which plainInteger reads.
std::optional<std::int32_t> shortPlainInteger(std::string_view line) {
    const std::size_t n = line.size();
    const __m128i block = loadBlock(line.data(), n);
    const std::uint32_t valid = lowBits(n);
    const std::uint32_t blanks = blockBytes(block, ' ');
    const std::uint32_t hashes = blockBytes(block, '#');
    const std::uint32_t words = ~blanks & valid;
    if (words == 0) return 0;
    // The first blank or "#" after the first word.
    const std::uint32_t ends =
        (blanks | hashes) & valid & ~lowBits(static_cast<std::size_t>(std::countr_zero(words)));
    if (ends == 0) return 0;
    const auto blank = static_cast<std::size_t>(std::countr_zero(ends));
    if ((hashes >> blank) & 1u) return 0;
    const std::uint32_t over =
        blanks | blockBytes(block, '\t') | blockBytes(block, '\r') | blockBytes(block, '\n');
    const std::uint32_t field = valid & ~over & ~lowBits(blank + 1);
    if (field == 0) return 0;
    auto at = static_cast<std::size_t>(std::countr_zero(field));
    const bool negative = line[at] == '-';
    if (negative || line[at] == '+') ++at;
    const std::uint32_t digits = blockDigits(block) & valid;
    const auto end = static_cast<std::size_t>(std::countr_zero(~digits & ~lowBits(at)));
    if (end == at) return std::nullopt;
    if (const std::uint32_t rest = valid & ~over & ~lowBits(end);
        rest != 0 && ((hashes >> std::countr_zero(rest)) & 1u) == 0)
        return std::nullopt;
    std::int64_t value = 0;  // at most sixteen digits
    for (std::size_t i = at; i < end; ++i) value = value * 10 + (line[i] - '0');
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Int32Min, Int32Max));
}
#endif

// Every other field: cut at "#", trimmed, and read from the text after the first blank. Kept
// out of numericField so that the plain case pays for none of it.
[[gnu::noinline]] std::int32_t generalField(std::string_view line) {
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    // Only the space character counts as a blank here; tabs and carriage returns stay.
    line = trimBlanks(line);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return 0;

    NumberText text(line.substr(blank + 1));
    if (text.take('&')) {
        if (text.takeLetter('H')) return readBased(text, 16);
        if (text.takeLetter('O')) return readBased(text, 8);
        return 0;
    }
    return readDecimal(text);
}

// The field of every line that the quickest reading in numericField leaves.
[[gnu::noinline]] std::int32_t otherField(std::string_view line) {
#if GOB_SSE2
    if (line.size() <= 16) {
        if (const std::optional<std::int32_t> plain = shortPlainInteger(line)) return *plain;
    }
#endif
    if (const std::optional<std::int32_t> plain = plainInteger(line)) return *plain;
    return generalField(line);
}

}  // namespace

std::int32_t numericFieldPlain(std::string_view line) {
    return generalField(line);
}

std::int32_t numericField(std::string_view line) {
#if GOB_SSE2
    // The most usual line of all: a word of no "#", one blank, perhaps a minus, up to nine
    // digits, perhaps a carriage return, the end.
    const std::size_t n = line.size();
    if (n <= 16) {
        const __m128i block = loadBlock(line.data(), n);
        const std::uint32_t blanks = blockBytes(block, ' ') & lowBits(n);
        const auto blank = static_cast<std::size_t>(std::countr_zero(blanks));
        if (blank != 0 && blank + 1 < n && (blockBytes(block, '#') & lowBits(blank)) == 0) {
            const bool negative = line[blank + 1] == '-';
            const std::size_t first = blank + 1 + (negative ? 1 : 0);
            const std::size_t end = line[n - 1] == '\r' ? n - 1 : n;
            const std::size_t digits = end > first ? end - first : 0;
            if (digits - 1 < 9 && blockDigits(block) >> first == lowBits(digits)) {
                std::int32_t value = 0;
                for (std::size_t i = first; i < end; ++i) value = value * 10 + (line[i] - '0');
                return negative ? -value : value;
            }
        }
    }
#endif
    return otherField(line);
}

}  // namespace gob
