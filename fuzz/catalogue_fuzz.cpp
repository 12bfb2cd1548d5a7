// The input is the level list member: whatever it holds, every level is offered exactly once.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "archive/gob_writer.h"
#include "level/catalogue.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<gob::GobMemberSource> members = {
        {"OUTPOST.LEV", "LEV 2.1\n"},
        {"citadel.lev", "LEV 2.1\n"},
        {"A.B.LEV", "LEV 2.1\n"},
        {"OUTPOST.LEV", "LEV 2.1\n"},  // a second member of the same base name
        {"JEDI.LVL", std::string(reinterpret_cast<const char*>(data), size)},
    };
    const std::string bytes = gob::buildGob(members);
    auto archive = gob::parseDirectory(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // The names and layout are fixed and the input is only one member's content, so a directory
    // that doesn't parse is a failure whatever the input.
    if (!archive.ok()) std::abort();

    const MemoryFile file(bytes);
    if (file.path().empty()) return 0;
    const std::string& path = file.path();
    const gob::LevelCatalogue catalogue = gob::buildCatalogue(path, *archive);

    const std::int32_t count = catalogue.levelCount();
    // The two OUTPOST.LEV members count as separate levels, hence four.
    if (count != 4 || catalogue.levelTitles.size() != 4) std::abort();
    if (catalogue.levelOrder.size() != 4) std::abort();
    std::vector<int> seen(5, 0);
    for (const std::int32_t level : catalogue.levelOrder) {
        // The range test must come first, as it keeps the index inside seen, whose slot 0 is
        // unused. With the size already known to be 4, no repeats means no level is missing: an
        // order of 2, 1, 4, 2 aborts at its last entry.
        if (level < 1 || level > count || ++seen[static_cast<std::size_t>(level)] != 1) {
            std::abort();
        }
    }
    return 0;
}
