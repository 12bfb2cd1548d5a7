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

// Texts that put line ends on every side of chunk boundaries, lines of several chunks
// included, with and without a final line feed.
std::vector<std::string> boundaryContents() {
    std::string longLine(2 * Chunk + 300, 'L');
    for (std::size_t i = 0; i < longLine.size(); i += 997)
        longLine[i] = static_cast<char>('a' + i % 26);
    return {"",
            "A\r\nB\r\n",
            "\n\nX\n\n",
            "ABC\nDEF",
            std::string(Chunk - 1, 'x') + "\n" + std::string(Chunk, 'y') + "\nz",
            std::string(Chunk, 'x') + "\n\n",
            "x\n" + longLine + "\nnext\n",
            longLine,
            longLine + "\n"};
}

// The lines that the pieces of a member make, checking that no piece is larger than
// `largest` (a chunk when the member comes from a file).
Lines linesFromPieces(MemberReader& reader, std::size_t largest = Chunk) {
    Lines lines;
    std::string line;
    LinePiece piece;
    while (reader.nextPiece(piece)) {
        EXPECT_LE(piece.bytes.size(), largest);
        line += piece.bytes;
        if (!piece.endsLine) continue;
        lines.push_back(line);
        line.clear();
    }
    EXPECT_TRUE(line.empty()) << "a line without its end";
    EXPECT_EQ(piece.bytes, EndOfMemberLine);
    EXPECT_FALSE(reader.nextPiece(piece));
    return lines;
}

TEST(MemberReader, PiecesMakeTheSameLinesFromAFileAnOpenFileAndMemory) {
    for (const std::string& content : boundaryContents()) {
        SCOPED_TRACE(content.size());
        const Lines expected = linesOf(content);
        Fixture fixture(Members{{"M.TXT", content}});
        MemberReader reader;
        reader.openRow(fixture.path, fixture.archive, 2);
        EXPECT_EQ(linesFromPieces(reader), expected);

        Result<ReadOnlyFile> file = ReadOnlyFile::open(fixture.path);
        ASSERT_TRUE(file.ok());
        reader.openRow(*file, fixture.archive, 2);
        EXPECT_EQ(readAll(reader), expected);
        reader.openRow(*file, fixture.archive, 2);
        EXPECT_EQ(linesFromPieces(reader), expected);

        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
        reader.openBytes({bytes, content.size()});
        EXPECT_EQ(readAll(reader), expected);
        reader.openBytes({bytes, content.size()});
        EXPECT_EQ(linesFromPieces(reader, content.size()), expected);
        EXPECT_FALSE(reader.ioError().has_value());
    }
}

TEST(MemberReader, SeekingBackReadsALineAgain) {
    // Each line is read, then read again from the offset taken before it; the second line
    // is long, so going back to it means reading chunks again.
    const std::string longLine(3 * Chunk + 5, 'Q');
    const std::string content = "one\n" + longLine + "\nthree\r\nfour";
    const Lines expected{"one", longLine, "three\r", "four"};
    Fixture fixture(Members{{"M.TXT", content}});
    MemberReader reader;
    reader.openRow(fixture.path, fixture.archive, 2);
    for (const std::string& want : expected) {
        const std::int64_t start = reader.offset();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(want.size());
            std::string_view line;
            ASSERT_TRUE(reader.nextLine(line));
            EXPECT_EQ(line, want);
            if (pass == 0) reader.seek(start);
        }
    }
    std::string_view line;
    EXPECT_FALSE(reader.nextLine(line));
    reader.seek(0);  // an exhausted member reads again from its start
    EXPECT_EQ(readAll(reader), expected);
    EXPECT_FALSE(reader.ioError().has_value());
}

TEST(MemberReader, PiecesStopWhenTheArchiveShrinksInsideALine) {
    Fixture fixture(Members{{"M.TXT", std::string(3 * Chunk, 'z') + "\n"}});
    fixture.dir.write("TEST.GOB", std::string(2 * Chunk, 'q'));
    MemberReader reader;
    reader.openRow(fixture.path, fixture.archive, 2);
    LinePiece piece;
    while (reader.nextPiece(piece)) EXPECT_FALSE(piece.endsLine);
    EXPECT_TRUE(reader.ioError().has_value());
}

}  // namespace
}  // namespace gob
