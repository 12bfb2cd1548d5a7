// Number formatting shared by every screen. Depends on nothing.
#pragma once

#include <cstdint>
#include <string>

namespace gob {

// Digits with a "." between groups of three, counted from the right: 1234567 -> "1.234.567".
std::string formatThousands(std::int64_t value);

// The decimal text right-aligned in `width` columns; never cut when longer.
std::string formatRight(std::int64_t value, int width);

// A number printed on its own: a blank (or "-"), the digits, one trailing blank.
std::string formatPlain(std::int64_t value);

// Upper-case hexadecimal digits without leading zeros; 0 gives "0".
std::string formatHex(std::uint32_t value);

}  // namespace gob
