#include "base/terminal_text.h"

#include <cstdint>

#include "base/cp850.h"

namespace gob {
namespace {

constexpr std::uint8_t Delete = 0x7F;
constexpr char32_t LastC1Control = 0x9F;

bool isControl(std::uint8_t byte) {
    return byte < 0x20 || byte == Delete;
}

void appendEscaped(std::string& out, std::uint8_t byte) {
    constexpr std::string_view Hex = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
}

void appendByte(std::string& out, std::uint8_t byte) {
    if (isControl(byte)) {
        appendEscaped(out, byte);
    } else if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else {
        cp850::appendUtf8(out, cp850::toUnicode(byte));
    }
}

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// What the lead byte of a UTF-8 character says: the character's length, the code point
// bits it holds and the smallest code point of that length (anything below is overlong).
struct Lead {
    std::size_t length = 0;
    char32_t bits = 0;
    char32_t smallest = 0;
};

Lead leadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, char32_t{byte} & 0x1F, 0x80};
    if (byte >= 0xE0 && byte <= 0xEF) return {3, char32_t{byte} & 0x0F, 0x800};
    if (byte >= 0xF0 && byte <= 0xF4) return {4, char32_t{byte} & 0x07, 0x10000};
    return {};
}

// The length of the well-formed UTF-8 character at the start of `text` that is no control
// character, or 0: overlong forms, surrogates, code points past U+10FFFF, cut sequences
// and the C1 controls U+0080 to U+009F all give 0.
std::size_t printableUtf8Length(std::string_view text) {
    const Lead lead = leadOf(static_cast<std::uint8_t>(text[0]));
    const std::size_t length = lead.length;
    char32_t codePoint = lead.bits;
    if (length == 0) return 0;
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (!isContinuation(byte)) return 0;
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lead.smallest || surrogate || codePoint > 0x10FFFF) return 0;
    if (codePoint <= LastC1Control) return 0;
    return length;
}

}  // namespace

std::string archiveTextForTerminal(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) appendByte(out, static_cast<std::uint8_t>(c));
    return out;
}

std::string messageForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        const std::size_t length = byte < 0x80 ? 0 : printableUtf8Length(text);
        if (length == 0) {
            appendByte(out, byte);
            text.remove_prefix(1);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace gob
