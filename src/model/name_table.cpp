/*
 * Interns names: each distinct text gets an id, its bytes are copied into character blocks, and an
 * open-addressed hash table leads from text to id. The intern functions make room with grow, then
 * call find, which either returns the id or leaves the free slot that add fills. A name that fits
 * the key is hashed and compared through the key alone, while a longer one also needs its text
 * compared. Ids start at 1, since 0 means no name. The last function, of LevelModel, turns a
 * stored number back into its text.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "model/level_model.h"

namespace gob {
namespace {
// Blocks grow from small (most levels have a few hundred names) to this size.
constexpr std::size_t FirstBlockBytes = 1024;
constexpr std::size_t MaxBlockBytes = 64 * 1024;
constexpr std::size_t FirstSlots = 64;

// For `n` below 8 the bytes not copied stay zero, so a short tail still gives a defined word.
std::uint64_t load(const char* at, std::size_t n) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, std::min<std::size_t>(n, 8));
    return word;
}

// Folding the high half of the 128-bit product onto the low half lets both halves reach the
// result.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a ^ 0xA0761D6478BD642Full) *
                                      (b ^ 0xE7037ED1A0B428DBull);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
}  // namespace

// Eight bytes at a time, each word folded in by one wide multiply.
std::uint64_t NameTable::hashOf(std::string_view text) {
    std::uint64_t h = text.size();
    const char* at = text.data();
    std::size_t left = text.size();
    // The test is `> 8`, so the last 1 to 8 bytes go to the final mix: 16 bytes take one round
    // here and leave 8. Starting from the length tells apart texts that differ only by trailing
    // zero bytes.
    for (; left > 8; left -= 8, at += 8) h = mix(h, load(at, 8));
    return mix(h, load(at, left));
}

std::uint64_t NameTable::hashOf(const std::array<std::uint64_t, 3>& key) {
    return mix(key[0] ^ 0x8EBC6AF09C88C6E3ull, key[1] ^ (key[2] * 0x589965CC75374CC3ull));
}

namespace {
// The `n` bytes at `at` (0 to 8) as a little-endian word, the rest zero, read without going
// past them: whole loads that overlap rather than a copy of a variable length.
std::uint64_t loadUpTo8(const char* at, std::size_t n) {
    const auto u = [at](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
    if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, at, 4);
        std::memcpy(&hi, at + n - 4, 4);
        // With n = 6, `hi` holds bytes 2 to 5 and moves up 16 bits. Bytes 2 and 3 then land on
        // their own copies in `lo`, so the OR changes nothing there.
        return std::uint64_t{lo} | std::uint64_t{hi} << (8 * (n - 4));
    }
    if (n == 0) return 0;
    // For n = 3 the indices are 0, 1 and 2. For n = 1 all three are 0 with no shift, and for n = 2
    // the last two are the same byte in the same place.
    return u(0) | u(n / 2) << (8 * (n / 2)) | u(n - 1) << (8 * (n - 1));
}
}  // namespace

// Built in registers: bytes stored one by one and read back as words would wait on the
// stores.
std::array<std::uint64_t, 3> NameTable::keyOf(std::string_view text) {
    const std::size_t n = text.size();
    const std::size_t k = std::min(n, InlineBytes);
    const char* at = text.data();
    const std::uint64_t w0 = k >= 8 ? load(at, 8) : loadUpTo8(at, k);
    const std::uint64_t w1 = k >= 16 ? load(at + 8, 8) : k > 8 ? loadUpTo8(at + 8, k - 8) : 0;
    const std::uint64_t w2 = k > 16 ? loadUpTo8(at + 16, k - 16) : 0;
    // 0xFF marks a text cut to fit, so its key cannot equal that of a short name with the same
    // first bytes.
    const std::uint64_t length = n <= InlineBytes ? n : 0xFF;
    // Byte 0 is the length and text byte i sits at key byte i + 1, so each word takes over the top
    // byte of the one before.
    return {length | w0 << 8, w0 >> 56 | w1 << 8, w1 >> 56 | w2 << 8};
}

void NameTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    // The size starts at 64 and doubles, staying a power of two, which the masks used for probing
    // rely on.
    slots_.assign(old.empty() ? FirstSlots : 2 * old.size(), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        // The hash is kept in the upper half of the entry, so moving a slot reads no text. Old
        // entries are all different, so a free slot is enough.
        std::size_t at = static_cast<std::size_t>(slot.entry >> 32) & mask;
        while (slots_[at].entry != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

// The empty text at index 0 gives the first real name id 1.
NameTable::NameTable() { views_.emplace_back(); }

// The slot of the name, or of the free slot where it would go (0 returned).
NameId NameTable::find(std::uint64_t hash, const std::array<std::uint64_t, 3>& key, std::string_view text,
                       bool inlined, std::size_t& slot) const {
    // The table must not be empty here, or the mask would wrap: callers grow it or test it first.
    // Probing ends because at least half the slots stay free.
    const std::size_t mask = slots_.size() - 1;
    for (slot = static_cast<std::size_t>(hash) & mask; slots_[slot].entry != 0; slot = (slot + 1) & mask) {
        const Slot& s = slots_[slot];
        if ((s.entry >> 32) != hash || ((s.key[0] ^ key[0]) | (s.key[1] ^ key[1]) | (s.key[2] ^ key[2])) != 0)
            continue;
        const auto id = static_cast<NameId>(s.entry);
        // The key of a long name covers just its beginning, so the whole text decides.
        if (inlined || views_[id] == text) return id;
    }
    return NoName;
}

NameId NameTable::add(std::string_view text, std::uint64_t hash, const std::array<std::uint64_t, 3>& key,
                      std::size_t slot) {
    // A name is not split over two blocks; what is left of the old block stays unused. Blocks are
    // not moved when `blocks_` grows, so earlier views remain valid.
    if (blocks_.empty() || blockSize_ - blockUsed_ < text.size()) {
        blockSize_ = std::min(MaxBlockBytes, blocks_.empty() ? FirstBlockBytes : 2 * blockSize_);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, text.data(), text.size());
    blockUsed_ += text.size();
    const std::string_view kept{at, text.size()};
    const auto id = static_cast<NameId>(views_.size());
    views_.push_back(kept);
    // `slot` must come from a find with no grow in between. The hash has 32 bits here and fills
    // the upper half, the id the lower.
    slots_[slot] = Slot{hash << 32 | id, key};
    ++used_;
    return id;
}

NameId NameTable::intern(std::string_view text) {
    if (text.empty()) return NoName;
    // Names that agree in their first MaxNameBytes bytes share one id.
    text = text.substr(0, MaxNameBytes);
    Prepared p;
    if (prepare(text, p)) return intern(p);
    // Growing comes before find, as it moves the slots. With 64 slots, 32 names fit and the 33rd
    // doubles the table, since 2 * 33 > 64.
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::uint64_t hash = hashOf(text) >> 32 | 1;  // never 0: a used slot is not 0
    const std::array<std::uint64_t, 3> key = keyOf(text);
    std::size_t slot = 0;
    if (const NameId id = find(hash, key, text, false, slot)) return id;
    return add(text, hash, key, slot);
}

NameId NameTable::idOf(std::string_view text) const {
    if (text.empty() || slots_.empty()) return NoName;
    text = text.substr(0, MaxNameBytes);
    const bool inlined = text.size() <= InlineBytes;
    const std::array<std::uint64_t, 3> key = keyOf(text);
    // The choice of hash must match the one made by the intern functions, or stored names would
    // not be found.
    const std::uint64_t hash = (inlined ? hashOf(key) : hashOf(text)) >> 32 | 1;
    std::size_t slot = 0;
    return find(hash, key, text, inlined, slot);
}

bool NameTable::prepare(std::string_view text, Prepared& p) const {
    if (text.empty() || text.size() > InlineBytes) return false;
    p.key = keyOf(text);
    p.hash = hashOf(p.key) >> 32 | 1;
    // This is only a hint: `p` holds no slot, so the table may grow before `p` is interned.
    if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::size_t>(p.hash) & (slots_.size() - 1)]);
    return true;
}

NameId NameTable::intern(const Prepared& p) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    // The text of a short name is its key's bytes 1 to its length.
    const auto* bytes = reinterpret_cast<const char*>(p.key.data());
    // The view points into `p` itself, and add copies the bytes before it goes away.
    const std::string_view text(bytes + 1, static_cast<unsigned char>(bytes[0]));
    std::size_t slot = 0;
    if (const NameId id = find(p.hash, p.key, text, true, slot)) return id;
    return add(text, p.hash, p.key, slot);
}

std::size_t NameTable::bytes() const {
    std::size_t blocks = 0;
    // Block sizes are not stored, so the doubling in add is repeated: three blocks give 1024 +
    // 2048 + 4096 bytes.
    for (std::size_t b = 0, size = FirstBlockBytes; b < blocks_.size(); ++b, size = std::min(MaxBlockBytes, 2 * size))
        blocks += size;
    return blocks + views_.capacity() * sizeof(std::string_view) + slots_.capacity() * sizeof(Slot) +
           blocks_.capacity() * sizeof(std::unique_ptr<char[]>);
}

std::size_t NameTable::growthBytes(std::size_t more) const {
    std::size_t bytes = MaxBlockBytes;
    // Doubling adds as many slots as there are now, and a first table adds FirstSlots.
    if (2 * (used_ + more) > slots_.size()) bytes += std::max(slots_.size(), FirstSlots) * sizeof(Slot);
    if (views_.size() + more > views_.capacity()) bytes += std::max<std::size_t>(views_.capacity(), 1) * sizeof(std::string_view);
    return bytes;
}

// Each name prepared a few names ahead of its lookup, so that its slot is fetched meanwhile.
std::vector<NameId> NameTable::merge(const NameTable& other) {
    constexpr std::size_t Ahead = 8;
    std::vector<NameId> ids(other.size(), NoName);
    std::array<Prepared, Ahead> prepared;
    std::array<bool, Ahead> ready{};
    const auto start = [&](std::size_t i) {
        if (i < other.size()) ready[i % Ahead] = prepare(other.text(static_cast<NameId>(i)), prepared[i % Ahead]);
    };
    for (std::size_t i = 1; i <= Ahead; ++i) start(i);
    for (std::size_t i = 1; i < other.size(); ++i) {
        // Copied first, because `start(i + Ahead)` writes to the same place of the ring: (i + 8) %
        // 8 equals i % 8.
        const Prepared p = prepared[i % Ahead];
        const bool short_ = ready[i % Ahead];
        start(i + Ahead);
        ids[i] = short_ ? intern(p) : intern(other.text(static_cast<NameId>(i)));
    }
    return ids;
}

std::string LevelModel::numberText(LevelMember member, LineNumber line, std::uint16_t field,
                                   std::int64_t value) const {
    // A value at either 32-bit limit may stand for a wider number whose text was kept. If no entry
    // matches its line and field, the value is printed as it is.
    if (value != std::numeric_limits<std::int32_t>::max() &&
        value != std::numeric_limits<std::int32_t>::min())
        return std::to_string(value);
    const std::vector<WideNumber>& wide = wideNumbers[static_cast<std::size_t>(member)];
    // Needs the entries sorted by line. One line can have several, so the loop below picks the
    // field.
    auto at = std::lower_bound(wide.begin(), wide.end(), line,
                               [](const WideNumber& n, LineNumber l) { return n.line < l; });
    for (; at != wide.end() && at->line == line; ++at)
        if (at->field == field) return std::string(text(at->text));
    return std::to_string(value);
}

}  // namespace gob
