/*
 * Checks the reading of an archive directory against images assembled byte by byte, so that a
 * single field can be made wrong at will. The small builders at the top stack up: numbers form
 * entries, entries form an archive, and a span over the result goes to parseDirectory. Malformed
 * images are also written to disk and loaded in two further ways, which must give the same detail
 * text. The remaining tests cover accepted archives: where names end, how findMember compares
 * them, and how many members fit.
 */
#include "archive/gob_directory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "archive/tallies.h"
#include "support/temp_archive.h"

namespace gob {
namespace {

// Writes the low byte first, the cast keeping only the lowest 8 bits of each shifted value: 12
// becomes 0C 00 00 00.
std::string u32(std::uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
    return out;
}

std::string entry(std::uint32_t offset, std::uint32_t size, std::string name) {
    // Pads a short name with zeros and cuts a long one, so an entry is always 4 + 4 + 13 = 21
    // bytes. A name of 13 characters gets no closing zero.
    name.resize(13, '\0');
    return u32(offset) + u32(size) + name;
}

// "GOB\n", the directory offset, 4 data bytes "DATA", then the directory at offset 12.
std::string archiveWith(std::uint32_t count, const std::string& entries) {
    // The count is written as given and not compared with the entries, which lets a test claim
    // more members than follow.
    return "GOB\n" + u32(12) + "DATA" + u32(count) + entries;
}

// The span only points into the string, so the string must outlive its use.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// `count` good entries but entry `bad` (0-based), replaced by `badEntry`.
std::string manyWithBad(std::uint32_t count, std::uint32_t bad, const std::string& badEntry) {
    // The position counts from 0 but the error texts count from 1: a bad entry at 29000 is
    // reported as member 29001.
    std::string entries;
    for (std::uint32_t i = 0; i < count; ++i) entries += i == bad ? badEntry : entry(8, 4, "A.TXT");
    return archiveWith(count, entries);
}

struct Malformed {
    const char* name;
    std::string bytes;
    const char* detailHolds;  // a word of the detail, so the right check refused it
};

TEST(GobDirectory, RefusesEveryMalformedArchive) {
    const std::string one = entry(8, 4, "A.TXT");
    // The counts and sizes sit right at their limits. 0x0C30C30D entries of 21 bytes come to 2^32
    // + 17, which 32-bit arithmetic would shrink to 17, less than the 21 bytes present. With one
    // entry the file is 12 + 4 + 21 = 37 bytes, so offset 8 plus size 30 ends at 38, one too far.
    // With two entries it is 58 bytes, and 20 + 40 ends at 60.
    const std::vector<Malformed> cases = {
        {"shorter than the header", "GOB\n" + std::string("\x0C\0", 2), "shorter"},
        {"empty file", "", "shorter"},
        {"lower-case magic", "gob\n" + u32(12) + "DATA" + u32(1) + one, "header"},
        {"carriage return for the line feed", "GOB\r" + u32(12) + "DATA" + u32(1) + one, "header"},
        {"directory exactly at the end", "GOB\n" + u32(12) + "DATA", "end"},
        {"directory past the end", "GOB\n" + u32(500) + "DATA" + u32(1) + one, "end"},
        {"count cut short", "GOB\n" + u32(12) + "DATA" + std::string("\x01\0", 2), "cut short"},
        {"no members", archiveWith(0, ""), "no members"},
        {"fewer entries than the count", archiveWith(3, one + one), "lists 3"},
        {"count 2^31", archiveWith(0x80000000u, one), "2^31"},
        {"count that overflows when multiplied", archiveWith(0x0C30C30Du, one), "lists"},
        {"count just below 2^31", archiveWith(0x7FFFFFFFu, one), "lists"},
        {"directory offset 2^31", "GOB\n" + u32(0x80000000u) + "DATA" + u32(1) + one, "2^31"},
        {"member offset 2^31", archiveWith(1, entry(0x80000000u, 0, "A")), "\"A\": offset"},
        {"member size 2^31", archiveWith(1, entry(8, 0x80000000u, "A")), "\"A\": size"},
        {"member past the end", archiveWith(2, one + entry(20, 40, "B.TXT")), "member 2"},
        {"member one byte past the end", archiveWith(1, entry(8, 30, "A")), "past the end"},
        {"member past the end in a later piece",
         manyWithBad(30000, 29000, entry(8, 0x7FFFFFF0u, "LATE.BM")), "member 29001 \"LATE.BM\""},
        {"size 2^31 late, after a block of good rows",
         manyWithBad(5000, 4100, entry(8, 0x80000000u, "B.WAX")), "member 4101 \"B.WAX\": size"},
    };
    test::TempDir dir;
    for (const Malformed& c : cases) {
        // Names the case in every failure below, since the assertions themselves do not.
        SCOPED_TRACE(c.name);
        Result<Archive, DirectoryError> parsed = parseDirectory(bytesOf(c.bytes));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().kind, DirectoryError::Kind::NotValid);
        EXPECT_NE(parsed.error().detail.find(c.detailHolds), std::string::npos)
            << parsed.error().detail;

        // The same bytes now come from a file, and the whole detail text must match, not just the
        // word looked for above.
        const std::string path = dir.write("BAD.GOB", c.bytes);
        Result<Archive, DirectoryError> loaded = loadDirectory(path);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().detail, parsed.error().detail);
        // The tallying load checks the entries in its own pass, to the same verdict.
        ArchiveTallies tallies;
        Result<Archive, DirectoryError> tallied = loadDirectory(path, tallies);
        ASSERT_FALSE(tallied.ok());
        EXPECT_EQ(tallied.error().detail, parsed.error().detail);
    }
}

