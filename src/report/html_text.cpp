#include "report/html_text.h"

#include <array>

#include "base/cp850.h"

namespace gob::report {

void appendHtml(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

std::string htmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 16);
    appendHtml(out, utf8);
    return out;
}

void appendArchiveUtf8(std::string& out, std::string_view bytes, bool keepTabs) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if ((byte >= 0x20 && byte < 0x7F) || (keepTabs && c == '\t')) {
            out += c;
        } else {
            cp850::appendUtf8(out, cp850::toUnicode(byte));
        }
    }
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
    std::string digits = std::to_string(value);
    if (negative) digits.erase(0, 1);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace gob::report

namespace gob::report {

void appendArchiveHtml(std::string& out, std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    appendArchiveUtf8(utf8, bytes, true);
    appendHtml(out, utf8);
}

}  // namespace gob::report
