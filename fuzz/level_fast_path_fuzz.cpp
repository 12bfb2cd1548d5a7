// The input is each of a level's three members at once: the regions walk of the passes must
// leave exactly the statistics of the line rules on every line, in the full and the fast
// form, and again when the geometry row is cached, with either form of the prefilter. In
// memory: no file is read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "level/level_stats.h"
#include "level/text_scan.h"

namespace {

gob::LevelStats scanned(const gob::LevelTexts& texts, bool fast, gob::LineFeed feed) {
    gob::LevelStats stats;
    stats.currentLevel = 1;
    gob::scanLevelTexts(stats, 1, texts, fast, feed);
    gob::scanLevelTexts(stats, 1, texts, fast, feed);
    return stats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const gob::LevelTexts texts{input, input, input};
    // Both forms of the walk's prefilter, the wide one where the processor has it, against
    // the line rules' statistics of each form, made once.
    for (const bool fast : {false, true}) {
        const gob::LevelStats lineByLine = scanned(texts, fast, gob::LineFeed::EveryLine);
        for (const gob::LineFeed walk : {gob::LineFeed::Regions, gob::LineFeed::NarrowRegions,
                                         gob::LineFeed::KeywordPadding}) {
            if (!(scanned(texts, fast, walk) == lineByLine)) std::abort();
        }
    }
    return 0;
}
