#include "archive/tallies.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/simd.h"
#include "base/text.h"

#if GOB_AVX2
#include <immintrin.h>
#endif

namespace gob {
namespace {

using namespace entry_layout;

// A type matches when the name ends in "." and its extension. Extensions are two or three
// letters, so the last four bytes of a name (its tail, the last in the top byte) decide.
constexpr std::size_t TailSize = 4;
constexpr std::size_t NoType = TypeExtensions.size();

std::int32_t saturated(std::int64_t sum) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// What a tail must be for one type or special member: `key` under `mask`. A letter matches
// in either case (its mask drops the case bit), any other byte only itself, and the byte
// before a two-letter extension is free.
struct Pattern {
    std::uint32_t key = 0;
    std::uint32_t mask = 0;
};

// The mask that lets a byte match the upper-cased `c` in either case.
constexpr std::uint32_t caseMask(char upper) {
    return upper >= 'A' && upper <= 'Z' ? 0xDF : 0xFF;
}

// The pattern of a text's last four bytes; a shorter text fills the top bytes.
constexpr Pattern patternOf(std::string_view text) {
    Pattern pattern;
    for (std::size_t i = text.size() > TailSize ? text.size() - TailSize : 0; i < text.size();
         ++i) {
        const char c = asciiUpper(text[i]);
        pattern.key = pattern.key >> 8 | std::uint32_t{static_cast<unsigned char>(c)} << 24;
        pattern.mask = pattern.mask >> 8 | caseMask(c) << 24;
    }
    return pattern;
}

constexpr Pattern typePattern(std::string_view extension) {
    std::array<char, TailSize> suffix{'.'};
    std::copy_n(extension.begin(), extension.size(), suffix.begin() + 1);
    return patternOf(std::string_view(suffix.data(), extension.size() + 1));
}

// The patterns are found by their top three bytes with either case of a letter folded
// together: ".XY" for a two-letter extension, "XYZ" for a three-letter one. The two never
// meet: an extension holds no ".". Setting every bit of the lowest byte leaves it no say.
constexpr std::uint32_t Fold = 0x202020FFu;
constexpr std::uint32_t lookupKey(std::uint32_t tail) {
    return tail | Fold;
}

// Patterns in a small table, the slot chosen by a multiply: one lookup and one compare per
// member instead of a compare per pattern. A slot holds its pattern's type and the special
// members that end in it, as bits.
constexpr unsigned SlotBits = 5;
constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
constexpr unsigned SpecialBit = 8;  // entry bits: the types from 0, the special members from 8
static_assert(NoType < SpecialBit && SpecialBit + SpecialFiles.size() <= 32);

struct Slot {
    Pattern pattern;
    std::uint16_t specials = 0;
    std::uint8_t typeFlip = 0;  // the type xor NoType: 0 for a pattern of no type
    bool used = false;
};
static_assert(sizeof(Slot) == 12);

// What a tail is: the first type whose pattern it matches (or NoType), and the special
// members whose pattern it matches.
struct Match {
    std::size_t type = NoType;
    std::uint32_t specials = 0;
};

struct PatternTable {
    std::uint32_t multiplier = 0;
    std::array<Slot, SlotCount> slots{};

