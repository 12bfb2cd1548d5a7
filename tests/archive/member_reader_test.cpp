#include "archive/member_reader.h"

#include <gtest/gtest.h>

#include "support/temp_archive.h"

namespace gob {
namespace {

constexpr std::size_t Chunk = 16384;
using Members = std::vector<GobMemberSource>;

// An archive with the member of interest between two others, so offsets matter.
struct Fixture {
    test::TempDir dir;
    std::string path;
    Archive archive;

    explicit Fixture(std::vector<GobMemberSource> members) {
        members.insert(members.begin(), GobMemberSource{"BEFORE.TXT", "before\nbefore\n"});
        members.push_back(GobMemberSource{"AFTER.TXT", "after\n"});
        path = test::writeArchive(dir, members);
        Result<Archive, DirectoryError> loaded = loadDirectory(path);
        if (loaded) archive = std::move(*loaded);
    }
};

// Every line up to the end; checks that the end is reported as it should be.
std::vector<std::string> readAll(MemberReader& reader) {
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.nextLine(line)) lines.emplace_back(line);
    EXPECT_EQ(line, EndOfMemberLine);
    EXPECT_FALSE(reader.nextLine(line));
    EXPECT_EQ(line, EndOfMemberLine);
    EXPECT_TRUE(reader.exhausted());
    return lines;
}

std::vector<std::string> linesOf(const std::string& content) {
    Fixture fixture(Members{{"M.TXT", content}});
    MemberReader reader;
    reader.openMember(fixture.path, fixture.archive, "m.txt");
    std::vector<std::string> lines = readAll(reader);
    EXPECT_FALSE(reader.ioError().has_value());
    reader.closeMember();
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MemberReader, SmallMembers) {
    const std::string endLine(EndOfMemberLine);
    struct Case {
        const char* name;
        std::string content;
        Lines expected;
    } cases[] = {
        {"carriage returns stay", "A\r\nB\r\n", {"A\r", "B\r"}},
        {"last line without a line feed", "ABC\nDEF", {"ABC", "DEF"}},
        {"empty lines", "\n\nX\n\n", {"", "", "X", ""}},
        {"a line of 255 and 0 does not end the member",
         "a\n" + endLine + "\nb\n",
         {"a", endLine, "b"}},
        {"empty member", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.content), c.expected);
    }
}

TEST(MemberReader, LineCrossingTheChunkBoundaryAtEveryOffset) {
    // The line NUMSECTORS 5 begins at `start`; its line feed falls on either side of the
    // boundary, on the last byte of the first chunk (16371), and the line begins the second
    // chunk (16384).
    for (std::size_t start = 16370; start <= 16400; ++start) {
        SCOPED_TRACE(start);
        const std::string filler(start - 1, 'x');
        EXPECT_EQ(linesOf(filler + "\nNUMSECTORS 5\ntail\n"),
                  (Lines{filler, "NUMSECTORS 5", "tail"}));
    }
}

TEST(MemberReader, MembersOfWholeChunks) {
    for (std::size_t size : {Chunk, 2 * Chunk}) {
        SCOPED_TRACE(size);
        std::string content;
        Lines expected;
        for (std::size_t i = 0; content.size() < size; ++i) {
            char text[17];
            std::snprintf(text, sizeof text, "LINE %010zu", i);
            expected.emplace_back(text);
            content += expected.back() + "\n";  // 16 bytes a line
        }
        ASSERT_EQ(content.size(), size);
        EXPECT_EQ(linesOf(content), expected);
        // The same without the final line feed: the last line still comes whole.
        content.back() = '!';
        expected.back() += '!';
        EXPECT_EQ(linesOf(content), expected);
    }
}

TEST(MemberReader, LinesLongerThanAChunkComeWhole) {
    std::string longLine(40000, 'L');
    for (std::size_t i = 0; i < longLine.size(); i += 997)
        longLine[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(linesOf("x\n" + longLine + "\nnext\n"), (Lines{"x", longLine, "next"}));
    EXPECT_EQ(linesOf(longLine), (Lines{longLine}));
}

TEST(MemberReader, MissingMemberReadsAsEmpty) {
    Fixture fixture(Members{{"M.TXT", "text\n"}});
    MemberReader reader;
    reader.openMember(fixture.path, fixture.archive, "NONE.O");
    EXPECT_EQ(readAll(reader), Lines{});
    EXPECT_FALSE(reader.ioError().has_value());
}

TEST(MemberReader, OpensByRowAmongRepeatedNames) {
    Fixture fixture(Members{{"TEXT.MSG", "first\n"}, {"TEXT.MSG", "second\n"}});
    MemberReader reader;
    reader.openMember(fixture.path, fixture.archive, "TEXT.MSG");
    EXPECT_EQ(readAll(reader), Lines{"first"});
    reader.openRow(fixture.path, fixture.archive, 3);
    EXPECT_EQ(readAll(reader), Lines{"second"});
    reader.openRow(fixture.path, fixture.archive, 99);
    EXPECT_EQ(readAll(reader), Lines{});
    reader.closeMember();
}

TEST(MemberReader, ReportsAnArchiveThatCannotBeRead) {
    Fixture fixture(Members{{"M.TXT", std::string(3 * Chunk, 'z') + "\n"}});
    MemberReader reader;
    reader.openMember(fixture.dir.file("GONE.GOB"), fixture.archive, "M.TXT");
    EXPECT_EQ(readAll(reader), Lines{});
    ASSERT_TRUE(reader.ioError().has_value());

    // The archive shrank after its directory was read: what is missing is not made up.
    fixture.dir.write("TEST.GOB", std::string(Chunk, 'q'));
    reader.openMember(fixture.path, fixture.archive, "M.TXT");
    EXPECT_EQ(readAll(reader), Lines{});
    EXPECT_TRUE(reader.ioError().has_value());
}

}  // namespace
}  // namespace gob
