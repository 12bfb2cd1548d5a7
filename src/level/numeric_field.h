// The number of a level-file line as the counting passes read it.
//
// The system reads numbers three ways, each for its own reader:
// - numericField (here): the counts of the level statistics. Lenient as the level files have
//   always been read: blanks, tabs and carriage returns inside a number are passed over,
//   "&H"/"&O" prefixes, E or D exponents, halves rounded to even, saturated to 32 bits. A
//   text that is no number reads as 0, never as an error: the statistics must not change.
// - readFlagWord (geometry_scan.h): a sector's flag word, the same reading kept unsigned and
//   saturated to 32 bits, since the flags are bits, not a count.
// - parseInteger / parseReal (model/model_lines.h): the structural model behind the checks
//   and maps. Strict, one word at a time, so a malformed number is a finding, not a 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace gob {

// The number after the first blank of the line (see the reading rule in numeric_field.cpp),
// rounded half to even and saturated to the 32-bit range.
std::int32_t numericField(std::string_view line);

// The same by the general reading alone, with none of the quick forms numericField takes for
// the usual lines: the plain twin that a generated-input test holds numericField to.
std::int32_t numericFieldPlain(std::string_view line);

}  // namespace gob