    constexpr std::size_t slotOf(std::uint32_t tail) const {
        return (lookupKey(tail) * multiplier) >> (32 - SlotBits);
    }
    // Without a branch: whether a name has a type follows no pattern a predictor could learn.
    constexpr Match match(std::uint32_t tail) const {
        const Slot& slot = slots[slotOf(tail)];
        const std::uint32_t keep =
            0u - static_cast<std::uint32_t>((tail & slot.pattern.mask) == slot.pattern.key);
        return {NoType ^ (slot.typeFlip & keep), slot.specials & keep};
    }
};

// The pattern of each entry bit; an unused bit has an empty mask.
constexpr std::array<Pattern, 32> EntryPatterns = [] {
    std::array<Pattern, 32> patterns{};
    for (std::size_t t = 0; t < NoType; ++t) patterns[t] = typePattern(TypeExtensions[t]);
    for (std::size_t s = 0; s < SpecialFiles.size(); ++s)
        patterns[SpecialBit + s] = patternOf(SpecialFiles[s]);
    return patterns;
}();
static_assert([] {
    for (std::string_view extension : TypeExtensions)
        if (extension.size() < 2 || extension.size() > 3 || extension.find('.') != extension.npos)
            return false;
    return true;
}());

// Tries multipliers until different patterns land in different slots.
constexpr PatternTable Patterns = [] {
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        PatternTable table;
        table.multiplier = multiplier;
        bool distinct = true;
        for (std::size_t bit = 0; bit < EntryPatterns.size() && distinct; ++bit) {
            const Pattern& pattern = EntryPatterns[bit];
            if (pattern.mask == 0) continue;
            Slot& slot = table.slots[table.slotOf(pattern.key)];
            distinct = !slot.used ||
                       (slot.pattern.key == pattern.key && slot.pattern.mask == pattern.mask);
            slot.pattern = pattern;
            slot.used = true;
            if (bit >= SpecialBit)
                slot.specials =
                    static_cast<std::uint16_t>(slot.specials | 1u << (bit - SpecialBit));
            else if (slot.typeFlip == 0)
                slot.typeFlip = static_cast<std::uint8_t>(bit ^ NoType);
        }
        if (distinct) return table;
    }
}();
// Tails as they stand in a name: "a.bM", "x.Wax", ".WA", "XBM", "Ab.BM", "Text.msg".
static_assert(Patterns.match(0x4D622E61u).type == 1);
static_assert(Patterns.match(0x7861572Eu).type == 6);
static_assert(Patterns.match(0x41572E00u).type == NoType);
static_assert(Patterns.match(0x4D425800u).type == NoType);
static_assert(Patterns.match(0x4D422E62u).type == 1);
static_assert(Patterns.match(0x67736D2Eu).specials == 1u << 4);

// A special member's name as two overlapping words, its first eight bytes and its last
// eight, each a key under a mask as for a tail: a name is the special member when it has
// its length and both words match.
struct NameWords {
    std::size_t length = 0;
    std::uint64_t headKey = 0, headMask = 0, lastKey = 0, lastMask = 0;
};

constexpr std::size_t WordSize = 8;

constexpr void wordOf(std::string_view text, std::uint64_t& key, std::uint64_t& mask) {
    for (std::size_t i = 0; i < WordSize; ++i) {
        const char c = asciiUpper(text[i]);
        key |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * i);
        mask |= std::uint64_t{caseMask(c)} << (8 * i);
    }
}

constexpr std::array<NameWords, SpecialFiles.size()> SpecialWords = [] {
    std::array<NameWords, SpecialFiles.size()> words{};
    for (std::size_t s = 0; s < SpecialFiles.size(); ++s) {
        const std::string_view name = SpecialFiles[s];
        words[s].length = name.size();
        wordOf(name, words[s].headKey, words[s].headMask);
        wordOf(name.substr(name.size() - WordSize), words[s].lastKey, words[s].lastMask);
    }
    return words;
}();
static_assert([] {
    for (std::string_view special : SpecialFiles)
        if (special.size() < WordSize || special.size() > NameSize) return false;
    return true;
}());

// The name of `length` bytes in the name field at `field` is special member `s`.
inline bool isSpecial(const std::uint8_t* field, std::size_t length, std::size_t s) {
    const NameWords& words = SpecialWords[s];
    return length == words.length && (le64(field) & words.headMask) == words.headKey &&
           (le64(field + length - WordSize) & words.lastMask) == words.lastKey;
}

