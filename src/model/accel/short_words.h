// The words of a short line found from one block of byte masks, for the lines of ".INF"
// blocks: most are under 64 bytes, with no "#" note and colons only at the ends of keywords.
// On such a line these are exactly the words the plain split (Words) gives, so a reader may
// take either; a generated-input test holds the two equal, and a build without the SIMD
// forms splits every line the plain way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gob::model::accel {

class ShortWords {
  public:
    static constexpr std::size_t MinBytes = 16;
    static constexpr std::size_t MaxBytes = 64;

    // False, when the line is shorter than MinBytes or longer than MaxBytes, holds a "#" or
    // a colon that does not end a word: the plain split reads it then.
    bool split(std::string_view text);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const {
        return i < count_ ? std::string_view(line_ + from_[i], to_[i] - from_[i]) : std::string_view{};
    }
    // The text from word i to the end of the line, blanks trimmed at its end.
    std::string_view rest(std::size_t i) const {
        return i < count_ ? std::string_view(line_ + from_[i], to_[count_ - 1] - from_[i]) : std::string_view{};
    }

  private:
    static constexpr std::size_t MostWords = MaxBytes / 2;
    const char* line_ = nullptr;
    // Where each word begins and ends; left unset past count_.
    std::uint8_t from_[MostWords];
    std::uint8_t to_[MostWords];
    std::size_t count_ = 0;
};

}  // namespace gob::model::accel
