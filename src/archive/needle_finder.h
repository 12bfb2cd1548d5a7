// Finds a text in a whole buffer of member bytes, without regard to the case of a to z, by
// its two rarest bytes at their places in it: sixteen places tested at once, so that the
// bytes between matches cost a few compares each, and no line is looked at until a possible
// match or a zero byte is found. The search command's line rule (text_search.h) then decides
// on the line around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gob {

class NeedleFinder {
  public:
    // `upperText`: the search text as TextSearch holds it (letters a to z upper-cased); not
    // empty, and without a line feed or a zero byte.
    explicit NeedleFinder(std::string_view upperText);

    // The first place in [from, end) where the text starts (in any letter case) or that holds
    // a zero byte, or `end` when there is neither.
    const std::uint8_t* next(const std::uint8_t* from, const std::uint8_t* end) const;

    // Whether the text starts at `at` (and fits before `end`).
    bool startsAt(const std::uint8_t* at, const std::uint8_t* end) const;

    // Whether a text can be searched this way.
    static bool suits(std::string_view upperText);

  private:
    std::string_view text_;
    std::size_t first_ = 0, second_ = 0;  // the places of the two rarest bytes
    std::uint8_t fold1_ = 0, key1_ = 0, fold2_ = 0, key2_ = 0;
};

}  // namespace gob
