// The fast form of readLogicLine: the name's span found from masks of the line's bytes, and
// the logic by a perfect hash of its two words. classifyLogicLinePlain is its plain twin.
#include "level/logic_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/simd.h"
#include "base/text.h"
#include "base/vocabulary.h"
#include "level/accel/byte_masks.h"
#include "level/line_rules.h"

namespace gob {
namespace {

constexpr std::uint64_t Ones = 0x0101010101010101;
constexpr std::uint64_t Bit5 = 0x20 * Ones;  // a letter's case bit in each byte

std::uint32_t load4(const char* p) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

// Bytes `from` to `from` + 7 of a text as loadWord gives them, zeros past its end.
constexpr std::uint64_t pack(std::string_view text, std::size_t from = 0) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8 && from + i < text.size(); ++i)
        value |= std::uint64_t{static_cast<unsigned char>(text[from + i])} << (8 * i);
    return value;
}

// A name of up to sixteen bytes as two words, letters as written, zeros after it.
struct Name {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t size = 0;
};

// Plain loads that stay inside p .. p + n - 1 (n from 1 to 16).
Name loadName(const char* p, std::size_t n) {
    Name name;
    name.size = n;
    if (n >= 8) {
        name.low = loadWord(p);
        if (n > 8) name.high = loadWord(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        name.low = load4(p) | (std::uint64_t{load4(p + n - 4)} >> (8 * (8 - n))) << 32;
    } else {
        for (std::size_t i = 0; i < n; ++i)
            name.low |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return name;
}

// The low and high word masks of a name of each size.
struct SizeMask {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};
constexpr std::array<SizeMask, 17> SizeMasks = [] {
    std::array<SizeMask, 17> masks{};
    for (std::size_t size = 0; size <= 16; ++size) {
        for (std::size_t i = 0; i < size; ++i) {
            (i < 8 ? masks[size].low : masks[size].high) |= std::uint64_t{0xFF} << (8 * (i % 8));
        }
    }
    return masks;
}();

// The `size` bytes from `at` of a line of n bytes (size from 1 to 16, at + size <= n).
// Where the line has sixteen bytes, one load of sixteen that holds the name, shifted and
// cut, without a branch on the name's place or size.
Name nameWords(const char* p, std::size_t n, std::size_t at, std::size_t size) {
#if defined(__SIZEOF_INT128__)
    if (n >= 16) {
        using Wide = unsigned __int128;
        const std::size_t from = std::min(at, n - 16);
        Wide bytes = 0;
        std::memcpy(&bytes, p + from, 16);
        bytes >>= 8 * (at - from);  // at most 16 - size bytes
        Name name;
        name.low = static_cast<std::uint64_t>(bytes) & SizeMasks[size].low;
        name.high = static_cast<std::uint64_t>(bytes >> 64) & SizeMasks[size].high;
        name.size = size;
        return name;
    }
#endif
    (void)n;
    return loadName(p + at, size);
}

// Bit 5 of each letter of bytes `from` to `from` + 7 of a text, packed as pack packs them.
constexpr std::uint64_t letterBits(std::string_view text, std::size_t from = 0) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8 && from + i < text.size(); ++i) {
        const char c = text[from + i];
        if (isAsciiLetter(c))
            bits |= std::uint64_t{0x20} << (8 * i);
    }
    return bits;
}

// The logics by a perfect hash of their two words with bit 5 set on every byte (which
// makes a letter's two cases one): a slot of 512 holds at most one logic. A name is then
// compared exactly, with bit 5 set on the logic's letters only.
constexpr unsigned SlotBits = 9;

constexpr unsigned slotOf(std::uint64_t low, std::uint64_t high, std::uint64_t multiplier) {
    return static_cast<unsigned>((((low | Bit5) ^ std::rotl(high | Bit5, 29)) * multiplier) >>
                                 (64 - SlotBits));
}

struct LogicTable {
    std::uint64_t multiplier = 0;  // 0: no perfect multiplier was found
    std::array<std::int8_t, 1u << SlotBits> slots{};
    std::array<SizeMask, LogicCount> letters{};  // bit 5 of the letters
    std::array<SizeMask, LogicCount> folded{};   // the name, bit 5 set on its letters
    std::array<std::uint8_t, LogicCount> size{};
};

