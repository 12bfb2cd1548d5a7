// The index of the HTML report: the archive's summary, the checks' totals per level, and the
// member table, whose rows live in members.js and are shown a page at a time by index.js.
#pragma once

#include <string>
#include <vector>

#include "level/session.h"
#include "report/html_checks.h"
#include "report/html_output.h"
#include "report/html_pages.h"

namespace gob::report {

// An archive read for its members alone (--with).
struct OtherArchive {
    std::string name;  // as given on the command line
    std::int32_t members = 0;
};

// How many textures, sprites and palettes the galleries show.
struct GalleryCounts {
    std::size_t textures = 0, sprites = 0, palettes = 0;
};

Status writeIndexPage(const HtmlTemplates& templates, ReportFolder& folder, const Session& session,
                      const std::vector<CheckedLevel>& checks,
                      const std::vector<OtherArchive>& others, const GalleryCounts& pictures);

// members.js: the member table's data, one array per column.
Status writeMemberData(ReportFolder& folder, const Archive& archive);

// The type a member's name gives: the text after its last dot, upper-cased.
std::string memberType(std::string_view name);

}  // namespace gob::report
