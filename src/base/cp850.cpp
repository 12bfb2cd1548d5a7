/*
 * Maps code page 850 bytes to Unicode and back through constant tables, and encodes code points as
 * UTF-8. On the way out, toUtf8 chains the two steps: toUnicode picks the glyph, appendUtf8 writes
 * its bytes. On the way in, fromUnicode searches the same upper-half table, so for bytes 128 to
 * 254 it inverts toUnicode. No call depends on an earlier one.
 */
#include "base/cp850.h"

#include <array>

namespace gob::cp850 {
namespace {

// The glyphs of the PC character set for the control bytes 0 to 31.
// clang-format off
constexpr std::array<char32_t, 32> ControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t DeleteGlyph = U'\u2302';  // byte 127, a small house

// Bytes 128 to 255.
constexpr std::array<char32_t, 128> UpperHalf = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u00D7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0',
    U'\u00A9', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u00A2', U'\u00A5', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u00E3', U'\u00C3',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4',
    // 0xD0
    U'\u00F0', U'\u00D0', U'\u00CA', U'\u00CB', U'\u00C8', U'\u0131', U'\u00CD', U'\u00CE',
    U'\u00CF', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u00A6', U'\u00CC', U'\u2580',
    // 0xE0
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2', U'\u00F5', U'\u00D5', U'\u00B5', U'\u00FE',
    U'\u00DE', U'\u00DA', U'\u00DB', U'\u00D9', U'\u00FD', U'\u00DD', U'\u00AF', U'\u00B4',
    // 0xF0
    U'\u00AD', U'\u00B1', U'\u2017', U'\u00BE', U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8',
    U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9', U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

}  // namespace

// The tests run from low to high, so the plain return sees only 32 to 126, where the byte and its
// code point are equal. For the upper half, byte 0x82 gives index 2, U+00E9.
char32_t toUnicode(std::uint8_t byte) {
    if (byte < ControlGlyphs.size()) return ControlGlyphs[byte];
    if (byte == 127) return DeleteGlyph;
    if (byte < 128) return byte;
    return UpperHalf[byte - 128u];
}

// The lead byte tells the length and each further byte carries six bits. U+2302 takes the
// three-byte branch: 0xE2, 0x8C, 0x82. The table glyphs all lie below 0x10000, so toUtf8 yields
// one to three bytes.
void appendUtf8(std::string& out, char32_t cp) {
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(std::uint8_t byte) {
    std::string out;
    appendUtf8(out, toUnicode(byte));
    return out;
}

// The glyphs of the control bytes and of byte 127 are not searched, so U+263A gives nothing. The
// paragraph sign stands for both 20 and 244 in the tables; here it becomes 244.
std::optional<std::uint8_t> fromUnicode(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<std::uint8_t>(cp);
    // Turns away control characters and 127 to 0x9F without a search: the upper half holds no code
    // point below 0xA0.
    if (cp < 0xA0) return std::nullopt;
    // The no-break space (255) is left out: typed, it is a blank to the user, not a byte.
    for (std::size_t i = 0; i + 1 < UpperHalf.size(); ++i) {
        if (UpperHalf[i] == cp) return static_cast<std::uint8_t>(128 + i);
    }
    return std::nullopt;
}

}  // namespace gob::cp850