// The bytes of the name field of `entry` before its first zero byte.
inline std::size_t nameLengthOf(const std::uint8_t* entry) {
#if GOB_SSE2
    // The 16 bytes that end with the entry's last: the name field in the top 13.
    constexpr std::size_t Lead = 16 - NameSize;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + Size - 16));
    const auto zeros =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) >>
        Lead;
    return static_cast<std::uint32_t>(std::countr_zero(zeros | 1u << NameSize));
#else
    return nameLength(entry + NameAt);
#endif
}

// The last four bytes of a name of `length` bytes at `field`, read with one load; a name
// shorter than four is shifted up to leave zeros below.
inline std::uint32_t tailOf(const std::uint8_t* field, std::size_t length) {
    static_assert(NameSize >= TailSize);
    if (length >= TailSize) [[likely]]
        return le32(field + length - TailSize);
    return static_cast<std::uint32_t>(std::uint64_t{le32(field)} << (8 * (TailSize - length)));
}

// The slot tables of Patterns laid out flat, for one load per field. A row that matches no
// pattern goes to the spare slot NoSlot, of no type and no special member; an unused slot
// matches no tail (its key has a bit its mask drops).
constexpr std::size_t NoSlot = SlotCount;

struct SlotFields {
    std::array<std::uint32_t, SlotCount> key{};
    std::array<std::uint32_t, SlotCount> mask{};
    std::array<std::uint8_t, SlotCount + 1> type{};
    std::array<std::uint8_t, SlotCount + 1> specials{};
};
static_assert(SpecialFiles.size() <= 8);

constexpr SlotFields Slots = [] {
    SlotFields fields;
    for (std::size_t i = 0; i < SlotCount; ++i) {
        const Slot& slot = Patterns.slots[i];
        fields.key[i] = slot.used ? slot.pattern.key : 1;
        fields.mask[i] = slot.used ? slot.pattern.mask : 0;
        fields.type[i] = static_cast<std::uint8_t>(NoType ^ slot.typeFlip);
        fields.specials[i] = static_cast<std::uint8_t>(slot.specials);
    }
    fields.type[NoSlot] = NoType;
    return fields;
}();

// The slot of the pattern the name of `entry` ends in, or NoSlot; without a branch on the
// match, which follows no pattern a predictor could learn.
inline std::size_t slotOfEntry(const std::uint8_t* entry, std::size_t& length) {
    length = nameLengthOf(entry);
    const std::uint32_t tail = tailOf(entry + NameAt, length);
    const std::size_t slot = Patterns.slotOf(tail);
    return (tail & Slots.mask[slot]) == Slots.key[slot] ? slot : NoSlot;
}

// Rows are counted a block at a time into sums by slot, made over to the types once a
// block.
constexpr std::size_t BlockRows = 2048;
// Rows go to the sets in turn, so a run of one type makes that many chains of adds, not one.
constexpr std::size_t SumSets = 4;

// A member's count and size in one sum: the size, biased to be positive, in the low bits
// and a count of 1 from CountShift up. BlockRows sizes below 2^32 stay below 2^43. The
// biased size of a signed size s is s + 2^31, its 32 bits with the top one flipped.
constexpr unsigned CountShift = 44;
constexpr std::uint64_t SizeBias = std::uint64_t{1} << 31;
constexpr std::uint64_t BiasAndCount = SizeBias | std::uint64_t{1} << CountShift;
static_assert(std::bit_width(BlockRows) + 32 <= CountShift);

// Notes in `present` the special members among `candidates` (bits) that the name of
// `length` bytes at `field` is.
inline void markSpecials(const std::uint8_t* field, std::size_t length, std::uint32_t candidates,
                         std::array<bool, SpecialFiles.size()>& present) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const auto s = static_cast<std::size_t>(std::countr_zero(candidates));
        if (isSpecial(field, length, s)) present[s] = true;
    }
}

// Limits at or above this one take every member: no two 32-bit fields add up to it.
constexpr std::uint64_t NoLimit = std::uint64_t{1} << 40;

