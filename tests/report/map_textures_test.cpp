// map --textures: a floor's texels land where 8 texels a unit and the FLOOR TEXTURE offsets
// put them, in the colours the light table gives the sector's light; the command says what it
// could not texture.
#include <gtest/gtest.h>

#include "archive/gob_directory.h"
#include "encoders/palette_encoder.h"
#include "model/tiny_level.h"
#include "report/map_textures.h"
#include "report/read_back.h"
#include "report/report_run.h"
#include "support/asset_fixtures.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// A temporary directory holding an archive with the level, its objects, its INF, two bitmaps and a
// palette. Passing false leaves out TINY.CMP. The level stays a member so that a test can parse or
// edit its text after the archive is written.
struct TexturedLevel {
    TempDir dir;
    TinyLevel level;
    std::string path;
    explicit TexturedLevel(bool withCmp = true) {
        std::vector<GobMemberSource> m = {{"TINY.LEV", level.lev},     {"TINY.O", level.obj},
                                          {"TINY.INF", level.inf},     {"WALL.BM", fixtureBm(64, 64)},
                                          {"FLOOR.BM", fixtureBm(64, 64)}, {"TINY.PAL", fixturePalette()}};
        if (withCmp) m.push_back({"TINY.CMP", encoders::shadeColourMap(fixtureColours())});
        path = writeArchive(dir, m);
    }
};

TEST(MapTextures, TexelsLandAtEightAUnitMovedByTheOffsetsAndLit) {
    TexturedLevel fixture;
    const Result<Archive, DirectoryError> archive = loadDirectory(fixture.path);
    ASSERT_TRUE(archive);
    AssetSource source;
    ASSERT_TRUE(source.add(fixture.path, *archive));
    const LevelModel model = fixture.level.read();
    std::vector<std::string> notes;
    const report::TexturedFloors floors = report::TexturedFloors::read(model, source, notes);
    // The streamed notes.front() runs only when the check fails, which is when notes has a first
    // element.
    EXPECT_TRUE(notes.empty()) << notes.front();
    ASSERT_TRUE(floors.shaded());

    const auto palette = [] {
        assets::Palette p;
        p.colours = fixtureColours();
        return p.scaled();
    }();
    const std::string cmpBytes = encoders::shadeColourMap(fixtureColours());
    const Result<assets::ColourMap> cmp = assets::decodeColourMap(
        std::vector<std::uint8_t>(cmpBytes.begin(), cmpBytes.end()));
    const assets::Picture texture = fixturePicture(64, 64);

    report::MapLayout layout;
    layout.scale = 8;  // one texel a pixel
    report::MapSector sector;
    sector.floorTexture = 1;  // FLOOR.BM
    sector.floorOffsetX = 0.5;
    sector.floorOffsetZ = 1.25;
    sector.light = 12;
    // With 80 pixels a side and a bitmap of 64 texels, the pattern has to repeat inside the page,
    // so wrapping is tested along with the offsets.
    report::Surface page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 80));
    cairo_t* cr = cairo_create(page.get());
    cairo_rectangle(cr, 0, 0, 80, 80);
    ASSERT_TRUE(floors.fill(cr, sector, layout));
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(page.get());
    const unsigned char* data = cairo_image_surface_get_data(page.get());
    const int stride = cairo_image_surface_get_stride(page.get());
    // The points cover both sides of the wrap. Pixel (63, 5) gives tx = 67 % 64 = 3 and ty = 59,
    // and (79, 79) gives tx = 19 and ty = 5.
    for (const auto& [px, py] : {std::pair{0, 0}, {3, 70}, {63, 5}, {79, 79}, {12, 34}}) {
        const int tx = (px + 4) % 64;        // offset 0.5 units east: 4 texels
        // In C++ the remainder of a negative number is negative, so 64 is added before the second
        // remainder: py = 0 gives -10, then 54.
        const int ty = ((py - 10) % 64 + 64) % 64;  // 1.25 units north: 10 rows
        const std::uint8_t index = cmp->shade(12, texture.pixels[static_cast<std::size_t>(ty * 64 + tx)]);
        // An RGB24 pixel is a 32-bit word in the machine's own byte order, so it is read whole and
        // split by shifts. The stride is in bytes and may exceed 80 * 4.
        const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + py * stride + px * 4);
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
        EXPECT_EQ((pixel >> 16) & 0xFF, palette[index].r);
        EXPECT_EQ((pixel >> 8) & 0xFF, palette[index].g);
        EXPECT_EQ(pixel & 0xFF, palette[index].b);
    }
    sector.pit = true;  // a pit shows no floor
    cairo_t* again = cairo_create(page.get());
    // Only the pit flag differs from the sector that was filled above, so the refusal comes from
    // that flag.
    EXPECT_FALSE(floors.fill(again, sector, layout));
    cairo_destroy(again);
}

TEST(MapTextures, CommandSaysWhatItCouldNotTexture) {
    TexturedLevel lit;
    const ReportRun ok = runGobreport({"map", lit.path, "TINY", "--textures", "-o", lit.dir.file("tiny.png")});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
    EXPECT_TRUE(readPng(lit.dir.file("tiny.png")).ok);

    TexturedLevel unlit(false);
    // The old text is 17 characters long, one more than its replacement. If the level text lost
    // this entry, find would give npos and replace would throw.
    unlit.level.lev.replace(unlit.level.lev.find("TEXTURE: FLOOR.BM"), 17, "TEXTURE: GONE.BM");
    // This second archive holds just the level and its objects, so the palette, colour map and
    // bitmaps are all absent.
    const std::string path = writeArchive(unlit.dir, {{"TINY.LEV", unlit.level.lev}, {"TINY.O", unlit.level.obj}}, "GONE.GOB");
    const ReportRun gone = runGobreport({"map", path, "TINY", "--textures", "-o", unlit.dir.file("gone.png")});
    // What cannot be textured costs a warning, not the map: the status stays 0.
    EXPECT_EQ(gone.status, 0);
    EXPECT_EQ(gone.err,
              "gobreport: warning: TINY: TINY.PAL is not in the archive: textures drawn with a grey ramp\n"
              "gobreport: warning: TINY: texture GONE.BM is not at hand: its floors keep their colour\n");
}

}  // namespace
}  // namespace gob::test
