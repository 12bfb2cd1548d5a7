// The level pages of the HTML report, l/PLACE.html for each level of the level list: what
// `gobreport level` says in tables, the map drawn for the browser, and what `check` finds,
// each finding linked to its member's line and to its place on the map.
#pragma once

#include <functional>
#include <vector>

#include "level/session.h"
#include "report/html_checks.h"
#include "report/html_level_map.h"
#include "report/html_output.h"
#include "report/html_pages.h"

namespace gob::report {

// The page of the level at menu place `place` ("l/3.html"), from the report's top folder.
std::string levelPage(std::int32_t place);

// Waits until the member pages are written, which `pageOf` needs; says whether they were.
using MembersWritten = std::function<Status()>;

// `levels` as checkEveryLevel gives them. The session's current level changes. The level
// of a `kept` model is drawn from it, and first (the model is let go with its page).
Status writeLevelPages(const HtmlTemplates& templates, ReportFolder& folder, Session& session,
                       const std::vector<CheckedLevel>& levels, const LinePage& pageOf,
                       const MembersWritten& membersWritten, KeptModel* kept = nullptr,
                       std::size_t budget = MapElementBudget);

}  // namespace gob::report