#if GOB_AVX2
// The wide form: sixteen rows at a time in 512-bit registers, chosen at run time. The
// rows' fields are gathered into lanes by byte permutes, each name's length and tail found
// in lanes, the tails classified by table permutes and the sums kept per type in lanes;
// beside each group the plain form takes a few rows in the scalar units. The plain form
// stays the rule: both give the same tallies.
#define GOB_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512cd,avx512vbmi")))
// GCC takes the intrinsics' undefined pass-through lanes for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

constexpr std::size_t WideRows = 16;
static_assert(BlockRows % WideRows == 0 && SlotCount == 32);

// The slot tables as 32-bit lanes, for permutes over two registers.
// The slot tables as 32-bit lanes, for permutes over two registers: a slot's type with
// its special members above it, and the length and first four bytes a special member's
// name must have. Where two special members share a slot they share their length too, and
// only that is looked at.
constexpr unsigned WideSpecialShift = 8;
struct WideTables {
    std::array<std::uint32_t, SlotCount> key{}, mask{}, typeAndSpecials{};
    std::array<std::uint32_t, SlotCount> length{}, headKey{}, headMask{};
};
constexpr WideTables Wide = [] {
    WideTables tables;
    for (std::size_t i = 0; i < SlotCount; ++i) {
        tables.key[i] = Slots.key[i];
        tables.mask[i] = Slots.mask[i];
        tables.typeAndSpecials[i] = Slots.type[i] | std::uint32_t{Slots.specials[i]}
                                                        << WideSpecialShift;
        if (Slots.specials[i] == 0) continue;
        const unsigned specials = Slots.specials[i];
        const NameWords& first = SpecialWords[static_cast<std::size_t>(std::countr_zero(specials))];
        tables.length[i] = static_cast<std::uint32_t>(first.length);
        if (std::popcount(specials) > 1) continue;
        tables.headKey[i] = static_cast<std::uint32_t>(first.headKey);
        tables.headMask[i] = static_cast<std::uint32_t>(first.headMask);
    }
    return tables;
}();
static_assert([] {
    for (std::uint8_t specials : Slots.specials)
        for (unsigned rest = specials; rest != 0; rest &= rest - 1)
            if (SpecialWords[static_cast<std::size_t>(std::countr_zero(rest))].length !=
                SpecialWords[static_cast<std::size_t>(std::countr_zero(unsigned{specials}))].length)
                return false;
    return true;
}());

// The sixteen rows are read as three windows of 128 bytes, at rows 0, 6 and 12; lane byte
// 4r + j of a gathered field is byte j of the field at `fieldAt` in row r.
constexpr std::array<std::size_t, 3> WindowRow = {0, 6, 12};
constexpr std::array<std::uint64_t, 3> WindowLanes = {0x0000000000FFFFFFu, 0x0000FFFFFF000000u,
                                                      0xFFFF000000000000u};
// The bytes of the last window's second half that belong to the sixteen rows.
constexpr std::uint64_t LastWindowTail =
    (std::uint64_t{1} << (WideRows * Size - WindowRow[2] * Size - 64)) - 1;

constexpr std::array<std::uint8_t, 64> laneBytes(std::size_t fieldAt) {
    std::array<std::uint8_t, 64> index{};
    for (std::size_t b = 0; b < index.size(); ++b) {
        const std::size_t row = b / 4;
        const std::size_t window = row < WindowRow[1] ? 0 : row < WindowRow[2] ? 1 : 2;
        // The last name bytes are one byte of a row and three of the next: those three are
        // dropped, and may come from anywhere in the window.
        index[b] =
            static_cast<std::uint8_t>(((row - WindowRow[window]) * Size + fieldAt + b % 4) % 128);
    }
    return index;
}
constexpr std::array<std::uint8_t, 64> OffsetBytes = laneBytes(OffsetAt);
constexpr std::array<std::uint8_t, 64> SizeBytes = laneBytes(SizeAt);
// The name field as four words: bytes 0 to 3, 4 to 7, 8 to 11, and 12 alone.
constexpr std::array<std::array<std::uint8_t, 64>, 4> NameBytes = {
    laneBytes(NameAt), laneBytes(NameAt + 4), laneBytes(NameAt + 8), laneBytes(NameAt + 12)};
