// A member cut into parts, counted part by part and merged, must leave every count that one
// scan of the whole member leaves: small members cut at every line, one cut at a time and at
// all of them at once, and generated members. A part may begin inside a block comment,
// inside an object's SEQ block, with a generator's pair half read, or before the INF item
// count is taken.
#include "level/member_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "level/inf_parts.h"
#include "level/inf_scan.h"
#include "level/object_parts.h"
#include "level/object_scan.h"
#include "level/pass_job.h"
#include "level_writer.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

// Every line start but the first: where a cut may go.
std::vector<std::int64_t> lineStarts(std::string_view text) {
    std::vector<std::int64_t> starts;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') starts.push_back(static_cast<std::int64_t>(i + 1));
    }
    return starts;
}

// The cuts of each single line start, then of all of them at once.
std::vector<PartCuts> cutsAtEveryLine(std::string_view text) {
    const auto n = static_cast<std::int64_t>(text.size());
    std::vector<PartCuts> sets;
    PartCuts all{0};
    for (const std::int64_t start : lineStarts(text)) {
        sets.push_back({0, start, n});
        all.push_back(start);
    }
    all.push_back(n);
    sets.push_back(all);
    return sets;
}

// The counts before the scan are not zeros, as in a scan that follows another.
ObjectCounts objectsBefore() {
    ObjectCounts counts;
    counts.logicCounts[3] = {1, 2, 3};
    counts.generatorStats[MaxAliveStat][1][2] = -7;
    return counts;
}

ObjectCounts wholeObjects(std::string_view text) {
    ObjectCounts counts = objectsBefore();
    ObjectScanner scanner(counts);
    MemberRegions regions;
    regions.openBytes(text);
    scanner.walk(regions);
    return counts;
}

// Parts scanned on threads, as the driver takes them. False when the merge declined.
bool objectsInParts(std::string_view text, const PartCuts& cuts, ObjectCounts& counts) {
    counts = objectsBefore();
    ObjectScanner setBack(counts);
    ObjectParts parts(cuts, bytesPartOpener(text));
    TaskRunner runner(parts.count(), 2, [&](std::size_t k) { parts.scan(k); });
    runner.finish();
    std::optional<std::string> failure;
    const ObjectCounts before = counts;
    const bool merged = parts.merge(counts, failure);
    EXPECT_FALSE(failure);
    if (!merged) {
        EXPECT_TRUE(counts == before) << "a declined merge changes nothing";
    }
    return merged;
}

InfCounts wholeInf(std::string_view text) {
    InfCounts counts;
    counts.triggerCounts[1] = 4;
    InfScanner scanner(counts);
    MemberRegions regions;
    regions.openBytes(text);
    scanner.walk(regions);
    return counts;
}

InfCounts infInParts(std::string_view text, const PartCuts& cuts) {
    InfCounts counts;
    counts.triggerCounts[1] = 4;
    InfScanner setBack(counts);
    InfParts parts(cuts, bytesPartOpener(text));
    for (std::size_t k = parts.count(); k-- > 0;) parts.scan(k);
    std::optional<std::string> failure;
    parts.merge(counts, failure);
    EXPECT_FALSE(failure);
    return counts;
}

