// What every gobreport command starts from: the opened archive, and the member or level a
// command line names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "level/session.h"

namespace gob::report {

// The archive path as given, ".GOB" added when its file name has no extension. Files are
// found with the case-insensitive fallback of the file layer. Refused with the start-up's
// own lines after the path as given ("maps.gob: File not Found!"): "File not Found!", "Not a
// Valid GOB-file!" or the line saying why it cannot be read.
Result<Session> openReportArchive(std::string_view givenPath);

// A member named on the command line: "#N" is row N, anything else the first row of that
// name (any letter case). An Error names what was not found.
Result<std::int32_t> memberRow(const Archive& archive, std::string_view reference);

// How a row is named in output so that it can be given back as a MEMBER: its name, or "#N"
// for a row that its name does not reach (a later row of a repeated name, an empty name, or
// a name that starts with "#").
std::string memberReference(const Archive& archive, std::int32_t row);

// Whether each row (index row - 1) is reached by its name, memberReference's rule, for all
// rows at once and without a search per row.
std::vector<bool> rowsReachedByName(const Archive& archive);

// A level named on the command line: its base name (any letter case) or its place in the
// main menu's level order (1 is the first level). Returns the place.
Result<std::int32_t> levelPlace(const LevelCatalogue& catalogue, std::string_view reference);

}  // namespace gob::report