static_assert(NameAt + 12 == Size - 1);

GOB_WIDE_TARGET inline __m512i load64(const void* p) {
    return _mm512_loadu_si512(p);
}

// The 128 bytes of each window, as two registers.
struct Windows {
    __m512i window[3][2];
};

// A field of the sixteen rows, its byte j of row r picked by lane byte 4r + j of `index`.
GOB_WIDE_TARGET inline __m512i gatherField(const Windows& w, __m512i index) {
    return _mm512_or_si512(
        _mm512_or_si512(
            _mm512_maskz_permutex2var_epi8(WindowLanes[0], w.window[0][0], index, w.window[0][1]),
            _mm512_maskz_permutex2var_epi8(WindowLanes[1], w.window[1][0], index, w.window[1][1])),
        _mm512_maskz_permutex2var_epi8(WindowLanes[2], w.window[2][0], index, w.window[2][1]));
}

// The zero bytes of the lanes of `x` as the low four bits of each lane, bit j for byte j.
// The multiply brings the top bits of the four bytes, 7, 15, 23 and 31, to 28 to 31.
GOB_WIDE_TARGET inline __m512i zeroNibbles(__m512i x) {
    const __m512i tops = _mm512_maskz_mov_epi8(_mm512_testn_epi8_mask(x, x),
                                               _mm512_set1_epi8(static_cast<char>(0x80)));
    return _mm512_srli_epi32(_mm512_mullo_epi32(tops, _mm512_set1_epi32(0x00204081)), 28);
}

// The name length and tail of each row, from its name field in four words, as nameLengthOf
// and tailOf give them.
struct WideNames {
    __m512i length, tail;
};
GOB_WIDE_TARGET inline WideNames wideNames(const __m512i (&name)[4]) {
    // Bit k for a zero at byte k; the last word holds one byte, so bit 13 is always set.
    const __m512i zeros = _mm512_or_si512(
        _mm512_or_si512(zeroNibbles(name[0]), _mm512_slli_epi32(zeroNibbles(name[1]), 4)),
        _mm512_or_si512(_mm512_slli_epi32(zeroNibbles(name[2]), 8),
                        _mm512_slli_epi32(zeroNibbles(name[3]), 12)));
    const __m512i lowest = _mm512_and_si512(zeros, _mm512_sub_epi32(_mm512_setzero_si512(), zeros));
    const __m512i length = _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(lowest));
    // A tail of four bytes starts at byte `from`, in word from / 4 and the next.
    const __m512i from = _mm512_sub_epi32(length, _mm512_set1_epi32(TailSize));
    const __m512i word = _mm512_srli_epi32(from, 2);
    const __mmask16 second = _mm512_cmpeq_epi32_mask(word, _mm512_set1_epi32(1));
    const __mmask16 third = _mm512_cmpeq_epi32_mask(word, _mm512_set1_epi32(2));
    const __m512i low =
        _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(name[0], second, name[1]), third, name[2]);
    const __m512i high =
        _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(name[1], second, name[2]), third, name[3]);
    const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(from, _mm512_set1_epi32(3)), 3);
    const __m512i tail =
        _mm512_or_si512(_mm512_srlv_epi32(low, shift),
                        _mm512_sllv_epi32(high, _mm512_sub_epi32(_mm512_set1_epi32(32), shift)));
    // A name shorter than the tail is shifted up, zeros below (a shift of 32 gives zero).
    const __mmask16 shortName = _mm512_cmplt_epi32_mask(length, _mm512_set1_epi32(TailSize));
    const __m512i shortTail = _mm512_sllv_epi32(
        name[0], _mm512_sub_epi32(_mm512_set1_epi32(32), _mm512_slli_epi32(length, 3)));
    return {length, _mm512_mask_mov_epi32(tail, shortName, shortTail)};
}

