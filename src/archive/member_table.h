// The member table: a directory's entries kept as the file holds them, 21 bytes a row
// (offset, size, 13-byte name field), and decoded when a row is asked for. A directory can
// list a great many members; keeping the entries raw lets loading read them straight into
// the table and check them in place, with no row built up front.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gob {

// A member name: 0 to 13 bytes, read like a std::string_view. It refers to bytes it does
// not own: a table row's name lies in the table and lasts as long as the table does
// unchanged; a name made from a text is a view of that text.
class MemberName {
  public:
    static constexpr std::size_t Capacity = 13;

    constexpr MemberName() = default;
    // Texts longer than a name field are cut to its 13 bytes.
    constexpr MemberName(std::string_view text)
        : data_(text.data()), size_(static_cast<std::uint8_t>(std::min(text.size(), Capacity))) {}
    MemberName(const std::string& text) : MemberName(std::string_view(text)) {}
    constexpr MemberName(const char* text) : MemberName(std::string_view(text)) {}

    constexpr const char* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* begin() const { return data_; }
    constexpr const char* end() const { return data_ + size_; }
    constexpr char operator[](std::size_t i) const { return data_[i]; }
    constexpr std::string_view view() const { return {data_, size_}; }
    constexpr std::string_view substr(std::size_t pos,
                                      std::size_t count = std::string_view::npos) const {
        return view().substr(pos, count);
    }
    constexpr std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }

    constexpr operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }

    friend constexpr bool operator==(const MemberName& a, std::string_view b) {
        return a.view() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const MemberName& name);

  private:
    const char* data_ = nullptr;
    std::uint8_t size_ = 0;
};

// One row, decoded. The name of a row taken from a table refers to the table's bytes.
struct MemberEntry {
    MemberName name;  // 0 to 13 bytes as stored, cut before the first zero byte
    std::int32_t offset = 0;
    std::int32_t size = 0;
};

// Where the fields lie in an entry; every number is little-endian.
namespace entry_layout {
inline constexpr std::size_t Size = 21;
inline constexpr std::size_t OffsetAt = 0;
inline constexpr std::size_t SizeAt = 4;
inline constexpr std::size_t NameAt = 8;
inline constexpr std::size_t NameSize = MemberName::Capacity;
static_assert(NameAt + NameSize == Size);

constexpr std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint64_t le64(const std::uint8_t* p) {
    return std::uint64_t{le32(p)} | std::uint64_t{le32(p + 4)} << 32;
}

// The member of `entry` ends at or before `limit`, a file's size. The sum is wide, so no
// field can wrap it; below 2 GiB, a field of 2^31 or more always ends past the limit.
constexpr bool endsWithin(const std::uint8_t* entry, std::uint64_t limit) {
    return std::uint64_t{le32(entry + OffsetAt)} + le32(entry + SizeAt) <= limit;
}

// Flags the top bit of each zero byte of a word. Subtracting 1 from each byte borrows into
// the top bit only where the byte was 0, so the lowest flag is always a true zero (flags
// above it may be false).
constexpr std::uint64_t zeroFlags(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Tops = 0x8080808080808080u;
    return (word - Ones) & ~word & Tops;
}

// Bytes of the 13-byte name field before its first zero byte, found a word at a time: a
// library call or a byte loop per entry costs more than the whole rest of its decoding.
constexpr std::size_t nameLength(const std::uint8_t* field) {
    static_assert(NameSize > 8 && NameSize <= 16);
    if (const std::uint64_t first = zeroFlags(le64(field)); first != 0)
        return static_cast<std::size_t>(std::countr_zero(first)) / 8;
    // Bytes 8 to 12 are the top five of the word that ends with the field's last byte;
    // shifted down, the zeros that come in above them flag the field's end.
    constexpr std::size_t Overlap = 16 - NameSize;
    const std::uint64_t second = zeroFlags(le64(field + NameSize - 8) >> (8 * Overlap));
    return 8 + static_cast<std::size_t>(std::countr_zero(second)) / 8;
}
}  // namespace entry_layout

// Leaves new bytes uninitialised, so the table can be sized first and then read into.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class MemberTable {
  public:
    // Yields each row decoded, by value.
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = MemberEntry;
        using difference_type = std::ptrdiff_t;
        using reference = MemberEntry;
        using pointer = void;

        Iterator() = default;
        explicit Iterator(const std::uint8_t* at) : at_(at) {}
        MemberEntry operator*() const { return decode(at_); }
        Iterator& operator++() {
            at_ += entry_layout::Size;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

      private:
        const std::uint8_t* at_ = nullptr;
    };

    MemberTable() = default;
    MemberTable(std::initializer_list<MemberEntry> rows) { *this = rows; }
    MemberTable& operator=(std::initializer_list<MemberEntry> rows) {
        bytes_.clear();
        reserve(rows.size());
        for (const MemberEntry& row : rows) push_back(row);
        return *this;
    }

    std::size_t size() const { return bytes_.size() / entry_layout::Size; }
    bool empty() const { return bytes_.empty(); }
    MemberEntry operator[](std::size_t i) const { return decode(entryAt(i)); }
    Iterator begin() const { return Iterator(bytes_.data()); }
    Iterator end() const { return Iterator(bytes_.data() + bytes_.size()); }

    void reserve(std::size_t rows) { bytes_.reserve(rows * entry_layout::Size); }
    // Adds a row as a directory would hold it: a name is kept up to its first zero byte.
    // The row may be one of this table's own.
    void push_back(const MemberEntry& row) {
        const std::array<std::uint8_t, entry_layout::Size> entry = encode(row);
        bytes_.insert(bytes_.end(), entry.begin(), entry.end());
    }
    void set(std::size_t i, const MemberEntry& row) {
        const std::array<std::uint8_t, entry_layout::Size> entry = encode(row);
        std::memcpy(entryAt(i), entry.data(), entry.size());
    }

    // The entries as stored, back to back, for passes over the whole table.
    std::span<const std::uint8_t> entries() const { return bytes_; }
    // Makes the table `rows` entries long, their bytes unset, for a reader to fill.
    std::span<std::uint8_t> resizeForOverwrite(std::size_t rows) {
        bytes_.resize(rows * entry_layout::Size);
        return bytes_;
    }

  private:
    static MemberEntry decode(const std::uint8_t* entry) {
        using namespace entry_layout;
        const std::uint8_t* name = entry + NameAt;
        return MemberEntry{std::string_view(reinterpret_cast<const char*>(name), nameLength(name)),
                           static_cast<std::int32_t>(le32(entry + OffsetAt)),
                           static_cast<std::int32_t>(le32(entry + SizeAt))};
    }
    static std::array<std::uint8_t, entry_layout::Size> encode(const MemberEntry& row);

    const std::uint8_t* entryAt(std::size_t i) const {
        return bytes_.data() + i * entry_layout::Size;
    }
    std::uint8_t* entryAt(std::size_t i) { return bytes_.data() + i * entry_layout::Size; }

    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> bytes_;
};

}  // namespace gob
