// The statistics `gobreport level --json` writes for the current level of a session, as a
// JSON value (also read by the HTML report's level pages).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "level/session.h"

namespace gob::report {

nlohmann::ordered_json levelStatsJson(const Session& session, std::int32_t place, bool fast);

}  // namespace gob::report
