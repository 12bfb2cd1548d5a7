/*
 * Checks what pictureFacts reports about picture members, from palettes to sprites. The first test
 * builds each member in memory with the encoders, views its bytes through span and reads the
 * resulting Facts by key. The second hands over bytes that cannot be decoded and compares whole
 * error messages. The last walks the demo archive's directory and sends each member down the same
 * path. factsOf serves where success is expected; the other two tests call pictureFacts themselves
 * because they have to look at the error.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "archive/gob_directory.h"
#include "assets/bitmap.h"
#include "encoders/bitmap_encoder.h"
#include "encoders/palette_encoder.h"
#include "encoders/sprite_encoder.h"
#include "report/show_facts.h"
#include "support/temp_archive.h"

namespace gob::report {
namespace {

// The view does not own the bytes, so the string has to outlive it. A temporary passed to factsOf
// is fine, as it lives until the whole call has returned.
std::span<const std::uint8_t> span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The pixels run through the indices 0 to 4, so every fifth one has index 0 and a see-through
// picture holds both see-through and solid pixels.
assets::Picture picture(std::uint32_t w, std::uint32_t h) {
    assets::Picture p;
    p.width = w;
    p.height = h;
    for (std::uint32_t i = 0; i < w * h; ++i) p.pixels.push_back(static_cast<std::uint8_t>(i % 5));
    return p;
}

Facts factsOf(std::string_view name, const std::string& bytes) {
    Result<Facts> facts = pictureFacts(name, span(bytes));
    // EXPECT and not ASSERT, since ASSERT can be used only in functions that return nothing. After
    // a failure the caller gets empty Facts.
    EXPECT_TRUE(facts) << name << ": " << facts.error().message;
    return facts ? *facts : Facts{};
}

TEST(ShowPictures, SaysWhatEachKindHolds) {
    // The braces set all 256 entries to black; with the one red entry below that makes 2 distinct
    // colours.
    std::array<assets::Rgb, 256> colours{};
    colours[1] = {63, 0, 0};
    const Facts pal = factsOf("A.PAL", encoders::encodePalette(colours));
    EXPECT_EQ(pal["kind"], "palette");
    EXPECT_EQ(pal["distinctColours"], 2);

    // The lower-case name checks that the extension is recognised in either case.
    const Facts cmp = factsOf("a.cmp", encoders::shadeColourMap(colours));
    EXPECT_EQ(cmp["fullLight"], "table 31 (256 of 256 indices unchanged)");
    EXPECT_EQ(cmp["headLamp"],
              "128 entries, 0x00 next to the viewer to 0x1F furthest (values 0x00 to 0x1F)");

    const Facts bm =
        factsOf("W.BM", encoders::encodeBitmap(picture(64, 32), assets::BmCompression::Rle0, 0x3E));
    EXPECT_EQ(bm["kind"], "picture");
    EXPECT_EQ(bm["width"], 64);
    EXPECT_EQ(bm["height"], 32);
    EXPECT_EQ(bm["compression"], "RLE0");
    EXPECT_EQ(bm["transparency"], "index 0 see-through (Transparent byte 0x3E)");
    // The logarithm of the height: 2^5 = 32.
    EXPECT_EQ(bm["logSizeY"], 5);

    // The two frames differ in their Transparent byte alone, so the reading of frameList[1] shows
    // that it comes from the frame's own byte.
    const Facts sw = factsOf("S.BM", encoders::encodeMultipleBitmap(
                                         {{picture(4, 8), 0x36}, {picture(4, 8), 0x3E}}, 0, 0));
    EXPECT_EQ(sw["multiple"], true);
    EXPECT_EQ(sw["frames"], 2);
    EXPECT_EQ(sw["animation"], "switch (the frame is chosen by logic)");
    EXPECT_EQ(sw["offsetBase"], 0);
    EXPECT_EQ(sw["offsetBaseReading"], "0: the first offset points just past the offset table");
    EXPECT_EQ(sw["frameList"][1]["transparency"], "index 0 see-through (Transparent byte 0x3E)");

    const Facts fme =
        factsOf("K.FME", encoders::encodeFme({-8, -16, true, 0}, {picture(16, 16), true}));
    EXPECT_EQ(fme["insertX"], -8);
    EXPECT_EQ(fme["insertY"], -16);
    EXPECT_EQ(fme["flip"], true);
    EXPECT_EQ(fme["flippedInsertX"], -8);  // mirrored about the anchor: -(-8 + 16)
    EXPECT_EQ(fme["compression"], "RLE0");

    encoders::WaxSource wax;
    // One compressed and one plain cell give "1 of 2 cells", and the widths 8 and 9 make the
    // second one the largest.
    wax.cells = {{picture(8, 12), true}, {picture(9, 12), false}};
    wax.frames = {{-4, -12, false, 0}, {-4, -12, true, 1}};
    // Sequence 0 plays frames 0 and 1, sequence 1 the mirrored frame 1 alone, hence "1 to 2
    // frames".
    wax.sequences = {{0, 1}, {1}};
    encoders::ActionSource walk{65536, 65536, 6, encoders::emptySlots()};
    // Views 0, 8, 16 and 24 take sequence 1 and the other 28 take sequence 0. These are the 2
    // distinct views, and the two groups expected in viewsSharingFrames.
    for (int v = 0; v < 32; ++v) walk.views[v] = v % 8 == 0 ? 1 : 0;
    wax.actionList = {walk};
    // Slots 0 and 2 point at the same entry of actionList. Both count as actions, and the second
    // is reported as the same as action 0.
    wax.actions[0] = 0;
    wax.actions[2] = 0;
    const Facts w = factsOf("E.WAX", encoders::encodeWax(wax));
    EXPECT_EQ(w["layout"], "2 actions x 32 views x 1 to 2 frames");
    EXPECT_EQ(w["compression"], "RLE0 in 1 of 2 cells");
    EXPECT_EQ(w["largestCell"], "9 x 12");
    const Facts& second = w["actionList"][1];
    EXPECT_EQ(second["action"], 2);
    EXPECT_EQ(second["sameAsAction"], 0);
    EXPECT_EQ(second["frameRate"], 6);
    EXPECT_EQ(second["distinctViews"], 2);
    EXPECT_EQ(second["viewsSharingFrames"], Facts({"0 8 16 24", "1-7 9-15 17-23 25-31"}));
    EXPECT_EQ(w["frameList"][0]["flip"], true);  // view 0 reaches the mirrored frame first
}

TEST(ShowPictures, SaysWhyAMemberDoesNotDecode) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // 8000 bytes fit neither form of a light table: 32 tables of 256 bytes are 8192, and 128 more
    // for the head-lamp table make 8320. The word "nothing" is 7 bytes long, which is the size its
    // messages name.
    const std::vector<Case> cases = {
        {"SHORT.PAL", std::string(10, '\0'), "PAL: 10 bytes, a palette needs 768"},
        {"X.CMP", std::string(8000, '\0'),
         "CMP: 8000 bytes, light tables take 8320 (or 8192 without the head-lamp table)"},
        {"X.BM", "nothing", "BM: 7 bytes, shorter than the 32-byte header"},
        {"X.FME", "nothing", "FME: 7 bytes, shorter than the 32-byte header"},
        {"X.WAX", "nothing", "WAX: 7 bytes, shorter than the 160-byte header"},
        {"X.TXT", "text", "not a picture member (PAL, CMP, BM, FME or WAX)"},
    };
    for (const Case& c : cases) {
        Result<Facts> facts = pictureFacts(c.name, span(c.bytes));
        // Asserted first, because error() may be read only from a result that failed.
        ASSERT_FALSE(facts) << c.name;
        EXPECT_EQ(facts.error().message, c.message);
    }
}

// The demo's pictures decode as made, with nothing to note, and hold what the demo promises:
// a light table for each campaign level, an animated multiple BM and a switch.
TEST(ShowPictures, DemoPicturesDecodeCleanly) {
    // The views below point into this string, so it has to live until the end of the test.
    const std::string archive = test::readFile(GOB_DEMO_ARCHIVE);
    const std::span<const std::uint8_t> bytes = span(archive);
    Result<Archive, DirectoryError> directory = parseDirectory(bytes);
    ASSERT_TRUE(directory);
    std::map<std::string, Facts> pictures;
    for (std::int32_t row = 1; row <= directory->memberCount; ++row) {
        const MemberEntry member = directory->row(row);
        const std::string name(member.name.view());
        Result<Facts> facts = pictureFacts(name, bytes.subspan(member.offset, member.size));
        if (!facts) {
            // A member of another kind is told by this exact message. Any other error means a
            // picture that failed to decode, and it fails the test.
            EXPECT_EQ(facts.error().message, "not a picture member (PAL, CMP, BM, FME or WAX)")
                << name;
            continue;
        }
        // Compared with an empty array: a missing key would read as null and fail as well.
        EXPECT_EQ((*facts)["warnings"], Facts::array()) << name;
        pictures[name] = *facts;
    }
    // An exact count, to be changed along with the demo's pictures. It stands before the lookups
    // below because operator[] on the map adds an entry for a name it does not find.
    EXPECT_EQ(pictures.size(), 22u);
    for (const char* cmp : {"OUTPOST.CMP", "REFINERY.CMP", "CITADEL.CMP"})
        EXPECT_TRUE(pictures.count(cmp)) << cmp;
    EXPECT_EQ(pictures["LIGHTS.BM"]["frameRate"], 4);
    EXPECT_EQ(pictures["SWITCH.BM"]["animation"], "switch (the frame is chosen by logic)");
    EXPECT_EQ(pictures["FLOORGRT.BM"]["transparency"],
              "index 0 see-through (Transparent byte 0x3E)");
    EXPECT_EQ(pictures["OFFICER.WAX"]["layout"], "6 actions x 32 views x 1 to 4 frames");
    EXPECT_GT(pictures["OFFICER.WAX"]["mirroredFrames"], 0);
}

}  // namespace
}  // namespace gob::report
