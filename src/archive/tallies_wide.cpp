#include "archive/tally_patterns.h"

#if GOB_AVX2
#include <immintrin.h>

namespace gob::tally {
namespace {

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
// `sizes` and marks the special members in `present`; after each, counts the next
// PlainBeside rows from `plainFirst` into `plain`. With `checked`, returns whether some
// member of the groups ends past `limit` (below 2^31); the tallies then mean nothing.
GOB_WIDE_TARGET bool wideRows(const std::uint8_t* block, std::size_t groups, bool checked,
                              std::uint64_t limit, std::int64_t* counts, std::int64_t* sizes,
                              std::array<bool, SpecialFiles.size()>& present,
                              std::size_t plainFirst, std::int64_t bound, BlockSums& plain) {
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
        for (std::size_t k = 0; k < PlainBeside; ++k)
            countRow(plain, k % SumSets, block + (plainFirst + g * PlainBeside + k) * Size, bound,
                     present);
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

}  // namespace

bool wideAvailable() {
    static const bool present =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi");
    return present;
}

std::size_t wideBlock(const std::uint8_t* block, std::size_t rows, bool checked,
                      std::uint64_t limit, std::int64_t bound, std::int64_t* counts,
                      std::int64_t* sizes, std::array<bool, SpecialFiles.size()>& present,
                      BlockSums& plain) {
    const std::size_t groups = rows / (WideRows + PlainBeside);
    const std::size_t plainFirst = groups * WideRows;
    if (wideRows(block, groups, checked, limit, counts, sizes, present, plainFirst, bound, plain))
        plain.within = 0;
    return plainFirst + groups * PlainBeside;
}

}  // namespace gob::tally

#endif
