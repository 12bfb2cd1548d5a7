/*
 * Turns integers into text for display; each function builds its own string and shares no state
 * with the others.
 */
#include "base/format.h"

namespace gob {

std::string formatThousands(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string result = value < 0 ? "-" : "";
    const std::size_t n = digits.size();
    // A dot after every group of three digits counted from the right, never at the front.
    for (std::size_t i = 0; i < n; ++i) {
        // n - i digits remain, so 1234567 gets dots at i = 1 and i = 4; i > 0 keeps 123 from
        // starting with one.
        if (i > 0 && (n - i) % 3 == 0) result += '.';
        result += digits[i];
    }
    return result;
}

std::string formatRight(std::int64_t value, int width) {
    const std::string text = std::to_string(value);
    // Returning early keeps the subtraction below from wrapping.
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string formatPlain(std::int64_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    text.append(std::to_string(value < 0 ? -value : value));
    text.push_back(' ');
    return text;
}

std::string formatHex(std::uint32_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    if (value == 0) return "0";
    std::string text;
    // Collects the lowest digit first, so 26 gives "A1", which the return reverses to "1A".
    for (; value != 0; value >>= 4) text += Digits[value & 0xF];
    return {text.rbegin(), text.rend()};
}

}  // namespace gob
