/*
 * Checks the per-type counts and sizes and the special-name flags that an archive's member rows
 * add up to. Most tests build an Archive in memory, push rows, set memberCount and hand it to
 * tallyMembers, so no file is needed. Expected values come from small tables written by hand, from
 * sums kept beside the rows, or from a slow, plain restatement of the naming rule. The last test
 * writes a real archive and compares tallies gathered during loadDirectory with those taken from
 * the finished table.
 */
#include "archive/tallies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/text.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

constexpr int NoType = -1;

// The comparison is exact, so the extension must be spelled as it stands in TypeExtensions. The
// result also indexes typeCounts and typeSizes, which run parallel to that table; NoType must not
// be used that way.
int typeIndexOf(std::string_view extension) {
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t)
        if (TypeExtensions[t] == extension) return static_cast<int>(t);
    return NoType;
}

struct Named {
    const char* name;
    int type;  // index into TypeExtensions, or NoType
};

// A member counts for a type when its name, upper-cased, ends in "." and the extension.
TEST(MemberTallies, TypeComesFromTheNamesEnding) {
    // Besides plain endings, these cover a dot with nothing before it, an extension without its
    // dot, one byte too many or too few, and a trailing blank. The bytes \xC2 and \xC4 are "B" and
    // "D" with the top bit set, so a comparison that drops that bit would wrongly match.
    // THIRTEEN_.FME fills all 13 bytes a stored name can have.
    const std::vector<Named> cases = {
        {"WALL.BM", typeIndexOf("BM")},
        {"wall.bm", typeIndexOf("BM")},
        {".BM", typeIndexOf("BM")},
        {"..BM", typeIndexOf("BM")},
        {"A.B.3DO", typeIndexOf("3DO")},
        {"Crate.3dO", typeIndexOf("3DO")},
        {".WAX", typeIndexOf("WAX")},
        {"X.VUE", typeIndexOf("VUE")},
        {"BM", NoType},
        {"WALLBM", NoType},
        {"WALL.BMP", NoType},
        {"WALL.B", NoType},
        {"WALL.", NoType},
        {"", NoType},
        {"A.3DO.", NoType},
        {"WALL.\xC2M", NoType},
        {"THIRTEEN_.FME", typeIndexOf("FME")},
        {"WALL .BM", typeIndexOf("BM")},
        {"WALL.BM ", NoType},
        {"W.GM\xC4", NoType},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive;
        archive.members.push_back({c.name, 0, 7});
        // memberCount is a field apart from the table, so an archive built by hand has to set it
        // to the number of rows pushed.
        archive.memberCount = 1;
        const ArchiveTallies tallies = tallyMembers(archive);
        for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
            // No position equals -1, so a NoType case expects zero in every type. Checking all
            // types also catches a name counted under the wrong one.
            const bool counted = static_cast<int>(t) == c.type;
            EXPECT_EQ(tallies.typeCounts[t], counted ? 1 : 0) << TypeExtensions[t];
            EXPECT_EQ(tallies.typeSizes[t], counted ? 7 : 0) << TypeExtensions[t];
        }
    }
}

TEST(MemberTallies, SpecialMembersMatchTheWholeNameInAnyCase) {
    Archive archive;
    // The near misses have one character too many in front or behind, or one too few. The longest
    // are 13 bytes, so they are stored uncut and really differ from the special name.
    for (const char* name : {"jedi.lvl", "Text.Msg", "XBRIEFING.LST", "CUTSCENE.LS", "CUTMUSE.TXT ",
                             "BRIEFING.LSTX", "CUTMUSE.TXT"})
        archive.members.push_back({name, 0, 0});
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    const ArchiveTallies tallies = tallyMembers(archive);
    for (std::size_t s = 0; s < SpecialFiles.size(); ++s) {
        const bool present = SpecialFiles[s] == "JEDI.LVL" || SpecialFiles[s] == "TEXT.MSG" ||
                             SpecialFiles[s] == "CUTMUSE.TXT";
        EXPECT_EQ(tallies.specialPresent[s], present) << SpecialFiles[s];
    }
}