// Entry `slot` of a slot table, in each lane.
GOB_WIDE_TARGET inline __m512i lookup(const std::array<std::uint32_t, SlotCount>& table,
                                      __m512i slot) {
    return _mm512_permutex2var_epi32(load64(table.data()), slot, load64(table.data() + 16));
}

// The lanes whose name has the length and first four bytes of the slot's special member.
GOB_WIDE_TARGET inline __mmask16 headIs(__m512i length, __m512i head, __m512i slot) {
    return _mm512_mask_cmpeq_epi32_mask(_mm512_cmpeq_epi32_mask(length, lookup(Wide.length, slot)),
                                        _mm512_and_si512(head, lookup(Wide.headMask, slot)),
                                        lookup(Wide.headKey, slot));
}

// The sums of the wide form, in lanes. The counts of the types take a byte each, types 0
// to 3 in one sum and 4 to 7 in the other: a lane takes BlockRows / WideRows rows at most,
// so neither they nor the sums of the 16-bit halves of the sizes can overflow.
struct WideSums {
    __m512i countsLow, countsHigh;
    __m512i sizesLow[NoType], sizesHigh[NoType];
};
static_assert(BlockRows / WideRows < 256 && NoType < 8 &&
              BlockRows * 65536 < (std::int64_t{1} << 31));

// Tallies the sixteen rows at `p` into `sums`, notes in `past` the lanes whose member ends
// past `limit`, and returns the lanes that may hold a special member.
GOB_WIDE_TARGET inline __mmask16 wideGroup(const std::uint8_t* p, __m512i limit, WideSums& sums,
                                           __mmask16& past) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const Windows windows{
        {{load64(p), load64(p + 64)},
         {load64(p + WindowRow[1] * Size), load64(p + WindowRow[1] * Size + 64)},
         {load64(p + WindowRow[2] * Size),
          _mm512_maskz_loadu_epi8(LastWindowTail, p + WindowRow[2] * Size + 64)}}};
    const __m512i sizes32 = gatherField(windows, load64(SizeBytes.data()));
    const __m512i offsets = gatherField(windows, load64(OffsetBytes.data()));
    past |= _mm512_cmplt_epi32_mask(_mm512_or_si512(offsets, sizes32), _mm512_setzero_si512()) |
            _mm512_cmpgt_epu32_mask(_mm512_add_epi32(offsets, sizes32), limit);
    const __m512i name[4] = {
        gatherField(windows, load64(NameBytes[0].data())),
        gatherField(windows, load64(NameBytes[1].data())),
        gatherField(windows, load64(NameBytes[2].data())),
        _mm512_and_si512(gatherField(windows, load64(NameBytes[3].data())), byte)};
    const WideNames names = wideNames(name);
    const __m512i slot = _mm512_srli_epi32(
        _mm512_mullo_epi32(_mm512_or_si512(names.tail, _mm512_set1_epi32(static_cast<int>(Fold))),
                           _mm512_set1_epi32(static_cast<int>(Patterns.multiplier))),
        32 - SlotBits);
    const __mmask16 hit = _mm512_cmpeq_epi32_mask(
        _mm512_and_si512(names.tail, lookup(Wide.mask, slot)), lookup(Wide.key, slot));
    const __m512i typeAndSpecials = lookup(Wide.typeAndSpecials, slot);
    const __m512i type = _mm512_mask_and_epi32(_mm512_set1_epi32(static_cast<int>(NoType)), hit,
                                               typeAndSpecials, byte);
    const __m512i typeBits = _mm512_slli_epi32(type, 3);
    const __m512i one = _mm512_set1_epi32(1);
    sums.countsLow = _mm512_add_epi32(sums.countsLow, _mm512_sllv_epi32(one, typeBits));
    sums.countsHigh = _mm512_add_epi32(
        sums.countsHigh, _mm512_sllv_epi32(one, _mm512_sub_epi32(typeBits, _mm512_set1_epi32(32))));
    // The sizes in two halves of 16 bits, the upper one signed as the plain form sums them.
    const __m512i low = _mm512_and_si512(sizes32, _mm512_set1_epi32(0xFFFF));
    const __m512i high = _mm512_srai_epi32(sizes32, 16);
    for (std::size_t t = 0; t < NoType; ++t) {
        const __mmask16 of = _mm512_cmpeq_epi32_mask(type, _mm512_set1_epi32(static_cast<int>(t)));
        sums.sizesLow[t] = _mm512_mask_add_epi32(sums.sizesLow[t], of, sums.sizesLow[t], low);
        sums.sizesHigh[t] = _mm512_mask_add_epi32(sums.sizesHigh[t], of, sums.sizesHigh[t], high);
    }
    return _mm512_mask_test_epi32_mask(hit, typeAndSpecials, _mm512_set1_epi32(~0xFF)) &
           headIs(names.length, name[0], slot);
}

