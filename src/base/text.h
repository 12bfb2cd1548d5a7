// Byte-text helpers with the system's rules: upper-casing changes only "a" to "z", and a
// blank is the space character only (tabs and carriage returns are never trimmed).
// Depends on nothing, so every module may use it.
#pragma once

#include <string>
#include <string_view>

namespace gob {

constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The same for bytes as the byte walks hold them, and the other way round.
constexpr unsigned char upperByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}
constexpr unsigned char lowerByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline std::string toUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = asciiUpper(c);
    return result;
}

// `text` upper-cased into `buffer` (reused across lines, so no allocation per line).
inline std::string_view upperInto(std::string& buffer, std::string_view text) {
    buffer.assign(text);
    for (char& c : buffer) c = asciiUpper(c);
    return buffer;
}

constexpr bool equalsUpper(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    }
    return true;
}

// Plain loops, inline: every line of every level pass goes through them.
constexpr std::string_view trimLeadingBlanks(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    return text.substr(first);
}

constexpr std::string_view trimTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

constexpr std::string_view trimBlanks(std::string_view text) {
    return trimTrailingBlanks(trimLeadingBlanks(text));
}

}  // namespace gob
