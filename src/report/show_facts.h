// What `gobreport show` says of one member: its facts in the order they are printed. The
// JSON form is the object itself; the text form is printed from it, a fact a line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace gob::report {

using Facts = nlohmann::ordered_json;

// The facts of a picture member (PAL, CMP, BM, FME, WAX), or why it does not decode.
Result<Facts> pictureFacts(std::string_view name, std::span<const std::uint8_t> bytes);

// The facts of a sound, tune, model or path member (VOC, GMD, 3DO, VUE), or why it does not
// decode.
Result<Facts> soundFacts(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace gob::report