TEST(MemberTallies, CountsAndSizesAddUpAndSaturate) {
    // With the limit at 2147483647, Big is 2147483642. Adding C.bm's 4 gives 2147483646, still in
    // range; D.BM's 9 would make 2147483655, so the total must stop at the limit. The count still
    // reaches 3, and WAX keeps its own total.
    constexpr std::int32_t Big = std::numeric_limits<std::int32_t>::max() - 5;
    Archive archive;
    archive.members = {
        {"A.BM", 0, Big}, {"B.WAX", 0, 3}, {"C.bm", 0, 4}, {"D.BM", 0, 9}, {"E.TXT", 0, 100}};
    archive.memberCount = 5;
    const ArchiveTallies tallies = tallyMembers(archive);
    EXPECT_EQ(tallies.typeCounts[typeIndexOf("BM")], 3);
    EXPECT_EQ(tallies.typeSizes[typeIndexOf("BM")], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(tallies.typeCounts[typeIndexOf("WAX")], 1);
    EXPECT_EQ(tallies.typeSizes[typeIndexOf("WAX")], 3);
}

// Sizes of every magnitude add up exactly however many rows a pass takes at once.
TEST(MemberTallies, LargeSizesAddUpExactly) {
    Archive archive;
    std::array<std::int64_t, TypeExtensions.size()> expected{};
    for (std::int32_t i = 0; i < 300; ++i) {
        const std::size_t t = static_cast<std::size_t>(i) % TypeExtensions.size();
        // 65'537 is 0x10001, so each step changes both the low and the high 16 bits of the size.
        // Sizes run from 15,000,000 to 34,595,563, and a carry lost between the halves would show
        // in the sum.
        const std::int32_t size = 15'000'000 + i * 65'537;
        archive.members.push_back(
            {"M" + std::to_string(i) + "." + std::string(TypeExtensions[t]), 0, size});
        expected[t] += size;
    }
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    const ArchiveTallies tallies = tallyMembers(archive);
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t)
        EXPECT_EQ(tallies.typeSizes[t], expected[t]) << TypeExtensions[t];
}

// Sizes of either sign at the ends of their range, thousands of one type, sum exactly as
// the signed values they are (a table built in memory can hold any).
TEST(MemberTallies, SizesAtTheEndsOfTheirRangeSumAsSigned) {
    Archive archive;
    std::int64_t expected = 0;
    for (std::int32_t i = 0; i < 5000; ++i) {
        // Each even row and the odd row after it add up to 1: max - 0, then -(max - 1). After 2499
        // such pairs, row 4998 adds max - 4998 and row 4999 adds the minimum, which leaves -2500.
        // Row by row the running sum never leaves the 32-bit range, so saturation plays no part in
        // the expected value.
        const std::int32_t size = i == 4999    ? std::numeric_limits<std::int32_t>::min()
                                  : i % 2 == 0 ? std::numeric_limits<std::int32_t>::max() - i
                                               : -(std::numeric_limits<std::int32_t>::max() - i);
        archive.members.push_back({"N.BM", 0, size});
        expected += size;
    }
    archive.memberCount = static_cast<std::int32_t>(archive.members.size());
    const ArchiveTallies tallies = tallyMembers(archive);
    EXPECT_EQ(tallies.typeCounts[typeIndexOf("BM")], 5000);
    EXPECT_EQ(tallies.typeSizes[typeIndexOf("BM")], expected);
}

