// A bounds-checked reader over a span of bytes. Numbers are little-endian; every read
// checks what is left first and fails (returns nothing) instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace gob {

// Walks a borrowed span with one shared offset: the fixed-width reads and bytes() advance it on
// success and leave it alone on failure, so a caller can test a result and still seek or retry.
// The signed reads go through the unsigned ones. The underlying bytes must outlive the cursor and
// the spans it returns.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    // Cannot wrap below zero, because pos_ never passes the size.
    std::size_t remaining() const { return bytes_.size() - pos_; }

    bool seek(std::size_t pos) {
        // The end itself is a valid position, with nothing remaining.
        if (pos > bytes_.size()) return false;
        pos_ = pos;
        return true;
    }

    std::optional<std::uint8_t> u8() {
        if (remaining() < 1) return std::nullopt;
        return bytes_[pos_++];
    }

    std::optional<std::uint16_t> u16() {
        if (remaining() < 2) return std::nullopt;
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 2;
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }

    std::optional<std::int16_t> i16() {
        const std::optional<std::uint16_t> v = u16();
        if (!v) return std::nullopt;
        // Same bits reread as two's complement: FE FF gives 0xFFFE, so -2.
        return static_cast<std::int16_t>(*v);
    }

    std::optional<std::int32_t> i32() {
        const std::optional<std::uint32_t> v = u32();
        if (!v) return std::nullopt;
        return static_cast<std::int32_t>(*v);
    }

    std::optional<std::uint32_t> u32() {
        if (remaining() < 4) return std::nullopt;
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 4;
        // Widened before shifting, since a promoted int would overflow when p[3] is 0x80 or more.
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    std::optional<std::span<const std::uint8_t>> bytes(std::size_t count) {
        // Comparing with what remains avoids overflow in pos_ + count; a count of 0 succeeds even
        // at the end.
        if (remaining() < count) return std::nullopt;
        std::span<const std::uint8_t> piece = bytes_.subspan(pos_, count);
        pos_ += count;
        return piece;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace gob