TEST(GobDirectory, MemberEndingExactlyAtTheFileEndIsAccepted) {
    // Data after the directory: the member's last byte is the file's last byte.
    const std::string bytes = "GOB\n" + u32(8) + u32(1) + entry(33, 3, "END") + "xyz";
    // The entry ends at 8 + 4 + 21 = 33, where the data starts, and 33 + 3 = 36 is the file size.
    // A check that demanded an end below the size would wrongly refuse it.
    Result<Archive, DirectoryError> parsed = parseDirectory(bytesOf(bytes));
    ASSERT_TRUE(parsed.ok()) << parsed.error().detail;
    EXPECT_EQ(parsed->row(1).offset, 33);
    EXPECT_EQ(parsed->row(1).size, 3);
}

TEST(GobDirectory, MissingFileCannotBeOpened) {
    test::TempDir dir;
    Result<Archive, DirectoryError> loaded = loadDirectory(dir.file("NONE.GOB"));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, DirectoryError::Kind::CannotOpen);
}

TEST(GobDirectory, NamesKeepTheirBytesUpToTheFirstZero) {
    std::string leftovers = "abc.txt";
    // Added on its own, because a literal with a zero in front would be taken as empty when
    // appended. The 7 letters, the zero and the 5 leftover bytes fill the field of 13 exactly.
    leftovers += '\0';
    leftovers += "JUNK!";
    const std::string bytes = "GOB\n" + u32(8) + u32(3) + entry(0, 0, "THIRTEEN_CHRS") +
                              entry(0, 0, leftovers) + entry(0, 0, "\xE9t\xE9.msg");
    Result<Archive, DirectoryError> parsed = parseDirectory(bytesOf(bytes));
    ASSERT_TRUE(parsed.ok()) << parsed.error().detail;
    EXPECT_EQ(parsed->archiveSize, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(parsed->memberCount, 3);
    EXPECT_EQ(parsed->row(1).name, "THIRTEEN_CHRS");
    EXPECT_EQ(parsed->row(2).name, "abc.txt");
    EXPECT_EQ(parsed->row(3).name, "\xE9t\xE9.msg");
    EXPECT_EQ(findMember(*parsed, "ABC.TXT"), 2);
    EXPECT_EQ(findMember(*parsed, "Abc.Txt"), 2);
    EXPECT_EQ(findMember(*parsed, "\xE9T\xE9.MSG"), 3);  // only a to z change case
    // 0xC9 and 0xE9 lie 0x20 apart just as "A" and "a" do, so folding by that bit alone would
    // match them. The answer 0 means not found, which is free because rows start at 1.
    EXPECT_EQ(findMember(*parsed, "\xC9T\xC9.MSG"), 0);
}

// The name field is searched for its zero a word at a time: every length, with bytes that
// look like zeros to a careless test (0x80, 0x01, 0xFF) before and after the real one.
TEST(GobDirectory, NameEndsAtItsFirstZeroWhereverItLies) {
    const std::string pattern = "\x80\x01\xFFz\x80\x01\xFFz\x80\x01\xFFz\x80";
    std::string entries;
    // Fourteen lengths, from an empty name to a full field that holds no zero at all.
    for (std::size_t length = 0; length <= 13; ++length) {
        std::string field = pattern.substr(0, length);
        // Fills up to 13 bytes again: for length 4 that is 4 pattern bytes, the zero, then 8 more.
        // Length 12 leaves nothing after the zero.
        if (length < 13) field += '\0' + pattern.substr(0, 12 - length);
        entries += entry(0, 0, field);
    }
    const std::string bytes = "GOB\n" + u32(8) + u32(14) + entries;
    Result<Archive, DirectoryError> parsed = parseDirectory(bytesOf(bytes));
    ASSERT_TRUE(parsed.ok()) << parsed.error().detail;
    // Row 1 holds the name of length 0, so the expected length is the row less one.
    for (std::int32_t row = 1; row <= 14; ++row)
        EXPECT_EQ(parsed->row(row).name, pattern.substr(0, static_cast<std::size_t>(row - 1)))
            << "row " << row;
}

TEST(GobDirectory, LoadsWhatTheWriterBuildsAndFindsTheFirstOfRepeatedNames) {
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, {{"TEXT.MSG", "first"},
                                                      {"a.lev", "geometry"},
                                                      {"text.msg", "second"},
                                                      {"LONGER_THAN_13.TXT", "x"}});
    Result<Archive, DirectoryError> loaded = loadDirectory(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
    EXPECT_EQ(loaded->memberCount, 4);
    // The writer puts the data straight after the 8 header bytes, so the second member starts
    // behind the 5 bytes of "first".
    EXPECT_EQ(loaded->row(2).offset, 8 + 5);
    EXPECT_EQ(loaded->row(2).size, 8);
    // The name is cut to the 13 bytes of its field without an error.
    EXPECT_EQ(loaded->row(4).name, "LONGER_THAN_1");
    // Rows 1 and 3 differ only in case, so both spellings must find row 1, even the one that
    // matches row 3 exactly.
    EXPECT_EQ(findMember(*loaded, "TEXT.MSG"), 1);
    EXPECT_EQ(findMember(*loaded, "text.msg"), 1);
    EXPECT_EQ(findMember(*loaded, "A.LEV"), 2);
    EXPECT_EQ(findMember(*loaded, "A.LEV "), 0);  // no trimming
    EXPECT_EQ(findMember(*loaded, "B.LEV"), 0);
}

TEST(GobDirectory, HoldsMoreMembersThanASixteenBitCount) {
    // 40000 is above 32767, so a signed 16-bit count would turn negative. Empty members keep the
    // image down to little more than its directory.
    std::vector<GobMemberSource> members(40000, GobMemberSource{"E.BM", ""});
    // The one different name stands last, so finding it takes a search through to row 40000.
    members.back().name = "LAST.BM";
    const std::string bytes = buildGob(members);
    Result<Archive, DirectoryError> parsed = parseDirectory(bytesOf(bytes));
    ASSERT_TRUE(parsed.ok()) << parsed.error().detail;
    EXPECT_EQ(parsed->memberCount, 40000);
    EXPECT_EQ(findMember(*parsed, "last.bm"), 40000);
}

}  // namespace
}  // namespace gob
