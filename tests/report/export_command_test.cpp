// gobreport export: every kind into its file, read back with the libraries of the formats;
// the palette choice; --force; a member that fails beside those that do not; statuses and
// messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "assets/palette.h"
#include "model/tiny_level.h"
#include "report/read_back.h"
#include "report/report_run.h"
#include "support/asset_fixtures.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// One textured and one flat triangle share three vertices, so a single model covers both kinds of
// OBJ face. Triangle 0 (vertices 0 1 2) takes WALL.BM. Triangle 1 runs through the same points the
// other way round (0 2 1) in plain colour 7, which shows whether the written order of a face is
// kept.
const char* const BoxModel =
    "3DO 1.2\n3DONAME box\nOBJECTS 1\nVERTICES 3\nPOLYGONS 2\nPALETTE X.PAL\nTEXTURES 1\n"
    " TEXTURE: WALL.BM\nOBJECT \"box\"\nTEXTURE 0\nVERTICES 3\n 0: 0.0 0.0 0.0\n"
    " 1: 1.0 0.0 0.0\n 2: 0.0 2.0 0.0\nTRIANGLES 2\n 0: 0 1 2 32 TEXTURE\n 1: 0 2 1 7 FLAT\n"
    "TEXTURE VERTICES 3\n 0: 0.0 0.0\n 1: 1.0 0.0\n 2: 0.0 1.0\nTEXTURE TRIANGLES 1\n 0: 0 1 2\n";

// The members depend on their order: `out` is initialised by calling `dir.file`, so `dir` has to
// be declared before it. `level` is not const because PaletteChoice rewrites its text between
// archives. Nothing here creates the `out` folder; that is left to the command.
class ExportCommand : public ::testing::Test {
  protected:
    TempDir dir;
    TinyLevel level;
    std::string out = dir.file("out");

    // BAD.BM cannot be decoded and is part of the set, so an export of the whole archive ends with
    // status 1. Tests that expect status 0 therefore name the members they want. There are 14
    // members here and 3 more for the level, which gives the 17 in the "1 of 17 members not
    // exported" message; adding a member means changing that text too.
    std::vector<GobMemberSource> members(bool withLevel = true) const {
        std::vector<GobMemberSource> m = {
            {"WALL.BM", fixtureBm(64, 64)},
            {"SEE.BM", fixtureBm(4, 8, encoders::BmTransparent)},
            {"ANIM.BM", encoders::encodeMultipleBitmap({{fixturePicture(2, 4), encoders::BmOpaque},
                                                        {fixturePicture(2, 4, 9), encoders::BmOpaque}},
                                                       5)},
            {"BAD.BM", "not a picture at all"},
            {"KEY.FME", fixtureFme()},
            {"TROOP.WAX", fixtureWax()},
            {"LIFT.VOC", fixtureVoc()},
            {"SONG.GMD", fixtureGmd()},
            {"BOX.3DO", BoxModel},
            {"PATH.VUE", "vue 1\ntransform \"ship\" 1 0 0 0 1 0 0 0 1 10.0 20.0 -5.0\n"},
            {"NOTE.TXT", "hello\n"},
            {"TINY.PAL", fixturePalette()},
            {"OTHER.PAL", fixturePalette(9)},
            {"TINY.CMP", encoders::shadeColourMap(fixtureColours())},
        };
        // Leaving the level out takes away what names a palette, while TINY.PAL and OTHER.PAL stay
        // in the archive. PaletteChoice relies on this to show that a palette merely lying there
        // is not picked up.
        if (withLevel) {
            m.push_back({"TINY.LEV", level.lev});
            m.push_back({"TINY.O", level.obj});
            m.push_back({"TINY.INF", level.inf});
        }
        return m;
    }
    // Packs the members as they are at the time of the call, so a change to `level` has to come
    // before it. A test that needs the archive for several runs keeps the returned path.
    std::string archive(bool withLevel = true) const { return writeArchive(dir, members(withLevel)); }
    std::string file(const std::string& name) const { return out + "/" + name; }
};

