// The regions walk against the line rules on every line: generated levels with comments,
// mixed case, CR and tab, long runs of leading blanks, numbers of every form, no final line
// feed, lines longer than a read, lines of many keywords run together and lines over many
// windows of the walk must leave the same statistics, every field of them.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "../level_writer.h"
#include "archive/member_regions.h"
#include "level/accel/keyword_filter.h"
#include "level/text_scan.h"

namespace gob {
namespace {

using test::LevelWriter;

LevelStats scanned(const LevelTexts& texts, bool fast, LineFeed feed) {
    LevelStats stats;
    stats.currentLevel = 1;
    scanLevelTexts(stats, 1, texts, fast, feed);
    // A second scan finds the geometry row cached (when the first read the body).
    scanLevelTexts(stats, 1, texts, fast, feed);
    return stats;
}

// Both forms of the walk's prefilter: the wide one where the processor has it, and the
// narrow one every processor runs.
TEST(RegionWalk, GeneratedLevelsGiveTheStatisticsOfTheLineRules) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        LevelWriter writer(seed);
        const std::string lev = writer.member();
        const std::string objects = writer.member();
        const std::string inf = writer.member();
        const LevelTexts texts{lev, objects, inf};
        for (const bool fast : {false, true}) {
            const LevelStats expected = scanned(texts, fast, LineFeed::EveryLine);
            constexpr std::array<LineFeed, 3> Walks = {LineFeed::Regions, LineFeed::NarrowRegions,
                                                       LineFeed::KeywordPadding};
            const LineFeed walk = Walks[seed % Walks.size()];
            EXPECT_TRUE(scanned(texts, fast, walk) == expected)
                << "seed " << seed << (fast ? ", fast form" : "");
        }
    }
}

// The demo-like whole level of the scan tests, the same bytes as all three members.
TEST(RegionWalk, EveryMemberTextAsEachMember) {
    const std::vector<std::string> texts = {
        "NUMSECTORS 1\nWALLS 3\n/* WALLS 9\n*/ WALLS 2\nwalls 4",
        "LOGIC: STORM1\nlogic: commando\nSEQEND\nDIFF: 2\nLOGIC: GENERATOR TROOP\nMAX_ALIVE: 3\n",
        "ITEMS 2\nCLASS: ELEVATOR DOOR\nMESSAGE: x SET_BITS\nitems 9\r\n#CLASS: TRIGGER\n",
        "",
        "\n",
        "\n\n\n",
        "#",
        "/*",
        "WALLS 1 # \n",
    };
    for (const std::string& text : texts) {
        const LevelTexts same{text, text, text};
        for (const LineFeed walk : {LineFeed::Regions, LineFeed::KeywordPadding}) {
            EXPECT_TRUE(scanned(same, false, walk) == scanned(same, false, LineFeed::EveryLine))
                << text;
        }
    }
}

}  // namespace
}  // namespace gob
