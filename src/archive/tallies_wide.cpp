#include "archive/tally_patterns.h"

#if GOB_AVX2
#include <immintrin.h>

namespace gob::tally {
namespace {

// The wide form: sixteen rows at a time in 512-bit registers, chosen at run time. The
// rows' fields are gathered into lanes by byte permutes, each name's length and tail found
// in lanes, the tails classified by table permutes and the sums kept per type in lanes.
// The plain form stays the rule: both give the same tallies.
#define GOB_WIDE_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512cd,avx512vbmi,avx512vpopcntdq")))
// GCC takes the intrinsics' undefined pass-through lanes for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

constexpr std::size_t WideRows = 16;
static_assert(BlockRows % WideRows == 0 && SlotCount == 32);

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

// The name field as two words of eight bytes that overlap, bytes 0 to 7 and 5 to 12, each
// for rows 0 to 7 and for rows 8 to 15 (in 64-bit lanes): lane byte 8i + j of half h is
// byte j of the word in row 8h + i. A half's rows lie in two windows, h and h + 1.
constexpr std::size_t HalfRows = 8;
constexpr std::size_t LastWordAt = NameSize - 8;
constexpr std::size_t windowOf(std::size_t row) {
    return row < WindowRow[1] ? 0 : row < WindowRow[2] ? 1 : 2;
}
constexpr std::array<std::uint8_t, 64> wordBytes(std::size_t half, std::size_t from) {
    std::array<std::uint8_t, 64> index{};
    for (std::size_t b = 0; b < index.size(); ++b) {
        const std::size_t row = half * HalfRows + b / 8;
        index[b] = static_cast<std::uint8_t>((row - WindowRow[windowOf(row)]) * Size + NameAt +
                                             from + b % 8);
    }
    return index;
}
// The lane bytes of half `half` that come from its window `half + k`.
constexpr std::uint64_t wordLanes(std::size_t half, std::size_t k) {
    std::uint64_t lanes = 0;
    for (std::size_t i = 0; i < HalfRows; ++i)
        if (windowOf(half * HalfRows + i) == half + k) lanes |= std::uint64_t{0xFF} << (8 * i);
    return lanes;
}
constexpr std::array<std::array<std::uint8_t, 64>, 2> FirstWordBytes = {wordBytes(0, 0),
                                                                        wordBytes(1, 0)};
constexpr std::array<std::array<std::uint8_t, 64>, 2> LastWordBytes = {wordBytes(0, LastWordAt),
                                                                       wordBytes(1, LastWordAt)};
static_assert([] {
    for (std::size_t half = 0; half < 2; ++half) {
        if ((wordLanes(half, 0) | wordLanes(half, 1)) != ~std::uint64_t{0}) return false;
        for (std::uint8_t i : LastWordBytes[half])
            if (i >= 128) return false;
    }
    return true;
}());

// A row's tail is the four bytes before its name's end, from the size field's place moved
// on by the name's length: the byte of each lane's length, spread over the lane's four.
constexpr std::array<std::uint8_t, 64> LengthSpread = [] {
    std::array<std::uint8_t, 64> index{};
    for (std::size_t b = 0; b < index.size(); ++b)
        index[b] = static_cast<std::uint8_t>(b % 16 / 4 * 4);
    return index;
}();
static_assert(SizeAt + TailSize == NameAt && (WindowRow[1] - 1) * Size + NameAt + NameSize <= 128);
// The bytes of a tail that belong to a name of each length: a name shorter than the tail
// leaves zeros below (the bytes before it are the size's).
constexpr std::array<std::uint32_t, 16> TailKeep = [] {
    std::array<std::uint32_t, 16> keep{};
    for (std::size_t length = 0; length < keep.size(); ++length)
        keep[length] =
            length >= TailSize
                ? ~0u
                : static_cast<std::uint32_t>(std::uint64_t{~0u} << (8 * (TailSize - length)));
    return keep;
}();
// Lanes 0, 2, 4, ... of two registers, for the low halves of 64-bit lanes.
constexpr std::array<std::uint32_t, 16> EvenLanes = {0,  2,  4,  6,  8,  10, 12, 14,
                                                     16, 18, 20, 22, 24, 26, 28, 30};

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

// A word of eight name bytes of each half, gathered from the half's two windows.
GOB_WIDE_TARGET inline __m512i gatherWord(const Windows& w, std::size_t half, __m512i index) {
    return _mm512_or_si512(_mm512_maskz_permutex2var_epi8(wordLanes(half, 0), w.window[half][0],
                                                          index, w.window[half][1]),
                           _mm512_maskz_permutex2var_epi8(wordLanes(half, 1), w.window[half + 1][0],
                                                          index, w.window[half + 1][1]));
}

// The bit of the first zero byte of each 64-bit lane, 8j + 7 for byte j, or 64 where it
// holds none. Subtracting 1 from each byte borrows into the top bit of the first zero
// byte; flags above it may be false, but only the first is counted.
GOB_WIDE_TARGET inline __m512i firstZeroBit(__m512i x) {
    constexpr int AndNotAnd = 0x20;  // a & ~b & c
    const __m512i flags = _mm512_ternarylogic_epi64(
        _mm512_sub_epi64(x, _mm512_set1_epi64(0x0101010101010101)), x,
        _mm512_set1_epi64(static_cast<long long>(0x8080808080808080u)), AndNotAnd);
    return _mm512_popcnt_epi64(
        _mm512_andnot_si512(flags, _mm512_sub_epi64(flags, _mm512_set1_epi64(1))));
}

// The name length of the rows of a half, in 64-bit lanes, as nameLengthOf gives it, from
// the words of bytes 0 to 7 and 5 to 12: a zero in the first word, or else in the last
// (which holds none only when the name fills its field: 40 + 64 is bit 104, length 13).
GOB_WIDE_TARGET inline __m512i halfLengths(__m512i first, __m512i last) {
    const __m512i bit = firstZeroBit(first);
    const __mmask8 none = _mm512_cmpeq_epi64_mask(bit, _mm512_set1_epi64(64));
    return _mm512_srli_epi64(
        _mm512_mask_add_epi64(bit, none, firstZeroBit(last), _mm512_set1_epi64(8 * LastWordAt)), 3);
}

// The name length, first four bytes and tail of each row, as nameLengthOf and tailOf give
// them.
struct WideNames {
    __m512i length, head, tail;
};
GOB_WIDE_TARGET inline WideNames wideNames(const Windows& w) {
    const __m512i first[2] = {gatherWord(w, 0, load64(FirstWordBytes[0].data())),
                              gatherWord(w, 1, load64(FirstWordBytes[1].data()))};
    const __m512i even = load64(EvenLanes.data());
    const __m512i length = _mm512_permutex2var_epi32(
        halfLengths(first[0], gatherWord(w, 0, load64(LastWordBytes[0].data()))), even,
        halfLengths(first[1], gatherWord(w, 1, load64(LastWordBytes[1].data()))));
    const __m512i at = _mm512_add_epi8(load64(SizeBytes.data()),
                                       _mm512_shuffle_epi8(length, load64(LengthSpread.data())));
    const __m512i tail = _mm512_and_si512(
        gatherField(w, at), _mm512_permutexvar_epi32(length, load64(TailKeep.data())));
    return {length, _mm512_permutex2var_epi32(first[0], even, first[1]), tail};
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

// The sums of the wide form, per type in lanes: the sizes in two halves of 16 bits, the
// upper one signed as the plain form sums them and with a count of 1 from CountBit up. A
// lane takes BlockRows / WideRows rows at most, so no sum can overflow, and the count is
// the upper sum rounded to a multiple of 2^CountBit (the upper halves of a lane sum to at
// least -2^(CountBit - 1) and below 2^(CountBit - 1)).
constexpr unsigned CountBit = 23;
struct WideSums {
    __m512i sizesLow[NoType], sizesHigh[NoType];
};
static_assert((BlockRows / WideRows) * 32768 <= (1 << (CountBit - 1)) &&
              ((BlockRows / WideRows) << CountBit) + (1 << CountBit) < (std::int64_t{1} << 31) &&
              BlockRows * 65536 < (std::int64_t{1} << 31));

// Tallies the sixteen rows at `p` into `sums`, keeps in `ends` the greatest end of a member
// in each lane, and returns the lanes that may hold a special member. A field of 2^31 or
// more counts as such an end: its bits are in the fields' or, which is no more than their
// sum when both are below it.
GOB_WIDE_TARGET inline __mmask16 wideGroup(const std::uint8_t* p, WideSums& sums, __m512i& ends) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const Windows windows{
        {{load64(p), load64(p + 64)},
         {load64(p + WindowRow[1] * Size), load64(p + WindowRow[1] * Size + 64)},
         {load64(p + WindowRow[2] * Size),
          _mm512_maskz_loadu_epi8(LastWindowTail, p + WindowRow[2] * Size + 64)}}};
    const __m512i sizes32 = gatherField(windows, load64(SizeBytes.data()));
    const __m512i offsets = gatherField(windows, load64(OffsetBytes.data()));
    ends = _mm512_max_epu32(ends, _mm512_max_epu32(_mm512_add_epi32(offsets, sizes32),
                                                   _mm512_or_si512(offsets, sizes32)));
    const WideNames names = wideNames(windows);
    const __m512i slot = _mm512_srli_epi32(
        _mm512_mullo_epi32(_mm512_or_si512(names.tail, _mm512_set1_epi32(static_cast<int>(Fold))),
                           _mm512_set1_epi32(static_cast<int>(Patterns.multiplier))),
        32 - SlotBits);
    const __mmask16 hit = _mm512_cmpeq_epi32_mask(
        _mm512_and_si512(names.tail, lookup(Wide.mask, slot)), lookup(Wide.key, slot));
    const __m512i typeAndSpecials = lookup(Wide.typeAndSpecials, slot);
    const __m512i type = _mm512_mask_and_epi32(_mm512_set1_epi32(static_cast<int>(NoType)), hit,
                                               typeAndSpecials, byte);
    const __m512i low = _mm512_and_si512(sizes32, _mm512_set1_epi32(0xFFFF));
    const __m512i high =
        _mm512_add_epi32(_mm512_srai_epi32(sizes32, 16), _mm512_set1_epi32(1 << CountBit));
    for (std::size_t t = 0; t < NoType; ++t) {
        const __mmask16 of = _mm512_cmpeq_epi32_mask(type, _mm512_set1_epi32(static_cast<int>(t)));
        sums.sizesLow[t] = _mm512_mask_add_epi32(sums.sizesLow[t], of, sums.sizesLow[t], low);
        sums.sizesHigh[t] = _mm512_mask_add_epi32(sums.sizesHigh[t], of, sums.sizesHigh[t], high);
    }
    return _mm512_mask_test_epi32_mask(hit, typeAndSpecials, _mm512_set1_epi32(~0xFF)) &
           headIs(names.length, names.head, slot);
}

// Tallies `groups` groups of WideRows rows from the start of `block` into `counts` and
// `sizes` and marks the special members in `present`. With `checked`, returns whether some
// member of the groups ends past `limit` (below 2^31); the tallies then mean nothing.
GOB_WIDE_TARGET bool wideRows(const std::uint8_t* block, std::size_t groups, bool checked,
                              std::uint64_t limit, std::int64_t* counts, std::int64_t* sizes,
                              std::array<bool, SpecialFiles.size()>& present) {
    WideSums sums;
    for (std::size_t t = 0; t < NoType; ++t)
        sums.sizesLow[t] = sums.sizesHigh[t] = _mm512_setzero_si512();
    __m512i ends = _mm512_setzero_si512();
    // Marked in a copy of their own: a store through `present` might be one to the sums (the
    // vector types may alias anything), and would keep them in memory.
    std::array<bool, SpecialFiles.size()> marked = present;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t first = g * WideRows;
        for (auto lanes = static_cast<std::uint32_t>(wideGroup(block + first * Size, sums, ends));
             lanes != 0; lanes &= lanes - 1) {
            const std::size_t row = first + static_cast<std::size_t>(std::countr_zero(lanes));
            const std::uint8_t* field = block + row * Size + NameAt;
            const std::size_t length = nameLengthOf(block + row * Size);
            markSpecials(field, length, Slots.specials[Patterns.slotOf(tailOf(field, length))],
                         marked);
        }
    }
    present = marked;
    for (std::size_t t = 0; t < NoType; ++t) {
        const __m512i n = _mm512_srli_epi32(
            _mm512_add_epi32(sums.sizesHigh[t], _mm512_set1_epi32(1 << (CountBit - 1))), CountBit);
        const __m512i high = _mm512_sub_epi32(sums.sizesHigh[t], _mm512_slli_epi32(n, CountBit));
        counts[t] += _mm512_reduce_add_epi32(n);
        sizes[t] += _mm512_reduce_add_epi32(sums.sizesLow[t]) +
                    std::int64_t{_mm512_reduce_add_epi32(high)} * 65536;
    }
    return checked &&
           _mm512_cmpgt_epu32_mask(ends, _mm512_set1_epi32(static_cast<int>(limit))) != 0;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

bool wideAvailable() {
    static const bool present =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vpopcntdq");
    return present;
}

std::size_t wideBlock(const std::uint8_t* block, std::size_t rows, bool checked,
                      std::uint64_t limit, std::int64_t* counts, std::int64_t* sizes,
                      std::array<bool, SpecialFiles.size()>& present, bool& endsPast) {
    const std::size_t groups = rows / WideRows;
    endsPast = wideRows(block, groups, checked, limit, counts, sizes, present);
    return groups * WideRows;
}

}  // namespace gob::tally

#endif