std::string repeated(std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

const std::vector<std::string> ObjectMembers = {
    // Header counts, objects of every difficulty, keys, VUE lines, a multiple-logic object,
    // generators whose pairs come in either order and one that stays open to a SEQEND.
    "PODS 2\nSPRS 3\nFMES 1\nSOUNDS 4\nOBJECTS 9\n"
    "CLASS: SPIRIT DIFF: 1\n SEQ\n  LOGIC: PLAYER\n SEQEND\n"
    "CLASS: SPRITE DIFF: -2\n SEQ\n  LOGIC: STORM1\n  TYPE: I_OFFICERR\n  LOGIC: TROOP\n"
    "  VUE: A.VUE x\n  VUE_APPEND: B.VUE\n SEQEND\n"
    "CLASS: SAFE DIFF: 3\n SEQ\n  LOGIC: GENERATOR TROOP\n  MAX_ALIVE: 5\n"
    "  NUM_TERMINATE: 2\n SEQEND\n"
    "CLASS: SAFE DIFF: 2\n SEQ\n  LOGIC: GENERATOR COMMANDO\n  NUM_TERMINATE: 3\n"
    "  MAX_ALIVE: 9\n  MAX_ALIVE: 4\n SEQEND\n"
    "CLASS: SAFE DIFF: -3\n SEQ\n  LOGIC: GENERATOR STORM1\n  NUM_TERMINATE: -1\n SEQEND\n"
    "CLASS: SPRITE\n SEQ\n  LOGIC: ITEM SHIELD\n  LOGIC: LIFE\n SEQEND\n"
    "OBJECTS 12\nCLASS: SPIRIT DIFF: 1\n SEQ\n  LOGIC: KEY\n",
    // Block comments over many lines, nested, and lines in "#".
    "DIFF: 2\nSEQ\nLOGIC: TROOP\n/* LOGIC: STORM1\nSEQEND\nDIFF: 1\n/* nested\nPODS 7\n*/\n"
    "LOGIC: COMMANDO\n*/ LOGIC: TROOP\nSEQEND\n# DIFF: 3\nDIFF: -1\nLOGIC: STORM1 /* x */\n"
    "SEQEND\n*/\nLOGIC: TROOP\n/*\nSEQEND\nDIFF: 3\n",
    // A comment open where the state is otherwise a member's first.
    "/* none of it\nLOGIC: TROOP\nPODS 3\nDIFF: 1\nSEQEND\n*/\nLOGIC: STORM1\nSEQEND\n",
    // A part whose lines before its first DIFF: are too many to keep: counted again whole.
    "DIFF: 2\nSEQ\nLOGIC: TROOP\n" + repeated("  X: 1.00 Y: 2.00 Z: 3\n", 800) +
        "LOGIC: STORM1\nSEQEND\nDIFF: 1\nLOGIC: TROOP\nSEQEND\n",
    // Neither DIFF: nor SEQEND in some parts; no final line feed.
    "SEQ\nLOGIC: STORM1\nLOGIC: GENERATOR TROOP\nMAX_ALIVE: 3\nLOGIC: TROOP\nNUM_TERMINATE: 4",
};

const std::vector<std::string> InfMembers = {
    "INF 1.0\nITEMS 3\nITEM: SECTOR NAME: a\n SEQ\n  CLASS: ELEVATOR MOVE_FLOOR\n"
    "  STOP: 0 HOLD\n  MESSAGE: b M_TRIGGER SET_BITS 1\n SEQEND\nITEM: LINE NAME: c\n"
    "  CLASS: TRIGGER SWITCH1\n  CLIENT: d\n  MESSAGE: e CLEAR_BITS\n  CLASS: TRIGGER\n"
    "  CLASS: TELEPORTER CHUTE\n  KEY: RED\n",
    // The item count taken late (a count of 0 is none), comments across the cuts.
    "ITEMS 0\nCLASS: TRIGGER\n/* ITEMS 5\nCLASS: ELEVATOR DOOR\n/* x */\nSTOP: 1\n*/\n"
    "ITEMS 7\nCLASS: ELEVATOR DOOR\nITEMS 9\n/*\nADJOIN: 1\n/* */ PAGE: x\n*/\nTEXT: 1\n",
    // No item count at all.
    "CLASS: ELEVATOR DOOR\nSTOP: 1\nSOUND: 1 X.VOC\nCLASS: TRIGGER STANDARD\nPAGE: a",
};

TEST(MemberParts, ObjectPartsCutAtEveryLineCountAsTheWholeMember) {
    for (const std::string& text : ObjectMembers) {
        const ObjectCounts whole = wholeObjects(text);
        for (const PartCuts& cuts : cutsAtEveryLine(text)) {
            ObjectCounts merged;
            ASSERT_TRUE(objectsInParts(text, cuts, merged));
            ASSERT_TRUE(merged == whole)
                << text << "\ncut at " << cuts[1] << " of " << cuts.size() - 1 << " parts";
        }
    }
}

TEST(MemberParts, InfPartsCutAtEveryLineCountAsTheWholeMember) {
    for (const std::string& text : InfMembers) {
        const InfCounts whole = wholeInf(text);
        for (const PartCuts& cuts : cutsAtEveryLine(text))
            ASSERT_TRUE(infInParts(text, cuts) == whole)
                << text << "\ncut at " << cuts[1] << " of " << cuts.size() - 1 << " parts";
    }
}

TEST(MemberParts, GeneratedMembersCutAtEveryLine) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        test::LevelWriter writer(seed, false);
        const std::string text = writer.member();
        const ObjectCounts objects = wholeObjects(text);
        const InfCounts inf = wholeInf(text);
        for (const PartCuts& cuts : cutsAtEveryLine(text)) {
            ObjectCounts merged;
            // A merge may decline where a generator's sums reach the 32-bit limit.
            if (objectsInParts(text, cuts, merged)) {
                ASSERT_TRUE(merged == objects) << "seed " << seed << ", cut at " << cuts[1];
            }
            ASSERT_TRUE(infInParts(text, cuts) == inf) << "seed " << seed << ", cut at " << cuts[1];
        }
    }
}

