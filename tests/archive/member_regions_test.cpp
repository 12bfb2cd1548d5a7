#include "archive/member_regions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_archive.h"

namespace gob {
namespace {

// The lines of every region, cut at line feeds as a pass cuts them, and the padding checked:
// each region is followed by RegionPadding readable bytes.
std::vector<std::string> linesOf(MemberRegions& regions) {
    std::vector<std::string> lines;
    std::string_view region;
    while (regions.next(region)) {
        EXPECT_FALSE(region.empty());
        volatile char last = region.data()[region.size() + RegionPadding - 1];
        (void)last;
        std::size_t start = 0;
        while (start < region.size()) {
            std::size_t end = region.find('\n', start);
            if (end == std::string_view::npos) end = region.size();
            lines.emplace_back(region.substr(start, end - start));
            start = end + 1;
        }
    }
    EXPECT_TRUE(region.empty());
    EXPECT_FALSE(regions.next(region));
    return lines;
}

std::vector<std::string> expectedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, std::min(end - start, LongLineLimit)));
        start = end + 1;
    }
    return lines;
}

TEST(MemberRegions, WholeLinesInEveryCase) {
    const std::string longLine(LongLineLimit + RegionReadSize + 7, 'x');
    const std::string readLong(RegionReadSize + 3, 'y');
    const std::vector<std::string> texts = {
        "",
        "\n",
        "A\r\nB\r\n",
        "ABC\nDEF",                                    // the last line has no line feed
        readLong + "\nafter\n",                        // longer than a read
        "a\n" + std::string(LongLineLimit, 'z') + "\nb",  // exactly as long as a whole line may be
        "before\n" + longLine + "\nafter\n",           // cut to LongLineLimit, the rest passed over
        "before\n" + longLine,                         // the same at the member's end
        std::string(RegionReadSize - 1, 'q') + "\n" + std::string(RegionReadSize, 'r') + "\ns\n",
    };
    for (const std::string& text : texts) {
        MemberRegions regions;
        regions.openBytes(text);
        EXPECT_EQ(linesOf(regions), expectedLines(text)) << text.size();
        EXPECT_FALSE(regions.ioError());
    }
}

TEST(MemberRegions, ArchiveMembersAndReadErrors) {
    test::TempDir dir;
    const std::string body = std::string(3 * RegionReadSize, 'm') + "\nlast line\n";
    const std::string path =
        test::writeArchive(dir, {{"FIRST.TXT", "one\ntwo\n"}, {"BIG.TXT", body}, {"END.TXT", "e\n"}});
    Result<Archive, DirectoryError> archive = loadDirectory(path);
    ASSERT_TRUE(archive);

    MemberRegions regions;
    regions.openMember(path, *archive, "first.txt");
    EXPECT_EQ(linesOf(regions), (std::vector<std::string>{"one", "two"}));
    regions.openMember(path, *archive, "MISSING.TXT");
    EXPECT_TRUE(linesOf(regions).empty());
    EXPECT_FALSE(regions.ioError());

    // The file shrinks under the reader: the member reads as ended, with the error, and the
    // line the failed read would have completed is not handed out.
    std::filesystem::resize_file(path, 8 + 8 + 2 * RegionReadSize);
    regions.openMember(path, *archive, "BIG.TXT");
    EXPECT_TRUE(linesOf(regions).empty());
    ASSERT_TRUE(regions.ioError());
    EXPECT_NE(regions.ioError()->find("past the end of the file"), std::string::npos);

    regions.openMember(dir.file("NONE.GOB"), *archive, "FIRST.TXT");
    EXPECT_TRUE(linesOf(regions).empty());
    EXPECT_TRUE(regions.ioError());
}

}  // namespace
}  // namespace gob
