/*
 * Turns archive bytes into output text and pads text for columns, with no state between calls.
 * withoutLineEnd hands back a view into the caller's bytes, which must outlive it, while shown,
 * utf8Of and the padding functions return strings of their own.
 */
#include "report/report_text.h"

#include "base/cp850.h"
#include "base/terminal_text.h"
#include "base/text.h"

namespace gob::report {

std::string shown(std::string_view bytes, TextStyle style) {
    if (!style.terminal) return std::string(bytes);
    return archiveTextForTerminal(bytes);
}

std::string utf8Of(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0x82 is negative and would pass the test for ASCII
        // below, so it would go out raw and break the UTF-8.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            cp850::appendUtf8(out, cp850::toUnicode(byte));
        }
    }
    return out;
}

std::string_view withoutLineEnd(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

std::string padRight(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string numberRight(std::int64_t value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() >= width) return digits;
    return std::string(width - digits.size(), ' ') + digits;
}

std::string_view trimmedNumber(std::string_view text) {
    return trimBlanks(text);
}

}  // namespace gob::report