// The tallies of many made-up names, against the rule read plainly: names of every length
// from bytes that are easy to mistake for each other (the two cases, bytes one bit apart
// from "." and the letters, bytes from 128 on) and ends that nearly make a type or a
// special name.
TEST(MemberTallies, ManyNamesTallyAsThePlainRuleSays) {
    // The literal is split after \x0E because a hex escape would otherwise take in the following
    // "b" and "B" as digits. "@", "`", "[" and "{" sit just outside the letter ranges, and \xC2
    // and \xE2 are "B" and "b" with the top bit set.
    constexpr std::string_view Alphabet =
        ".\x0E"
        "bBmMwWaAxX3dDoO@`[{\xC2\xE2lLsStT";
    const std::vector<std::string> ends = {".BM",
                                           ".bm",
                                           ".Wax",
                                           ".3DO",
                                           ".3d\x0F",
                                           "\x0E"
                                           "BM",
                                           ".VUE",
                                           "JEDI.LVL",
                                           "jedi.lvl",
                                           "CUTMUSE.TXT",
                                           "CUTMUSE.TX",
                                           "TEXT.MSG",
                                           "text.msG",
                                           "BRIEFING.LST"};
    // A fixed seed gives the same names on every run, so a failure can be repeated. The draw uses
    // the upper 16 bits because the low bits of such a generator repeat quickly; n must not be
    // zero.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    Archive archive;
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        std::string name;
        const std::size_t length = next(14);
        while (name.size() < length) name += Alphabet[next(Alphabet.size())];
        // About half the names keep at most four of their random characters and get one of the
        // ends. A special name therefore comes out whole only when nothing is left in front of it.
        if (next(2) == 0) name = name.substr(0, next(5)) + ends[next(ends.size())];
        // The plain rule below reads names, not the table, so both must hold the same text. Four
        // characters plus BRIEFING.LST make 16 bytes, of which a row keeps 13.
        name = name.substr(0, MemberName::Capacity);
        names.push_back(name);
        archive.members.push_back({name, 0, static_cast<std::int32_t>(next(1000))});
    }
    archive.memberCount = static_cast<std::int32_t>(names.size());

    ArchiveTallies expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string upper = toUpper(names[i]);
        for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
            const std::string suffix = "." + std::string(TypeExtensions[t]);
            if (upper.size() >= suffix.size() && upper.ends_with(suffix)) {
                expected.typeCounts[t] += 1;
                // Rows are numbered from 1, hence i + 1. Sizes stay below 1000, so even 20000 of
                // them cannot reach the 32-bit limit and a plain sum is enough.
                expected.typeSizes[t] += archive.row(static_cast<std::int32_t>(i + 1)).size;
                // A name counts for at most one type.
                break;
            }
        }
        for (std::size_t s = 0; s < SpecialFiles.size(); ++s)
            if (upper == SpecialFiles[s]) expected.specialPresent[s] = true;
    }
    const ArchiveTallies tallies = tallyMembers(archive);
    EXPECT_EQ(tallies.typeCounts, expected.typeCounts);
    EXPECT_EQ(tallies.typeSizes, expected.typeSizes);
    EXPECT_EQ(tallies.specialPresent, expected.specialPresent);
}

// Tallies made while the directory is read, a piece of rows at a time, are those of the
// whole table: over several pieces, with special members in different pieces.
TEST(MemberTallies, TalliesMadeWhileLoadingEqualThoseOfTheTable) {
    std::vector<GobMemberSource> members;
    for (int i = 0; i < 30000; ++i) {
        const char* extensions[] = {"BM", "wax", "3DO", "TXT", "LEV"};
        members.push_back({"M" + std::to_string(i) + "." + extensions[i % 5],
                           std::string(static_cast<std::size_t>(i % 4), 'x')});
    }
    // Both replaced rows are multiples of 5 and so had the BM extension, which leaves the wax rows
    // at 30000 / 5 = 6000.
    members[10].name = "JEDI.LVL";
    members[26500].name = "text.msg";
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, members);
    ArchiveTallies fused;
    const Result<Archive, DirectoryError> loaded = loadDirectory(path, fused);
    ASSERT_TRUE(loaded);
    const ArchiveTallies whole = tallyMembers(*loaded);
    EXPECT_EQ(fused.typeCounts, whole.typeCounts);
    EXPECT_EQ(fused.typeSizes, whole.typeSizes);
    EXPECT_EQ(fused.specialPresent, whole.specialPresent);
    // Equal tallies could still both be wrong, so two results are also checked against numbers
    // known from how the members were made.
    EXPECT_EQ(whole.typeCounts[typeIndexOf("WAX")], 6000);
    EXPECT_EQ(std::count(whole.specialPresent.begin(), whole.specialPresent.end(), true), 2);
}

}  // namespace
}  // namespace gob
