/*
 * Turns archive bytes and UTF-8 text into what a page or a script file can hold. The appenders for
 * page text walk their input once, copying each stretch of unchanged bytes in one append and
 * putting the replacement after it; `start` marks the first byte not yet copied. Archive bytes
 * become UTF-8 through code page 850, and appendArchiveHtml does that and the escaping together,
 * with a compile-time table that plainHtml shares. No state is kept between calls.
 */
#include "report/html_text.h"

#include <array>

#include "base/cp850.h"

namespace gob::report {

namespace {

// The entity of a character that text and attributes of a page need escaped, else empty.
constexpr std::string_view entityOf(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return {};
    }
}

// DEL and the bytes from 0x80 up fail, so they go through the code page.
constexpr bool printableAscii(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// The bytes a page's text holds as they are: printable ASCII and tabs that need no entity.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        plain[static_cast<std::size_t>(b)] =
            (printableAscii(byte) || byte == '\t') && entityOf(static_cast<char>(b)).empty();
    }
    return plain;
}();

}  // namespace

// Runs of characters that need nothing are appended whole.
void appendHtml(std::string& out, std::string_view utf8) {
    std::size_t start = 0;
    // Looking at single bytes is enough: the escaped characters are ASCII, and no byte of a longer
    // UTF-8 character has an ASCII value.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view entity = entityOf(utf8[i]);
        if (entity.empty()) continue;
        out.append(utf8.data() + start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(utf8.data() + start, utf8.size() - start);
}

std::string htmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 16);
    appendHtml(out, utf8);
    return out;
}

void appendArchiveUtf8(std::string& out, std::string_view bytes, bool keepTabs) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (printableAscii(byte) || (keepTabs && byte == '\t')) continue;
        out.append(bytes.data() + start, i - start);
        cp850::appendUtf8(out, cp850::toUnicode(byte));
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

std::string archiveUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendArchiveUtf8(out, bytes);
    return out;
}

void appendJsString(std::string& out, std::string_view utf8) {
    static constexpr std::string_view Hex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        // U+2028 and U+2029 end a line in older script parsers: E2 80 A8 and E2 80 A9.
        if (byte == 0xE2 && i + 2 < utf8.size() && static_cast<std::uint8_t>(utf8[i + 1]) == 0x80 &&
            (static_cast<std::uint8_t>(utf8[i + 2]) & 0xFE) == 0xA8) {
            // The mask above lets both A8 and A9 through, so they are told apart here; then the
            // two continuation bytes are skipped.
            out += utf8[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += utf8[i];
        } else if (byte < 0x20 || byte == '<' || byte == '>' || byte == 0x7F) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += utf8[i];
        }
    }
    out += '"';
}

std::string groupedNumber(std::int64_t value) {
    const bool negative = value < 0;
    // The sign is cut from the text; negating the value would overflow for the smallest 64-bit
    // number.
    std::string digits = std::to_string(value);
    if (negative) digits.erase(0, 1);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one before the
        // 2 (six left) and one before the 5 (three left). The test of i keeps 123 from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace gob::report

namespace gob::report {

bool plainHtml(std::string_view bytes) {
    for (const char c : bytes)
        if (!PlainBytes[static_cast<std::uint8_t>(c)]) return false;
    return true;
}

// As appendArchiveUtf8 (tabs kept) then appendHtml, in one pass.
void appendArchiveHtml(std::string& out, std::string_view bytes) {
    std::size_t start = 0;
    std::string glyph;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (PlainBytes[byte]) continue;
        out.append(bytes.data() + start, i - start);
        start = i + 1;
        // A printable byte that is not plain has an entity; what falls through is drawn as its
        // glyph.
        if (printableAscii(byte) || byte == '\t') {
            out += entityOf(bytes[i]);
            continue;
        }
        glyph.clear();
        cp850::appendUtf8(glyph, cp850::toUnicode(byte));
        appendHtml(out, glyph);
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

}  // namespace gob::report
