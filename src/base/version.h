// The version both programs report.
#pragma once

#include <string_view>

namespace gob {

inline constexpr std::string_view ProgramVersion = "1.0.0";

}  // namespace gob
