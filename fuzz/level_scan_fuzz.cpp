// The input is each of a level's three members at once (".LEV", ".O" and ".INF"): whatever
// they hold, a full scan, a fast scan and the collection of multiple-logic start lines end,
// stay inside their tables and keep the record consistent.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "level/catalogue.h"
#include "memory_file.h"
#include "level/level_stats.h"
#include "level/scan_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Level 1 holds the input in all three members; level 2 is empty, so choosing it in
    // between makes the next choice of level 1 a rescan.
    const std::vector<gob::GobMemberSource> members = {
        {"FUZZ.LEV", input}, {"FUZZ.O", input}, {"FUZZ.INF", input}, {"EMPTY.LEV", ""}};
    const std::string bytes = gob::buildGob(members);
    auto archive = gob::parseDirectory(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!archive.ok()) std::abort();

    const MemoryFile file(bytes);
    if (file.path().empty()) return 0;
    const std::string& path = file.path();
    gob::LevelCatalogue catalogue;
    catalogue.levelNames = {"FUZZ", "EMPTY"};
    catalogue.levelTitles = {"", ""};
    catalogue.levelOrder = {1, 2};
    const gob::LevelSource source{path, *archive, catalogue};

    gob::LevelStats stats;
    gob::NullProgress progress;
    if (!gob::chooseLevel(stats, source, 2, true, progress)) std::abort();
    if (!gob::chooseLevel(stats, source, 1, true, progress)) std::abort();  // fast form
    if (!gob::chooseLevel(stats, source, 2, false, progress)) std::abort();
    if (!gob::chooseLevel(stats, source, 1, false, progress)) std::abort();  // full
    const gob::LevelGeometry full = stats.geometry();
    gob::collectMultiLogicStartLines(stats, source);

    if (stats.levelGeometry.size() != 2 || stats.sectorFlagCounts.size() != 2) std::abort();
    if (stats.multiLogicCount > 0) {
        if (stats.multiLogicStartLines.size() != static_cast<std::size_t>(stats.multiLogicCount)) {
            std::abort();
        }
        // Every object the object pass counted has its page, in rising line order.
        std::int32_t previous = 0;
        for (const std::int32_t line : stats.multiLogicStartLines) {
            if (line <= previous) std::abort();
            previous = line;
        }
    }
    // A rescan after another level reads only the header and keeps the cached row.
    if (!gob::chooseLevel(stats, source, 2, false, progress)) std::abort();
    if (!gob::chooseLevel(stats, source, 1, false, progress)) std::abort();
    if (!(stats.geometry() == full)) std::abort();
    return 0;
}