// Rows the plain form takes beside each group of the wide form: their work runs in the
// scalar units while the vector units work on the group.
constexpr std::size_t PlainBeside = 4;

// Tallies `groups` groups of WideRows rows from the start of `block` into `counts` and
// `sizes` and marks the special members in `present`; after each, hands the next
// PlainBeside rows from `plainFirst` to `plainRow`. With `checked`, returns whether some
// member of the groups ends past `limit` (below 2^31); the tallies then mean nothing.
template <class PlainRow>
GOB_WIDE_TARGET bool wideRows(const std::uint8_t* block, std::size_t groups, bool checked,
                              std::uint64_t limit, std::int64_t* counts, std::int64_t* sizes,
                              std::array<bool, SpecialFiles.size()>& present,
                              std::size_t plainFirst, PlainRow plainRow) {
    const __m512i limitLanes = _mm512_set1_epi32(static_cast<int>(checked ? limit : 0));
    WideSums sums;
    sums.countsLow = sums.countsHigh = _mm512_setzero_si512();
    for (std::size_t t = 0; t < NoType; ++t)
        sums.sizesLow[t] = sums.sizesHigh[t] = _mm512_setzero_si512();
    __mmask16 past = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t first = g * WideRows;
        for (auto marked = static_cast<std::uint32_t>(
                 wideGroup(block + first * Size, limitLanes, sums, past));
             marked != 0; marked &= marked - 1) {
            const std::size_t row = first + static_cast<std::size_t>(std::countr_zero(marked));
            const std::uint8_t* field = block + row * Size + NameAt;
            const std::size_t length = nameLengthOf(block + row * Size);
            markSpecials(field, length, Slots.specials[Patterns.slotOf(tailOf(field, length))],
                         present);
        }
        for (std::size_t k = 0; k < PlainBeside; ++k) plainRow(k, plainFirst + g * PlainBeside + k);
    }
    const __m512i byte = _mm512_set1_epi32(0xFF);
    for (std::size_t t = 0; t < NoType; ++t) {
        const __m512i packed = t < 4 ? sums.countsLow : sums.countsHigh;
        counts[t] += _mm512_reduce_add_epi32(
            _mm512_and_si512(_mm512_srli_epi32(packed, static_cast<unsigned>(8 * (t % 4))), byte));
        sizes[t] += _mm512_reduce_add_epi32(sums.sizesLow[t]) +
                    std::int64_t{_mm512_reduce_add_epi32(sums.sizesHigh[t])} * 65536;
    }
    return checked && past != 0;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool wideAvailable() {
    static const bool present =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi");
    return present;
}
#endif

}  // namespace

