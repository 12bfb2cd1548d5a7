// The checks of every level and of the archive for the HTML report: the totals the index
// shows and the page of findings, each linked to its member's line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "level/session.h"
#include "model/finding.h"
#include "model/level_checks.h"
#include "model/level_model.h"
#include "report/asset_palettes.h"
#include "report/html_output.h"
#include "report/html_pages.h"

namespace gob::report {

struct CheckedLevel {
    std::int32_t place = 0;  // 0: the archive as a whole
    std::string name;        // archive bytes
    bool checked = true;
    std::string why;  // why the level could not be checked
    std::vector<Finding> findings;
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    LevelNames named;  // what the level names for its pictures
};

// The model of one level as its check read it, for its page to draw without reading the
// level again.
struct KeptModel {
    std::int32_t place = 0;
    std::optional<LevelModel> model;
};

// Every level in menu order, then the archive (place 0, always last). With `kept`, the model
// of the last level read is kept there (only one model is held at a time).
std::vector<CheckedLevel> checkEveryLevel(const Session& session, const FileIndex& files,
                                          KeptModel* kept = nullptr);

// The link of a finding's member and line ("m/12-2.html#L2080"), empty for a finding about
// no member of the archive. `pageOf(row, line)` gives the page of a line.
using LinePage = std::function<std::int32_t(std::int32_t row, std::int32_t line)>;
std::string findingLink(const Archive& archive, const Finding& f, const LinePage& pageOf);

Status writeChecksPage(const HtmlTemplates& templates, ReportFolder& folder, const Session& session,
                       const std::vector<CheckedLevel>& levels, const LinePage& pageOf);

}  // namespace gob::report
