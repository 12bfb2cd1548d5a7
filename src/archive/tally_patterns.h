// The patterns the tallies match names against and how a row's name is read, shared by
// the plain and the wide form of the tally.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/member_table.h"
#include "base/simd.h"
#include "base/text.h"
#include "base/vocabulary.h"

namespace gob::tally {

using namespace entry_layout;

// A type matches when the name ends in "." and its extension. Extensions are two or three
// letters, so the last four bytes of a name (its tail, the last in the top byte) decide.
constexpr std::size_t TailSize = 4;
constexpr std::size_t NoType = TypeExtensions.size();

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
// The wide form (tallies_wide.cpp), for processors that have its instructions.
bool wideAvailable();

// Tallies the first rows of the block of `rows` rows at `block` sixteen at a time into
// `counts` and `sizes`, marking special members in `present`; returns the rows taken, the
// rest left to the plain form. With `checked` (for limits below 2^31), sets `endsPast` when a
// member ends past `limit`.
std::size_t wideBlock(const std::uint8_t* block, std::size_t rows, bool checked,
                      std::uint64_t limit, std::int64_t* counts, std::int64_t* sizes,
                      std::array<bool, SpecialFiles.size()>& present, bool& endsPast);
#endif

}  // namespace gob::tally