// The expected colours go through the same `Palette::scaled` as the program's own. Comparisons
// built on this tell which palette was chosen; the scaling itself is pinned by the literal "0 255
// 0" line expected of TINY.PAL.gpl.
std::array<assets::Rgb, 256> scaled(int shift) {
    assets::Palette p;
    p.colours = fixtureColours(shift);
    return p.scaled();
}

// `shift` selects the fixture palette the picture should carry: 0 for TINY.PAL, 9 for OTHER.PAL.
// The size is asserted first because the loop reads 256 entries. A failed ASSERT leaves just this
// function, so the calling test carries on after it.
void expectPalette(const PngBack& png, int shift) {
    const auto colours = scaled(shift);
    ASSERT_EQ(png.plte.n_entries, 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(png.plte.entries[i].red, colours[i].r) << i;
        EXPECT_EQ(png.plte.entries[i].green, colours[i].g) << i;
        EXPECT_EQ(png.plte.entries[i].blue, colours[i].b) << i;
    }
}

TEST_F(ExportCommand, EveryKindGoesToItsFileAndAFailingMemberIsSaid) {
    const ReportRun run = runGobreport({"export", archive(), "-d", out});
    EXPECT_EQ(run.status, 1);
    // The message names the member and then its format. The reason after "BM: " is left open, so
    // its wording can change without touching this test.
    EXPECT_NE(run.err.find("gobreport: BAD.BM: BM: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("gobreport: 1 of 17 members not exported\n"), std::string::npos) << run.err;
    for (const char* name :
         {"WALL.BM.png", "SEE.BM.png", "ANIM.BM.0.png", "ANIM.BM.1.png", "ANIM.BM.gif", "KEY.FME.png",
          "KEY.FME.json", "TROOP.WAX.png", "TROOP.WAX.json", "TROOP.WAX.0.gif", "TROOP.WAX.1.gif",
          "LIFT.VOC.wav", "LIFT.VOC.json", "SONG.GMD.mid", "BOX.3DO.obj", "BOX.3DO.mtl", "PATH.VUE.json",
          "NOTE.TXT", "TINY.PAL.png", "TINY.PAL.gpl", "TINY.CMP.png", "TINY.LEV"}) {
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
        EXPECT_NE(run.out.find(file(name) + "\n"), std::string::npos) << name;
    }
    // A member that fails to decode must not leave a picture behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(file("BAD.BM.png")));
    EXPECT_EQ(readFile(file("NOTE.TXT")), "hello\n");
    // "MThd" is the tag that opens a standard MIDI file, so a player can read the result from its
    // first byte.
    EXPECT_EQ(readFile(file("SONG.GMD.mid")).substr(0, 4), "MThd");
}

TEST_F(ExportCommand, PicturesReadBackWithTheirPixelsPaletteAndTransparency) {
    ASSERT_EQ(runGobreport({"export", archive(), "WALL.BM", "SEE.BM", "KEY.FME", "TINY.PAL", "TINY.CMP", "-d", out}).status, 0);
    const PngBack wall = readPng(file("WALL.BM.png"));
    ASSERT_TRUE(wall.ok);
    EXPECT_EQ(wall.ihdr.width, 64u);
    EXPECT_EQ(wall.ihdr.color_type, SPNG_COLOR_TYPE_INDEXED);
    // The comparison is of palette indices, not colours: an indexed PNG keeps the member's own
    // pixel values, and the colours are checked separately through the palette.
    EXPECT_EQ(wall.pixels, fixturePicture(64, 64).pixels);
    EXPECT_FALSE(wall.hasTrns);
    expectPalette(wall, 0);  // TINY names WALL.BM

    const PngBack see = readPng(file("SEE.BM.png"));  // no level names it: the first level's
    ASSERT_TRUE(see.ok);
    EXPECT_EQ(see.pixels, fixturePicture(4, 8, 1, 5).pixels);
    ASSERT_TRUE(see.hasTrns);
    // One tRNS entry is enough: it gives index 0 alpha 0, and PNG treats palette entries beyond
    // the end of the list as opaque.
    EXPECT_EQ(see.trns.n_type3_entries, 1u);
    EXPECT_EQ(see.trns.type3_alpha[0], 0);
    expectPalette(see, 0);

    const PngBack key = readPng(file("KEY.FME.png"));
    EXPECT_EQ(key.pixels, fixturePicture(3, 4, 7, 3).pixels);
    EXPECT_TRUE(key.hasTrns);
    const auto keyJson = nlohmann::json::parse(readFile(file("KEY.FME.json")));
    EXPECT_EQ(keyJson["insertX"], -1);
    EXPECT_EQ(keyJson["insertY"], -4);
    EXPECT_EQ(keyJson["flip"], false);

    const PngBack swatch = readPng(file("TINY.PAL.png"));
    EXPECT_EQ(swatch.ihdr.width, 256u);
    // The swatch sheet is 256 pixels wide with 16 colours to a row, so a swatch is 16 pixels wide.
    // The pixel at x 35, y 17 lies in column 35 / 16 = 2 and row 17 / 16 = 1, hence index 1 * 16 +
    // 2 = 18.
    EXPECT_EQ(swatch.pixels[17 * 256 + 35], 16 + 2);  // swatch row 1, column 2
    expectPalette(swatch, 0);
    EXPECT_NE(readFile(file("TINY.PAL.gpl")).find("GIMP Palette\nName: TINY.PAL\nColumns: 16\n#\n  0 255   0\tIndex 0\n"),
              std::string::npos);
    const PngBack light = readPng(file("TINY.CMP.png"));
    EXPECT_EQ(light.ihdr.width, 256u);
    EXPECT_EQ(light.ihdr.height, 32u);
    // The sheet has one row for each of 32 light levels and one column for each colour index. In
    // the last row, 31, a colour maps to itself, so pixel 31 * 256 + i must hold i.
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(light.pixels[31 * 256 + i], i);  // full light
}

TEST_F(ExportCommand, AnimationsReadBackWithTheirFramesAndDelays) {
    ASSERT_EQ(runGobreport({"export", archive(), "ANIM.BM", "TROOP.WAX", "-d", out}).status, 0);
    const GifBack anim = readGif(file("ANIM.BM.gif"));
    ASSERT_TRUE(anim.ok);
    EXPECT_EQ(anim.frames, 2);
    // GIF delays are counted in hundredths of a second: 100 / 5 = 20. The delays of 10 further
    // down stand for 10 frames a second in the same way.
    EXPECT_EQ(anim.delays, (std::vector<int>{20, 20}));  // 5 frames a second
    // The second frame was made with another pattern (the 9), so this also proves that the
    // numbered files start at 0 and follow the order of the frames.
    EXPECT_EQ(readPng(file("ANIM.BM.1.png")).pixels, fixturePicture(2, 4, 9).pixels);

    const GifBack walk = readGif(file("TROOP.WAX.0.gif"));
    ASSERT_TRUE(walk.ok);
    EXPECT_EQ(walk.frames, 2);
    EXPECT_EQ(walk.delays, (std::vector<int>{20, 20}));
    // The frames differ in width and have transparent pixels. Without clearing to the background
    // between them, parts of the previous frame would show through the next one.
    EXPECT_EQ(walk.disposals, (std::vector<int>{DISPOSE_BACKGROUND, DISPOSE_BACKGROUND}));
    EXPECT_EQ(walk.transparent.front(), 0);
    // The canvas is the union of the placed frames: the first covers x from -2 to -2 + 4 = 2, the
    // second from -3 to -3 + 5 = 2. From -3 to 2 makes 5 pixels, not the 4 + 5 of frames laid side
    // by side.
    EXPECT_EQ(walk.width, 5);  // frames 4 and 5 wide, inserted at -2 and -3
    const GifBack fire = readGif(file("TROOP.WAX.1.gif"));
    EXPECT_EQ(fire.frames, 3);
    EXPECT_EQ(fire.delays, (std::vector<int>{10, 10, 10}));

    // The sheet: three rows (two views of the first action, one of the second), three columns.
    const auto doc = nlohmann::json::parse(readFile(file("TROOP.WAX.json")));
    const PngBack sheet = readPng(file("TROOP.WAX.png"));
    EXPECT_EQ(doc["sheet"]["rows"], 3);
    EXPECT_EQ(doc["sheet"]["columns"], 3);
    // Cells are of one size with no gap or border between them, so the sheet's size is exactly the
    // number of cells times the cell size. A reader of the JSON can find a cell by multiplication
    // alone.
    EXPECT_EQ(sheet.ihdr.width, 3u * doc["sheet"]["cellWidth"].get<unsigned>());
    EXPECT_EQ(sheet.ihdr.height, 3u * doc["sheet"]["cellHeight"].get<unsigned>());
    EXPECT_EQ(doc["actions"][0]["frameRate"], 5);
    EXPECT_EQ(doc["actions"][0]["views"].size(), 2u);
    EXPECT_EQ(doc["sharedSequences"][0]["views"].size(), 2u);
    EXPECT_EQ(doc["frames"][3]["flip"], true);
}

TEST_F(ExportCommand, SoundsReadBackWithRateSamplesAndLoops) {
    ASSERT_EQ(runGobreport({"export", archive(), "LIFT.VOC", "BOX.3DO", "PATH.VUE", "-d", out}).status, 0);
    const WavBack wav = readWav(file("LIFT.VOC.wav"));
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.info.samplerate, 11025);  // 10 989 Hz is within 2 %
    EXPECT_EQ(wav.info.channels, 1);
    EXPECT_EQ(wav.info.frames, 100);
    EXPECT_EQ(wav.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_U8);
    // The file stores unsigned 8-bit samples with silence at 128, and they are read back as signed
    // 16-bit values. Byte 100 becomes (100 - 128) * 256 = -7168 and byte 200 becomes 72 * 256 =
    // 18432.
    EXPECT_EQ(wav.samples[0], (100 - 128) * 256);
    EXPECT_EQ(wav.samples[30], (200 - 128) * 256);
    ASSERT_TRUE(wav.hasInstrument);
    EXPECT_EQ(wav.instrument.loop_count, 1);
    EXPECT_EQ(wav.instrument.loops[0].start, 30u);
    EXPECT_EQ(wav.instrument.loops[0].end, 70u);
    const auto loops = nlohmann::json::parse(readFile(file("LIFT.VOC.json")));
    // The WAV header carries the nearby standard rate, so the JSON is where the sound's own rate
    // survives: 10989.01 Hz beside 11025.
    EXPECT_NEAR(loops["rate"].get<double>(), 10989.01, 0.01);
    EXPECT_EQ(loops["loops"][0]["endless"], true);

    const std::string obj = readFile(file("BOX.3DO.obj"));
    EXPECT_NE(obj.find("mtllib BOX.3DO.mtl\n"), std::string::npos);
    // Vertex 2 of the box is (0, 2, 0) in the model, and its second coordinate changes sign on the
    // way out.
    EXPECT_NE(obj.find("v 0 -2 0\n"), std::string::npos) << obj;  // Y up
    // OBJ counts vertices from 1, so triangle 0 1 2 is written 1 2 3, with its texture vertex
    // after the slash.
    EXPECT_NE(obj.find("f 1/1 2/2 3/3\n"), std::string::npos) << obj;
    // The flat triangle 0 2 1 becomes 1 3 2 with no texture vertices, under a material named after
    // its colour number.
    EXPECT_NE(obj.find("usemtl colour_7\nf 1 3 2\n"), std::string::npos) << obj;
    const std::string mtl = readFile(file("BOX.3DO.mtl"));
    // WALL.BM is not among the members asked for in this run; the material refers to its picture
    // all the same.
    EXPECT_NE(mtl.find("map_Kd WALL.BM.png\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl colour_7\n"), std::string::npos) << mtl;
    const auto path = nlohmann::json::parse(readFile(file("PATH.VUE.json")));
    EXPECT_EQ(path["paths"][0]["id"], "ship");
    // The height comes from the last number of the VUE line with its sign turned: -5.0 in the file
    // gives y 5.0 here.
    EXPECT_EQ(path["paths"][0]["keyframes"][0]["position"]["y"], 5.0);
}

TEST_F(ExportCommand, PaletteChoice) {
    struct Case {
        std::vector<std::string> extra;
        bool withLevel;
        int status;
        // A third value, -2, marks a run that fails before it draws, so there is no picture to
        // read back.
        int shift;         // of the palette WALL.BM.png is drawn with; -1 the grey ramp
        std::string said;  // on standard error
        std::string levelPalette = "TINY.PAL";  // the level's PALETTE line
    };
    // The cases with a missing `--palette` or `--level` end with status 1, since the user asked
    // for something that is not there. A level whose own PALETTE is missing draws a warning and
    // falls through to the grey ramp with status 0. The "other" case shows that a palette can be
    // named without its extension and in lower case.
    const std::vector<Case> cases = {
        {{}, true, 0, 0, ""},
        {{"--palette", "OTHER.PAL"}, true, 0, 9, ""},
        {{"--palette", "other"}, true, 0, 9, ""},
        {{"--level", "TINY"}, true, 0, 0, ""},
        {{}, false, 0, -1, "gobreport: warning: WALL.BM: no palette at hand, pictures are drawn with a grey ramp (--palette names one)\n"},
        {{"--palette", "NOPE.PAL"}, true, 1, -2, "gobreport: NOPE.PAL is not in the archive\n"},
        {{"--level", "GONE"}, true, 1, -2, "gobreport: no level GONE (the archive has 1 levels)\n"},
        {{}, true, 0, -1,
         "gobreport: warning: TINY: GONE.PAL is not in the archive; its pictures take another palette\n"
         "gobreport: warning: WALL.BM: no palette at hand, pictures are drawn with a grey ramp (--palette names one)\n",
         "GONE.PAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.extra) + (c.withLevel ? "" : " without a level"));
        // Pictures of the previous case would otherwise be refused as already existing, and the
        // status would be 1 for the wrong reason.
        std::filesystem::remove_all(out);
        // Puts the case's palette between "PALETTE " (8 characters) and the end of that line. The
        // length is measured afresh because `level` keeps what the previous case wrote. This must
        // happen before `archive()` packs the text.
        level.lev.replace(level.lev.find("PALETTE ") + 8, level.lev.find('\n', level.lev.find("PALETTE ")) - level.lev.find("PALETTE ") - 8, c.levelPalette);
        std::vector<std::string> args = {"export", archive(c.withLevel), "WALL.BM", "-d", out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ReportRun run = runGobreport(args);
        EXPECT_EQ(run.status, c.status);
        // The whole of standard error is compared, so the cases with an empty text also prove that
        // no warning was given.
        EXPECT_EQ(run.err, c.said);
        if (c.shift == -2) continue;
        const PngBack png = readPng(file("WALL.BM.png"));
        ASSERT_TRUE(png.ok);
        if (c.shift >= 0) {
            expectPalette(png, c.shift);
        } else {
            // In the grey ramp an index is its own brightness, so entry 200 has to be 200 in its
            // channels.
            EXPECT_EQ(png.plte.entries[200].red, 200);
            EXPECT_EQ(png.plte.entries[200].blue, 200);
        }
    }
}

TEST_F(ExportCommand, ExistingFilesAreReplacedOnlyWithForce) {
    const std::string gob = archive();
    ASSERT_EQ(runGobreport({"export", gob, "KEY.FME", "-d", out}).status, 0);
    const ReportRun again = runGobreport({"export", gob, "KEY.FME", "NOTE.TXT", "-d", out});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("gobreport: " + file("KEY.FME.png") + " already exists, left alone (--force replaces it)\n"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(again.out, file("NOTE.TXT") + "\n");  // the others are still written
    const ReportRun forced = runGobreport({"export", gob, "KEY.FME", "-d", out, "--force"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, file("KEY.FME.png") + " (replaced)\n" + file("KEY.FME.json") + " (replaced)\n");
    // Nothing temporary is left beside them.
    EXPECT_EQ(entriesOf(out), (std::set<std::string>{"KEY.FME.png", "KEY.FME.json", "NOTE.TXT"}));
}

// Two members of one name in any letter case would write the same files: the later one is
// left out and said, the earlier one's files stay.
TEST_F(ExportCommand, AMemberOfAnEarlierOnesNameIsLeftOut) {
    // The two pictures differ in size so that the file on disk tells which one was written: width
    // 3 is the first member's. `--force` is given to show that it does not let the second
    // overwrite a file of the same run.
    const std::string gob = writeArchive(dir, {{"KEY.FME", fixtureFme()}, {"key.fme", fixtureFme(5, 5)}}, "TWICE.GOB");
    const ReportRun run = runGobreport({"export", gob, "-d", out, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("gobreport: #2: an earlier member of the same name took the file name key.fme; left out"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readPng(file("KEY.FME.png")).ihdr.width, 3u);
    // Asking for both spellings by name is no conflict and ends with status 0. The run goes to a
    // fresh folder, since files already in `out` would be refused without `--force`.
    EXPECT_EQ(runGobreport({"export", gob, "KEY.FME", "key.fme", "-d", dir.file("again")}).status, 0);
}

// Insertion points are any 32-bit values: frames spread past what a picture can hold are
// refused, not drawn out of bounds.
TEST_F(ExportCommand, FramesSpreadBeyondAnyCanvasAreRefused) {
    encoders::WaxSource wax;
    wax.cells = {{fixturePicture(2, 2), true}};
    // The two insertion points lie 2147483000 + 2147483647 = 4294966647 apart, more than a signed
    // 32-bit number holds. Wrapped to 32 bits that would be -649 and slip under the 65535 limit,
    // so the width has to be worked out in a wider type. Both frames show the same 2 by 2 cell, so
    // the spread alone causes the refusal.
    wax.frames = {{-2147483647, 0, false, 0}, {2147483000, 0, false, 0}};
    wax.sequences = {{0, 1}};
    encoders::ActionSource a;
    a.views[0] = 0;
    wax.actionList = {a};
    wax.actions[0] = 0;
    const std::string gob = writeArchive(dir, {{"WIDE.WAX", encoders::encodeWax(wax)}}, "WIDE.GOB");
    const ReportRun drawn = runGobreport({"export", gob, "-d", out});
    EXPECT_EQ(drawn.status, 1);
    EXPECT_NE(drawn.err.find("WIDE.WAX: WAX: its frames' insertion points spread them over more than 65535 pixels"),
              std::string::npos)
        << drawn.err;
    // The refusal has to come before a file is made.
    EXPECT_FALSE(std::filesystem::exists(file("WIDE.WAX.png")));
}

TEST_F(ExportCommand, StatusesAndMessages) {
    const std::string gob = archive();
    dir.write("plain", "x");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"export", gob, "NOSUCH.BM", "NOTE.TXT", "-d", out}, 1, "gobreport: no member named NOSUCH.BM\n"},
        {{"export", gob, "#99", "-d", out}, 1, "gobreport: no member row 99"},
        {{"export", gob, "-d", dir.file("plain")}, 1, "gobreport: " + dir.file("plain") + " is not a folder\n"},
        {{"export", dir.file("NONE.GOB"), "-d", out}, 1, "gobreport: " + dir.file("NONE.GOB") + ": File not Found!\n"},
        {{"export", gob, "NOTE.TXT", "-d", out, "--with", dir.file("NONE.GOB")}, 1, "gobreport: " + dir.file("NONE.GOB") + ": File not Found!\n"},
        {{"export", gob, "NOTE.TXT"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ReportRun run = runGobreport(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only the start of standard error is compared, which leaves room for hints after the
        // message. The usage error, with no `-d`, is told by its status 2 alone.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
}

}  // namespace
}  // namespace gob::test
