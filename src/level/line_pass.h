// The frame of a pass that reads every line of one of a level's members that can matter:
// the member's regions through the scanner's walk, then its read error, if any.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/member_regions.h"
#include "level/level_source.h"

namespace gob {

// What the three passes' scanners have in common: each takes the member's lines one at a
// time with line() until done() (only the geometry pass is ever done early), or walks them
// region by region with walk(); finish() ends the pass, `complete` false when the member
// could not be read to its end.
template <class Scanner>
concept LevelScanner = requires(Scanner& scanner, const Scanner& reading, std::string_view line,
                                MemberRegions& regions) {
    scanner.line(line);
    { reading.done() } -> std::same_as<bool>;
    scanner.walk(regions);
    scanner.finish(true);
};

template <LevelScanner Scanner>
std::optional<std::string> readLevelMember(Scanner& scanner, const LevelSource& source,
                                           std::int32_t level, std::string_view memberSuffix) {
    MemberRegions regions;
    regions.openMember(source.archivePath, source.archive,
                       source.catalogue.name(level) + std::string(memberSuffix));
    scanner.walk(regions);
    std::optional<std::string> failure = regions.ioError();
    scanner.finish(!failure);
    regions.closeMember();
    return failure;
}

// The same with the pass's progress text before and "Done" and a line end after.
template <LevelScanner Scanner>
std::optional<std::string> runLinePass(Scanner& scanner, const LevelSource& source,
                                       std::int32_t level, std::string_view memberSuffix,
                                       std::string_view progressText, ProgressSink& progress) {
    progress.write(progressText);
    std::optional<std::string> failure = readLevelMember(scanner, source, level, memberSuffix);
    progress.write("Done");
    progress.lineEnd();
    return failure;
}

}  // namespace gob
