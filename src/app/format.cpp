/*
 * Turns integers into display text: grouped decimal, padded decimal, decimal with a blank on each
 * side, and hexadecimal.
 */
#include "app/format.h"

namespace gob {

std::string formatThousands(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string result;
    const std::size_t n = digits.size();
    for (std::size_t k = 1; k <= n; ++k) {
        result.insert(result.begin(), digits[n - k]);
        // Digits are taken from the right, so a dot goes in after each third one; k < n keeps
        // 123456 from becoming ".123.456".
        if (k % 3 == 0 && k < n) result.insert(result.begin(), '.');
    }
    if (value < 0) result.insert(result.begin(), '-');
    return result;
}

std::string formatRight(std::int64_t value, int width) {
    std::string text = std::to_string(value);
    // A number already as wide as the field is returned whole, not cut.
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string formatPlain(std::int64_t value) {
    if (value < 0) return "-" + std::to_string(-value) + " ";
    return " " + std::to_string(value) + " ";
}

std::string formatHex(std::uint32_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    // The loop below adds no digit for zero.
    if (value == 0) return "0";
    std::string text;
    for (; value != 0; value >>= 4) text.insert(text.begin(), Digits[value & 0xF]);
    return text;
}

}  // namespace gob
