// The frame of a pass that reads every line of one of a level's members: its progress text,
// the lines in order until the member ends, then "Done" and a line end. Returns the reader's
// error line when the member could not be read to its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/member_reader.h"
#include "level/scan_driver.h"

namespace gob {

template <class Scanner>
std::optional<std::string> runLinePass(Scanner& scanner, const LevelSource& source,
                                       std::int32_t level, std::string_view memberSuffix,
                                       std::string_view progressText, ProgressSink& progress) {
    MemberReader reader;
    reader.openMember(source.archivePath, source.archive,
                      source.catalogue.name(level) + std::string(memberSuffix));
    progress.write(progressText);
    std::string_view line;
    while (reader.nextLine(line)) scanner.line(line);
    std::optional<std::string> failure = reader.ioError();
    reader.closeMember();
    progress.write("Done");
    progress.lineEnd();
    return failure;
}

}  // namespace gob