constexpr LogicTable makeLogicTable() {
    LogicTable table;
    for (std::size_t i = 0; i < LogicNames.size(); ++i) {
        const std::string_view name = LogicNames[i];
        table.letters[i] = {letterBits(name), letterBits(name, 8)};
        table.folded[i] = {pack(name) | table.letters[i].low,
                           pack(name, 8) | table.letters[i].high};
        table.size[i] = static_cast<std::uint8_t>(name.size());
    }
    for (std::uint64_t seed = 1; seed < 4096; ++seed) {
        const std::uint64_t multiplier = (seed * 0x9E3779B97F4A7C15u) | 1u;
        for (auto& slot : table.slots) slot = -1;
        bool perfect = true;
        for (std::size_t i = 0; i < LogicNames.size() && perfect; ++i) {
            auto& slot = table.slots[slotOf(table.folded[i].low, table.folded[i].high, multiplier)];
            if (slot >= 0 && LogicNames[static_cast<std::size_t>(slot)] != LogicNames[i])
                perfect = false;
            else if (slot < 0)
                slot = static_cast<std::int8_t>(i);  // a repeated name keeps its first index
        }
        if (perfect) {
            table.multiplier = multiplier;
            return table;
        }
    }
    return table;
}

constexpr LogicTable Logics = makeLogicTable();
static_assert(Logics.multiplier != 0, "no perfect hash of the logic names");
static_assert(LogicCount <= 127);

int logicIndex(const Name& name) {
    const int i = Logics.slots[slotOf(name.low, name.high, Logics.multiplier)];
    if (i < 0) return -1;
    const auto at = static_cast<std::size_t>(i);
    return (name.low | Logics.letters[at].low) == Logics.folded[at].low &&
                   (name.high | Logics.letters[at].high) == Logics.folded[at].high &&
                   Logics.size[at] == name.size
               ? i
               : -1;
}

// The first carriage return or '#' of the line, or its size.
std::size_t cutOf(std::string_view line) {
    const std::size_t n = line.size();
#if GOB_SSE2
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i hash = _mm_set1_epi8('#');
    for (std::size_t base = 0; base < n; base += 16) {
        // Zeros after a short block, which neither byte is.
        const __m128i block = n - base >= 16
                                  ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base))
                                  : loadBlock(line.data() + base, n - base);
        const auto marks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, hash))));
        if (marks != 0) return base + static_cast<std::size_t>(std::countr_zero(marks));
    }
    return n;
#else
    std::size_t at = 0;
    while (at < n && line[at] != '\r' && line[at] != '#') ++at;
    return at;
#endif
}

std::size_t skipBlanks(const char* p, std::size_t at, std::size_t end) {
    while (at < end && p[at] == ' ') ++at;
    return at;
}

// The key colour of an officer name's last byte (upper-cased).
int keyColour(std::uint64_t last) {
    switch (last) {
        case 'R':
            return 0;
        case 'B':
            return 1;
        case 'Y':
            return 2;
        default:
            return (last >= '1' && last <= '9') ? 3 : -1;
    }
}

constexpr std::uint64_t Generato = pack("GENERATO") | Bit5;  // and an R
constexpr std::uint32_t Item = static_cast<std::uint32_t>(pack("ITEM") | Bit5);
constexpr std::string_view OfficerName = LogicNames[0];
constexpr std::uint64_t Officer = pack(OfficerName) | letterBits(OfficerName);  // I_OFFICE
constexpr std::uint64_t Code = (pack("CODE") | Bit5) & 0xFFFFFFFF;
static_assert(LogicNames[0] == "I_OFFICER");

