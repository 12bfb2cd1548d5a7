// Code page 850, the character set of the text screen, as Unicode: every byte of a cell
// has a glyph, the control bytes included (1 is a smiling face, 27 a left arrow, ...),
// so nothing from an archive ever reaches the terminal as a raw control byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gob::cp850 {

// The code point drawn for a byte. 0 is a blank and 255 a no-break space.
char32_t toUnicode(std::uint8_t byte);

// The UTF-8 encoding of toUnicode(byte).
std::string toUtf8(std::uint8_t byte);

// The byte of a typed character: ASCII 32-126 as itself, and the Latin letters and signs of
// the upper half where the code page has them. Nothing for anything else.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace gob::cp850