void MemberTally::add(std::span<const std::uint8_t> entries) {
    addEndingWithin(entries, std::numeric_limits<std::uint64_t>::max());
}

std::size_t MemberTally::addEndingWithin(std::span<const std::uint8_t> entries,
                                         std::uint64_t limit) {
    // A member ends within the limit when its end less `bound` is negative.
    const auto bound = static_cast<std::int64_t>(std::min(limit, NoLimit)) + 1;
    const std::size_t total = entries.size() / Size;
    for (std::size_t first = 0; first < total; first += BlockRows) {
        const std::size_t rows = std::min(BlockRows, total - first);
        const std::uint8_t* const block = entries.data() + first * Size;
        std::array<std::array<std::uint64_t, SlotCount + 1>, SumSets> sums{};
        std::int64_t within = -1;  // the sign bit stays set while every member ends within
        const auto count = [&](std::size_t set, const std::uint8_t* entry) {
            std::size_t length;
            const std::size_t slot = slotOfEntry(entry, length);
            if (Slots.specials[slot] != 0) [[unlikely]]
                markSpecials(entry + NameAt, length, Slots.specials[slot], specialPresent_);
            const std::uint32_t size = le32(entry + SizeAt);
            sums[set][slot] += std::uint64_t{size} ^ BiasAndCount;
            within &=
                static_cast<std::int64_t>(std::uint64_t{le32(entry + OffsetAt)} + size) - bound;
        };
        std::size_t i = 0;
#if GOB_AVX2
        // The wide form checks limits below 2^31, or none: at 2^33 - 2 every member ends within.
        // It takes the first rows of the block a group at a time, the plain form the rest
        // beside it.
        const bool wideChecks = limit < (std::uint64_t{1} << 31);
        if ((wideChecks || limit >= (std::uint64_t{1} << 33) - 2) && wideAvailable()) {
            const std::size_t groups = rows / (WideRows + PlainBeside);
            const std::size_t plainFirst = groups * WideRows;
            if (wideRows(block, groups, wideChecks, limit, counts_.data(), sizes_.data(),
                         specialPresent_, plainFirst, [&](std::size_t set, std::size_t row) {
                             count(set % SumSets, block + row * Size);
                         }))
                within = 0;
            i = plainFirst + groups * PlainBeside;
        }
#endif
        for (; i + SumSets <= rows; i += SumSets)
            for (std::size_t set = 0; set < SumSets; ++set) count(set, block + (i + set) * Size);
        for (; i < rows; ++i) count(0, block + i * Size);
        if (within >= 0) [[unlikely]] {
            std::size_t bad = 0;
            while (endsWithin(block + bad * Size, limit)) ++bad;
            return first + bad;
        }
        for (std::size_t slot = 0; slot <= NoSlot; ++slot) {
            const std::size_t type = Slots.type[slot];
            for (const auto& set : sums) {
                const auto n = static_cast<std::int64_t>(set[slot] >> CountShift);
                const auto biased =
                    static_cast<std::int64_t>(set[slot] & ((std::uint64_t{1} << CountShift) - 1));
                counts_[type] += n;
                sizes_[type] += biased - n * static_cast<std::int64_t>(SizeBias);
            }
        }
    }
    return total;
}

ArchiveTallies MemberTally::result() const {
    ArchiveTallies tallies;
    for (std::size_t t = 0; t < NoType; ++t) {
        tallies.typeCounts[t] = saturated(counts_[t]);
        tallies.typeSizes[t] = saturated(sizes_[t]);
    }
    tallies.specialPresent = specialPresent_;
    return tallies;
}

ArchiveTallies tallyMembers(const Archive& archive) {
    MemberTally tally;
    tally.add(archive.members.entries());
    return tally.result();
}

}  // namespace gob
