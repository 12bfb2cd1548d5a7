// The GOB archive directory: an 8-byte header ("GOB", LF, directory offset) and, at the
// directory offset, a member count and 21-byte entries (offset, size, 13-byte name).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace gob {

// A member name as the directory holds it: 0 to 13 bytes kept in place, read like a
// std::string_view. A directory can list a great many members; a fixed field keeps each row
// small and fills it without an allocation or a library call.
class MemberName {
  public:
    static constexpr std::size_t Capacity = 13;

    constexpr MemberName() = default;
    // Texts longer than a name field are cut to its 13 bytes.
    constexpr MemberName(std::string_view text)
        : size_(static_cast<std::uint8_t>(std::min(text.size(), Capacity))) {
        std::copy_n(text.data(), size_, bytes_.data());
    }
    MemberName(const std::string& text) : MemberName(std::string_view(text)) {}
    constexpr MemberName(const char* text) : MemberName(std::string_view(text)) {}

    // Takes a whole 13-byte field of which the first `length` bytes are the name: one fixed
    // copy, made in place.
    void assignField(const char* field, std::size_t length) {
        std::memcpy(bytes_.data(), field, Capacity);
        size_ = static_cast<std::uint8_t>(std::min(length, Capacity));
    }

    constexpr const char* data() const { return bytes_.data(); }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* begin() const { return data(); }
    constexpr const char* end() const { return data() + size_; }
    constexpr char operator[](std::size_t i) const { return bytes_[i]; }
    constexpr std::string_view view() const { return {data(), size_}; }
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
    std::array<char, Capacity> bytes_{};  // bytes past size_ are not part of the name
    std::uint8_t size_ = 0;
};

struct MemberEntry {
    MemberName name;  // 0 to 13 bytes as stored, cut before the first zero byte
    std::int32_t offset = 0;
    std::int32_t size = 0;
};

struct Archive {
    std::int32_t archiveSize = 0;
    std::int32_t memberCount = 0;
    std::vector<MemberEntry> members;  // row i (1-based, directory order) is members[i - 1]

    const MemberEntry& row(std::int32_t i) const {
        return members[static_cast<std::size_t>(i - 1)];
    }
    // Row i is listed and held: the readers take any other row as an empty member.
    bool hasRow(std::int32_t i) const {
        return i >= 1 && i <= memberCount && static_cast<std::size_t>(i) <= members.size();
    }
};

struct DirectoryError {
    enum class Kind { CannotOpen, NotValid } kind;
    std::string detail;  // what failed and where, for diagnostics
};

// Reads and validates the directory. NotValid covers every malformed archive (bad header,
// zero members, fields of 2^31 or more, truncated directory, members past the end).
Result<Archive, DirectoryError> loadDirectory(std::string_view path);

// Same validation over archive bytes already in memory (tests, fuzzing).
Result<Archive, DirectoryError> parseDirectory(std::span<const std::uint8_t> fileBytes);

// The first row whose name equals `name` when both are upper-cased (ASCII only); 0 if none.
std::int32_t findMember(const Archive& archive, std::string_view name);

}  // namespace gob
