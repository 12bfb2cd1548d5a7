// gobreport sheet: the grid and its pages, the picture read back, statuses and messages.
#include <gtest/gtest.h>

#include "report/read_back.h"
#include "report/report_run.h"
#include "report/sheet_layout.h"
#include "support/asset_fixtures.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// The columns follow the number of pictures up to 8, and an empty sheet still has one page and one
// column. At 32766 high a page holds 1632 pictures, 204 rows of 8, so picture 1633 opens a second
// page. At 600 high, 5 pages for 100 pictures mean 24 to a page, or 3 rows.
TEST(SheetLayout, PagesStayUnderTheLimitAndHoldEveryPicture) {
    struct Case {
        std::size_t pictures;
        int maxHeight;
        std::size_t pages;
        int columns;
    };
    for (const Case& c : std::vector<Case>{{0, 32766, 1, 1}, {3, 32766, 1, 3}, {9, 32766, 1, 8},
                                           {1632, 32766, 1, 8}, {1633, 32766, 2, 8}, {100, 600, 5, 8}}) {
        SCOPED_TRACE(c.pictures);
        const report::SheetLayout l = report::sheetLayout(c.pictures, c.maxHeight);
        EXPECT_EQ(l.pages, c.pages);
        EXPECT_EQ(l.columns, c.columns);
        for (std::size_t p = 0; p < l.pages; ++p) EXPECT_LE(l.pageHeight(p), c.maxHeight);
        // Room for all pictures on the pages together; without this check a layout could meet the
        // height limit by leaving pictures out.
        EXPECT_GE(l.pages * l.perPage(), c.pictures);
    }
}

TEST(SheetCommand, DrawsEveryPictureOfTheKindAndSaysWhatFails) {
    TempDir dir;
    // Three BM members, one of which does not decode, and one member for each other kind, so that
    // --kind frames, sprites or palettes finds exactly one picture.
    const std::string gob = writeArchive(
        dir, {{"A.BM", fixtureBm(64, 64)}, {"B.BM", fixtureBm(8, 300)}, {"C.BM", "broken"},
              {"K.FME", fixtureFme()}, {"T.WAX", fixtureWax()}, {"P.PAL", fixturePalette()}});
    struct Case {
        std::vector<std::string> extra;
        int status;
        std::string out;
        std::string err;
    };
    const std::string png = dir.file("sheet.png");
    // The broken C.BM is still counted and keeps its place in the grid: 3 pictures are 432 wide
    // and 1 is 152, so each further one adds 140. The status is then 1, although the sheet is
    // written.
    const std::vector<Case> cases = {
        {{}, 1, png + ": 3 pictures, 432 x 212 pixels\n",
         "gobreport: warning: A.BM: no palette at hand, pictures are drawn with a grey ramp (--palette names one)\n"
         "gobreport: C.BM: BM: "},
        {{"--kind", "frames", "--palette", "P.PAL"}, 0, png + ": 1 picture, 152 x 212 pixels\n", ""},
        {{"--kind", "sprites", "--palette", "P.PAL"}, 0, png + ": 1 picture, 152 x 212 pixels\n", ""},
        {{"--kind", "palettes"}, 0, png + ": 1 picture, 152 x 212 pixels\n", ""},
        {{"--palette", "NONE.PAL"}, 1, "", "gobreport: NONE.PAL is not in the archive\n"},
        {{"--kind", "sounds"}, 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra));
        std::vector<std::string> args = {"sheet", gob, "-o", png};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ReportRun run = runGobreport(args);
        EXPECT_EQ(run.status, c.status);
        // For a usage error, status 2, standard output is left uncompared.
        if (c.status != 2) {
            EXPECT_EQ(run.out, c.out);
        }
        // The expected text is a beginning: the C.BM message is given as far as "BM: ", and an
        // empty text matches anything.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        if (!c.out.empty()) {
            // The cases share one path, so a sheet written later has to replace the one already
            // there.
            const PngBack back = readPng(png);
            EXPECT_TRUE(back.ok);
        }
    }
    const ReportRun wrongName = runGobreport({"sheet", gob, "-o", dir.file("sheet.svg")});
    EXPECT_EQ(wrongName.status, 2);
}

}  // namespace
}  // namespace gob::test