// Sums of parts that could have been held at the 32-bit limit somewhere in the whole scan
// are declined, and left to a whole scan; under the limit they merge.
TEST(MemberParts, GeneratorSumsNearTheLimitAreLeftToTheWholeScan) {
    const std::string pair = "SEQ\nLOGIC: GENERATOR TROOP\nMAX_ALIVE: 1000000000\nSEQEND\n";
    for (const auto& [times, merges] : {std::pair{2, true}, std::pair{3, false}}) {
        const std::string text = "DIFF: 1\n" + repeated(pair, times);
        ObjectCounts merged;
        const PartCuts cuts = {0, static_cast<std::int64_t>(8 + pair.size()),
                               static_cast<std::int64_t>(text.size())};
        EXPECT_EQ(objectsInParts(text, cuts, merged), merges) << times;
        if (merges) {
            EXPECT_TRUE(merged == wholeObjects(text));
        }
    }
}

// Cuts on an archive's member: each just after a line feed, none where no line ends near.
TEST(MemberParts, CutsFollowLineFeeds) {
    const std::string lines = repeated("LOGIC: TROOP 1234\n", 4000);
    const std::string oneLine(4 * CutSearchBytes, 'x');
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, {{"A.O", lines}, {"B.O", oneLine}});
    const Result<Archive, DirectoryError> archive = loadDirectory(path);
    ASSERT_TRUE(archive);
    const MemberSpan span = memberSpanOf(*archive, 1);
    const PartCuts cuts = lineAlignedCuts(path, span, 5);
    ASSERT_EQ(cuts.size(), 6u);
    EXPECT_EQ(cuts.front(), 0);
    EXPECT_EQ(cuts.back(), span.size);
    for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
        EXPECT_GT(cuts[k], cuts[k - 1]);
        EXPECT_EQ(lines[static_cast<std::size_t>(cuts[k]) - 1], '\n') << k;
    }
    const MemberSpan single = memberSpanOf(*archive, 2);
    EXPECT_EQ(lineAlignedCuts(path, single, 3), (PartCuts{0, single.size}));
    EXPECT_EQ(partCountFor(SplitMemberBytes - 1, 8), 1u);
    EXPECT_EQ(partCountFor(SplitMemberBytes * 4, 1), 1u);
    EXPECT_GT(partCountFor(SplitMemberBytes * 4, 4), 4u);
}

}  // namespace
}  // namespace gob
