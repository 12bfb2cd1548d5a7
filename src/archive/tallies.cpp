#include "archive/tallies.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/text.h"

namespace gob {
namespace {

// A type matches when the name ends in "." and its extension. Extensions are two or three
// letters, so the last four bytes of a name decide.
constexpr std::size_t TailSize = 4;

std::int32_t saturated(std::int64_t sum) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

constexpr std::uint32_t byteAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// The last four bytes of a text (the last in the top byte), upper-cased; a shorter text
// fills the top bytes and leaves zeros below.
constexpr std::uint32_t upperTail(std::string_view text) {
    std::uint32_t tail = 0;
    const std::size_t n = text.size();
    if (n >= TailSize) {
        tail = byteAt(text, n - 4) | byteAt(text, n - 3) << 8 | byteAt(text, n - 2) << 16 |
               byteAt(text, n - 1) << 24;
    } else {
        for (std::size_t i = 0; i < n; ++i) tail = tail >> 8 | byteAt(text, i) << 24;
    }
    // Upper-case the four bytes at once ("a" to "z" only; bytes from 128 on stay as they are).
    constexpr std::uint32_t Ones = 0x01010101u;
    constexpr std::uint32_t Tops = 0x80808080u;
    const std::uint32_t low = tail & ~Tops;  // every byte below 128: the sums cannot carry
    const std::uint32_t fromA = low + (0x80 - 'a') * Ones;
    const std::uint32_t pastZ = low + (0x80 - 'z' - 1) * Ones;
    const std::uint32_t lower = fromA & ~pastZ & ~tail & Tops;
    return tail ^ (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}
static_assert(upperTail("a`{z") == 0x5A7B6041u && upperTail("\xE1\xFFq") == 0x51FFE100u);

// The suffix a tail would have to be for a type: ".XY" in its top three bytes, or ".XYZ";
// 0 (no type's suffix) when the tail has no "." in either place. A "." in the second place
// wins: no extension holds a ".", so ".XYZ" cannot match then.
constexpr std::uint32_t suffixKey(std::uint32_t tail) {
    constexpr std::uint32_t Dot = '.';
    if ((tail >> 8 & 0xFF) == Dot) return tail & 0xFFFFFF00u;
    if ((tail & 0xFF) == Dot) return tail;
    return 0;
}

// Texts by key in a small table, the slot chosen by a multiply: one lookup and one compare
// per member instead of a compare per table entry. A slot holds the entries of its key as bits.
constexpr unsigned SlotBits = 4;
constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;

struct Slot {
    std::uint32_t key = 0;
    std::uint32_t entries = 0;
};

struct KeyTable {
    std::uint32_t multiplier = 0;
    std::array<Slot, SlotCount> slots{};

    constexpr std::size_t slotOf(std::uint32_t key) const {
        return (key * multiplier) >> (32 - SlotBits);
    }
    // The entries whose key this is, as bits; 0 for a key of no entry.
    constexpr std::uint32_t entriesOf(std::uint32_t key) const {
        const Slot& slot = slots[slotOf(key)];
        return slot.key == key ? slot.entries : 0;
    }
};

// Tries multipliers until different keys land in different slots.
template <std::size_t N>
constexpr KeyTable makeKeyTable(const std::array<std::uint32_t, N>& keys) {
    static_assert(N < 32 && N < SlotCount);
    for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
        KeyTable table{multiplier, {}};
        bool distinct = true;
        for (std::size_t i = 0; i < N && distinct; ++i) {
            Slot& slot = table.slots[table.slotOf(keys[i])];
            distinct = slot.entries == 0 || slot.key == keys[i];
            slot.key = keys[i];
            slot.entries |= 1u << i;
        }
        if (distinct) return table;
    }
}

constexpr std::uint32_t typeKey(std::string_view extension) {
    std::array<char, TailSize> suffix{'.'};
    std::copy_n(extension.begin(), extension.size(), suffix.begin() + 1);
    return upperTail(std::string_view(suffix.data(), extension.size() + 1));
}

constexpr KeyTable TypeTable = [] {
    std::array<std::uint32_t, TypeExtensions.size()> keys{};
    for (std::size_t t = 0; t < keys.size(); ++t) keys[t] = typeKey(TypeExtensions[t]);
    return makeKeyTable(keys);
}();
static_assert([] {
    for (std::string_view extension : TypeExtensions) {
        if (extension.size() < 2 || extension.size() > 3 || extension.find('.') != extension.npos)
            return false;
        if (suffixKey(typeKey(extension)) != typeKey(extension)) return false;
    }
    return true;
}());

// Special members are looked up by their upper-cased last four bytes, then compared whole.
constexpr KeyTable SpecialTable = [] {
    std::array<std::uint32_t, SpecialFiles.size()> keys{};
    for (std::size_t s = 0; s < keys.size(); ++s) keys[s] = upperTail(SpecialFiles[s]);
    return makeKeyTable(keys);
}();

constexpr std::size_t NoType = TypeExtensions.size();

// The type whose suffix ends the name (the first, were there two), or NoType.
std::size_t typeOf(std::uint32_t tail) {
    const std::uint32_t entries = TypeTable.entriesOf(suffixKey(tail)) | 1u << NoType;
    return static_cast<std::size_t>(std::countr_zero(entries));
}

}  // namespace

void MemberTally::add(std::span<const MemberEntry> rows) {
    // Sums on the stack for the loop, so no add waits on a store to the object.
    std::array<std::int64_t, NoType + 1> counts{};
    std::array<std::int64_t, NoType + 1> sizes{};
    for (const MemberEntry& member : rows) {
        const std::string_view name = member.name;
        const std::uint32_t tail = upperTail(name);
        const std::size_t t = typeOf(tail);
        counts[t] += 1;
        sizes[t] += member.size;
        for (std::uint32_t specials = SpecialTable.entriesOf(tail); specials != 0;
             specials &= specials - 1) {
            const auto s = static_cast<std::size_t>(std::countr_zero(specials));
            if (equalsUpper(name, SpecialFiles[s])) specialPresent_[s] = true;
        }
    }
    for (std::size_t t = 0; t <= NoType; ++t) {
        counts_[t] += counts[t];
        sizes_[t] += sizes[t];
    }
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
    tally.add(archive.members);
    return tally.result();
}

}  // namespace gob
