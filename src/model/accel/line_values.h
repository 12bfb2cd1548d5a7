#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "model/model_lines.h"

namespace gob::model::accel {

// A whole number strictly inside 32 bits: the values a narrow field keeps as they are. The
// plain reader keeps the text of one at either end, for messages.
inline bool everydayInteger(std::string_view word, std::int32_t& out) {
    if (readShortInteger(word, out)) return true;
    const std::optional<std::int64_t> n = parseInteger(word);
    if (!n || *n <= std::numeric_limits<std::int32_t>::min() ||
        *n >= std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(*n);
    return true;
}

}  // namespace gob::model::accel
