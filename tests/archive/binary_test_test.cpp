/*
 * Checks that a member counts as binary exactly when a zero byte lies within its own bytes. One
 * archive holds all the cases, each between members made of zeros, and every case is read twice
 * with different chunk sizes. A second test separates the two entry points by how they report a
 * failure.
 */
#include "archive/binary_test.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_archive.h"

namespace gob {
namespace {

// Case sizes are built from the reader's own chunk size, so they stay on its boundaries if that
// value changes.
constexpr std::size_t Chunk = static_cast<std::size_t>(ReadChunkSize);

// Repeats A to Z, so index 26 is A again and no byte is ever zero.
std::string textOf(std::size_t size) {
    std::string bytes(size, 'A');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// Works on its own copy; the index must be below the size, as nothing checks it.
std::string withZeroAt(std::string bytes, std::size_t at) {
    bytes[at] = '\0';
    return bytes;
}

struct BinaryCase {
    const char* what;
    std::string bytes;
    bool binary;
};

// Each member stands between neighbours full of zero bytes (and the directory, which holds
// zeros too), so a test that strays outside the member's bytes gets it wrong.
TEST(BinaryTest, ExaminesExactlyTheMembersBytes) {
    std::string high;
    for (int c = 128; c <= 255; ++c) high += static_cast<char>(c);
    // The zeros sit where a chunked reader can slip: index 0, Chunk - 1 as the last byte of the
    // first read, Chunk as the only byte of the second, and Chunk + 3 inside a later full chunk.
    const std::vector<BinaryCase> cases = {
        {"empty", "", false},
        {"one whole chunk of text", textOf(Chunk), false},
        {"one whole chunk, zero last", withZeroAt(textOf(Chunk), Chunk - 1), true},
        {"chunk + 1, zero in the remainder", withZeroAt(textOf(Chunk + 1), Chunk), true},
        {"two chunks + 5 of text", textOf(2 * Chunk + 5), false},
        {"two chunks + 5, zero first", withZeroAt(textOf(2 * Chunk + 5), 0), true},
        {"two chunks + 5, zero in the second chunk", withZeroAt(textOf(2 * Chunk + 5), Chunk + 3),
         true},
        {"control and high bytes", std::string("\x01\x07\t\r\n\x1f\x7f", 7) + high, false},
    };
    // Longer than a chunk, so reading too far by one byte or by a whole chunk meets a zero either
    // way.
    const std::string zeros(Chunk + 3, '\0');
    std::vector<GobMemberSource> members;
    for (const BinaryCase& c : cases) {
        members.push_back({"ZEROS.BM", zeros});
        members.push_back({"CASE.TXT", c.bytes});
    }
    members.push_back({"ZEROS.BM", zeros});

    test::TempDir dir;
    const std::string path = test::writeArchive(dir, members);
    auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Rows count from 1 and each case follows a ZEROS member, so case 0 is row 2 and case 3 is
        // row 8.
        const auto row = static_cast<std::int32_t>(2 * i + 2);
        EXPECT_EQ(isBinaryMember(path, *archive, row), cases[i].binary) << cases[i].what;
        // A small chunk size walks many chunk boundaries over the same bytes.
        EXPECT_EQ(isBinaryMember(path, *archive, row, 7), cases[i].binary) << cases[i].what;
    }
}

TEST(BinaryTest, UnreadableArchiveIsAnErrorAndNotBinary) {
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, {{"A.TXT", std::string("a\0b", 3)}});
    auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    // The directory was loaded from the good archive, so only opening the member's bytes can fail.
    // The member does hold a zero, yet isBinaryMember answers false, while testBinaryMember keeps
    // the error apart.
    const std::string gone = dir.file("GONE.GOB");
    EXPECT_FALSE(testBinaryMember(gone, *archive, 1).ok());
    EXPECT_FALSE(isBinaryMember(gone, *archive, 1));
    // The archive has a single member, so row 2 is past the end and must give an error.
    EXPECT_FALSE(testBinaryMember(path, *archive, 2).ok());
}

}  // namespace
}  // namespace gob