// The logic that the name from `at` to `end` of a line of n bytes is, and the officer's key colour
// it gives.
int nameLogic(const char* p, std::size_t n, std::size_t at, std::size_t end, std::int32_t& colour) {
    if (at == end || end - at > 16) return -1;  // no logic name is that long
    Name name = nameWords(p, n, at, end - at);
    if (name.size == 10 && (name.low | letterBits(OfficerName)) == Officer &&
        ((name.high & 0xFF) | 0x20) == 'r') {
        const auto last = (name.high >> 8) & 0xFF;
        colour = keyColour(upperByte(static_cast<unsigned char>(last)));
        name.high = 'R';
        name.size = 9;
    }
    if (name.size == 5 && ((name.low | Bit5) & 0xFFFFFFFF) == Code) {
        name.low &= 0xFFFFFFFF;
        name.size = 4;
    }
    return logicIndex(name);
}

// The name's span of a line: from the first byte after its first blank and the blanks after
// that to the line's end, the line cut at its first carriage return or '#' and trimmed of
// blanks first. False when the cut line holds no blank.
bool nameSpan(std::string_view line, std::size_t& at, std::size_t& end) {
    const char* p = line.data();
    end = cutOf(line);
    at = skipBlanks(p, 0, end);
    while (end > at && p[end - 1] == ' ') --end;
    while (at < end && p[at] != ' ') ++at;
    if (at == end) return false;
    at = skipBlanks(p, at + 1, end);
    return true;
}

// The same for a line of at most 32 bytes, from masks of its marks and blanks (bit i: byte
// i), without a loop: most logic lines are that short.
constexpr std::size_t ShortLine = 32;

bool shortNameSpan(std::string_view line, std::size_t& at, std::size_t& end) {
    const std::size_t n = line.size();
    std::uint64_t marks = 0;
    std::uint64_t blanks = 0;
#if GOB_SSE2
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const auto masks = [&](__m128i block, std::size_t shift) {
        const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8('#')));
        marks |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(mark))} << shift;
        blanks |= std::uint64_t{static_cast<std::uint32_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))))}
                  << shift;
    };
    if (n >= 16) {
        // The first sixteen bytes and the last sixteen, which overlap on a line under 32.
        masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), 0);
        masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n - 16)), n - 16);
    } else {
        masks(loadBlock(line.data(), n), 0);  // zeros after the line, neither a mark nor a blank
    }
#else
    for (std::size_t i = 0; i < n; ++i) {
        marks |= std::uint64_t{line[i] == '\r' || line[i] == '#'} << i;
        blanks |= std::uint64_t{line[i] == ' '} << i;
    }
#endif
    const auto from = [](std::size_t i) { return ~((std::uint64_t{1} << i) - 1); };
    const std::size_t cut =
        static_cast<std::size_t>(std::countr_zero(marks | std::uint64_t{1} << n));
    const std::uint64_t kept = ~from(cut);
    const std::uint64_t words = ~blanks & kept;  // the bytes that are no blank
    if (words == 0) return false;
    const auto lead = static_cast<std::size_t>(std::countr_zero(words));
    end = static_cast<std::size_t>(64 - std::countl_zero(words));
    const std::uint64_t inner = blanks & from(lead) & ~from(end);
    if (inner == 0) return false;
    const auto blank = static_cast<std::size_t>(std::countr_zero(inner));
    at = static_cast<std::size_t>(std::countr_zero(words & from(blank)));  // end - 1 at last
    return true;
}

}  // namespace

void readLogicLine(std::string_view line, LogicLine& named) {
    named = LogicLine{};
    const char* p = line.data();
    std::size_t at = 0;
    std::size_t end = 0;
    if (!(line.size() <= ShortLine ? shortNameSpan(line, at, end) : nameSpan(line, at, end)))
        return;

    // Letters only in both prefixes: bit 5 set on both sides matches either case exactly.
    if (end - at > 8 && (loadWord(p + at) | Bit5) == Generato && (p[at + 8] | 0x20) == 'r') {
        named.generator = true;
        at = skipBlanks(p, at + 9, end);
    }
    if (end - at > 3 && (load4(p + at) | static_cast<std::uint32_t>(Bit5)) == Item)
        at = skipBlanks(p, at + 4, end);
    named.logic = nameLogic(p, line.size(), at, end, named.keyColour);
}

}  // namespace gob
