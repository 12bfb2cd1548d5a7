/*
 * Runs the map command on small archives in temporary folders and checks what comes out: an SVG by
 * counting its paths and names, a PNG by probing pixels, a refusal by its message and an unchanged
 * folder. To find a point of the level in a picture, the tests read the same level text again, lay
 * out its scene at the same size and turn level coordinates into pixels through that layout. The
 * last test leaves the command out and calls the steps itself, from scene to layout, thinning,
 * labels and picture, then compares the written PNG with a single drawing of the whole.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "model/level_reader.h"
#include "report/map_fixture.h"
#include "report/map_labels.h"
#include "report/map_layout.h"
#include "report/map_output.h"
#include "report/map_scene.h"
#include "report/map_style.h"
#include "report/map_thinning.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::report {
namespace {

namespace fs = std::filesystem;
using test::runGobreport;

// Two rooms side by side, open to each other along x = 40; the hall's floor is the lower.
std::vector<test::SectorText> rooms() {
    test::SectorText hall = test::square("hall", 0, 0, 40, 0);
    // A more negative height is higher up, so the ledge at -16 lies above the hall at 0.
    test::SectorText ledge = test::square("ledge", 40, 0, 40, -16);
    // The opening is the hall's wall 1 and the ledge's wall 3. Each must name the other's sector
    // and wall, or the two sides no longer match.
    hall.walls[1] = "LEFT: 1 RIGHT: 2 ADJOIN: 1 MIRROR: 3";
    ledge.walls[3] = "LEFT: 3 RIGHT: 0 ADJOIN: 0 MIRROR: 1";
    return {hall, ledge};
}

// The tests count on this mix of two enemies, one player and one item, and probe pixels at (30,
// 30) and (70, 35). Moving or adding an object means changing them too.
const std::vector<test::ObjectText> Objects = {
    {30, 30, 1, "STORM1"}, {60, 10, 1, "TROOP"}, {5, 5, 1, "PLAYER"}, {70, 35, 1, "MEDKIT"}};

struct MapArchive {
    test::TempDir dir;
    std::string path;
    MapArchive() {
        // A square has vertices 0 to 3, so a wall that runs to vertex 7 cannot be placed.
        test::SectorText broken = test::square("broken", 0, 0, 10);
        broken.walls[0] = "LEFT: 0 RIGHT: 7 ADJOIN: -1";
        // ROOMS is listed first, which is why a test can also ask for it as level 1. Its title,
        // Test Hall, is what the SVG's title must hold. EMPTY has no sectors at all.
        path = test::writeArchive(
            dir, {{"JEDI.LVL", "LEVELS 3\nTest Hall, ROOMS\nBroken, BROKEN\nNothing, EMPTY\n"},
                  {"ROOMS.LEV", test::levText(rooms())},
                  {"ROOMS.O", test::objText(Objects)},
                  {"ROOMS.INF", test::infText({})},
                  {"BROKEN.LEV", test::levText({broken})},
                  {"EMPTY.LEV", test::levText({})}});
    }
    std::string out(const std::string& name) const { return dir.file(name); }
};

// The number of segments ("L" commands: walls are stroked as chains) in the paths stroked in
// `colour`, and the number of paths filled in it.
struct SvgCounts {
    int strokedSegments = 0;
    int filledPaths = 0;
};

// The colour is compared as text, so it must be spelled just as the SVG spells it: whole percents
// without spaces, 0.25 becoming 25%.
std::string percentColour(Rgb c) {
    auto p = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; };
    return "rgb(" + p(c.r) + "," + p(c.g) + "," + p(c.b) + ")";
}

SvgCounts countSvg(const pugi::xml_document& doc, Rgb colour) {
    SvgCounts counts;
    // The colon right after the word keeps stroke-width and fill-rule from matching.
    const std::string stroke = "stroke:" + percentColour(colour) + ";";
    const std::string fill = "fill:" + percentColour(colour) + ";";
    // local-name() finds the element with or without a namespace prefix.
    for (const pugi::xpath_node& node : doc.select_nodes("//*[local-name()='path']")) {
        const std::string style = node.node().attribute("style").value();
        const std::string d = node.node().attribute("d").value();
        if (style.find(stroke) != std::string::npos) {
            // Counting segments and not paths makes the result the same whether three walls are
            // one chain or three separate lines.
            for (const char c : d) counts.strokedSegments += c == 'L' ? 1 : 0;
        }
        if (style.find(fill) != std::string::npos) ++counts.filledPaths;
    }
    return counts;
}

TEST(MapCommand, TheSvgHoldsEachWallOnceTheMarkersAndTheTitle) {
    MapArchive a;
    const std::string svg = a.out("rooms.svg");
    const auto run = runGobreport({"map", a.path, "rooms", "--objects", "--labels", "-o", svg});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(svg.c_str())) << "not XML";
    EXPECT_STREQ(doc.select_node("/*[local-name()='svg']/*[local-name()='title']").node().child_value(),
                 "Test Hall");
    // Each count holds the legend's sample too.
    EXPECT_EQ(countSvg(doc, map_style::SolidWall).strokedSegments, 6 + 1);
    // The opening is a wall of both rooms but is drawn once. The rooms have eight walls; without
    // that pair, six solid ones are left.
    EXPECT_EQ(countSvg(doc, map_style::AdjoinedWall).strokedSegments, 1 + 1);
    EXPECT_EQ(countSvg(doc, map_style::Markers[static_cast<std::size_t>(MarkerKind::Enemy)]).filledPaths,
              2 + 1);
    EXPECT_EQ(countSvg(doc, map_style::Markers[static_cast<std::size_t>(MarkerKind::Item)]).filledPaths,
              1 + 1);
    EXPECT_EQ(countSvg(doc, map_style::Markers[static_cast<std::size_t>(MarkerKind::Player)]).filledPaths,
              1 + 1);
    // The names are text, for viewers to find.
    std::set<std::string> names;
    for (const pugi::xpath_node& node : doc.select_nodes("//*[local-name()='text']"))
        names.insert(node.node().child_value());
    EXPECT_EQ(names, (std::set<std::string>{"hall", "ledge"}));
}

// A wall far shorter than half a pixel is merged into the line it lies on; the rest stay.
TEST(MapCommand, AWallShorterThanHalfAPixelIsMerged) {
    test::TempDir dir;
    test::SectorText room{"room", {{"0", "0"}, {"30", "0"}, {"30", "0.01"}, {"30", "30"}, {"0", "30"}}, {}, 0, 0};
    // The remainder closes the outline: wall 4 runs from vertex 4 back to vertex 0.
    for (int w = 0; w < 5; ++w) {
        room.walls.push_back("LEFT: " + std::to_string(w) + " RIGHT: " + std::to_string((w + 1) % 5) +
                             " ADJOIN: -1 MIRROR: -1");
    }
    const std::string path = test::writeArchive(dir, {{"ROOM.LEV", test::levText({room})}});
    const std::string svg = dir.file("room.svg");
    // With 30 units across at most 256 pixels, the wall of 0.01 units is at most 0.01 * 256 / 30,
    // about 0.09 of a pixel.
    const auto run = runGobreport({"map", path, "ROOM", "--size", "256", "-o", svg});
    ASSERT_EQ(run.status, 0) << run.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(svg.c_str())) << "not XML";
    EXPECT_EQ(countSvg(doc, map_style::SolidWall).strokedSegments, 4 + 1);  // and the legend's
}

// The surface must have loaded and the point must lie inside it, as neither is checked here.
// Fractions are cut off, so x 5.9 reads pixel 5. The mask drops the top byte, leaving red, green
// and blue from high to low.
std::uint32_t pixelAt(cairo_surface_t* png, double x, double y) {
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // The stride counts bytes and may be more than four times the width, so it is added before the
    // cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + stride * static_cast<int>(y));
    return row[static_cast<int>(x)] & 0xFFFFFF;
}

// Gives the same byte order as pixelAt, so the two can be compared: {1, 0, 0} becomes 0xFF0000,
// and 0.5 rounds from 127.5 to 128.
std::uint32_t packed(Rgb c) {
    auto b = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// Each channel may be up to 3 off, which leaves room for rounding: 0x404040 is near 0x434343 but
// not 0x444040. The bytes are made signed first, since an unsigned difference would wrap below
// zero.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 3 || d < -3) return false;
    }
    return true;
}

TEST(MapCommand, ThePngShowsWallsFloorsAndGroundWhereTheyLie) {
    MapArchive a;
    const std::string png = a.out("rooms.png");
    const auto run = runGobreport({"map", a.path, "1", "--size", "800", "--objects", "-o", png});
    ASSERT_EQ(run.status, 0) << run.err;

    // Where things lie, by the same layout the command used.
    LevelTexts texts;
    const std::string lev = test::levText(rooms());
    texts.lev = lev;
    const LevelModel model = readLevelModelFromText("ROOMS", texts);
    MapOptions options;
    // Size and objects repeat what the command was given. If they differ, the layout here may no
    // longer be the one the picture was drawn by, and the probes land elsewhere.
    options.size = 800;
    options.objects = true;
    const Result<MapScene> scene = buildMapScene(model, options);
    ASSERT_TRUE(scene.ok());
    const MapLayout l = layoutMap(*scene, 800);

    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 800);
    EXPECT_EQ(cairo_image_surface_get_height(image), static_cast<int>(l.height));
    struct Probe {
        std::string what;
        double x, y;
        std::uint32_t expected;
    };
    // The floor probes at (15, 25) and (60, 25) keep clear of walls and markers, while (20, 0) is
    // the middle of the hall's south wall.
    const std::vector<Probe> probes = {
        {"the hall's south wall", l.pageX(20), l.pageY(0), packed(map_style::SolidWall)},
        {"inside the hall, the lowest floor", l.pageX(15), l.pageY(25), packed(map_style::FloorLow)},
        {"inside the ledge, the highest floor", l.pageX(60), l.pageY(25), packed(map_style::FloorHigh)},
        {"outside the level", l.map.x + 4, l.map.y + 4, packed(map_style::MapGround)},
        {"the page", 2, 2, packed(map_style::Page)},
        {"an enemy", l.pageX(30), l.pageY(30),
         packed(map_style::Markers[static_cast<std::size_t>(MarkerKind::Enemy)])},
        {"an item", l.pageX(70), l.pageY(35),
         packed(map_style::Markers[static_cast<std::size_t>(MarkerKind::Item)])},
    };
    for (const Probe& p : probes) {
        const std::uint32_t got = pixelAt(image, p.x, p.y);
        EXPECT_TRUE(near(got, p.expected)) << p.what << ": " << std::hex << got << " not " << p.expected;
    }
    // The opening is a thin light line: lighter than the floors on either side of it.
    auto brightness = [](std::uint32_t c) { return (c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    // A thin line may cover only part of a pixel and blend with the floor, so it is checked for
    // being lighter than the floor two units to its left and not for an exact colour.
    const std::uint32_t opening = pixelAt(image, l.pageX(40), l.pageY(20));
    EXPECT_GT(brightness(opening), brightness(pixelAt(image, l.pageX(38), l.pageY(20)))) << std::hex << opening;
    cairo_surface_destroy(image);
}

// The level LEVEL of `sectors` mapped by the command at 512 pixels, and the layout it was
// drawn by; an empty image when it could not be.
struct DrawnLevel {
    MapLayout layout;
    std::shared_ptr<cairo_surface_t> image;
    // Takes level coordinates, not pixels. The image must not be null, so tests assert it before
    // their first probe.
    std::uint32_t at(double x, double z) const {
        return pixelAt(image.get(), layout.pageX(x), layout.pageY(z));
    }
};

DrawnLevel drawnLevel(const std::vector<test::SectorText>& sectors) {
    test::TempDir dir;
    const std::string path = test::writeArchive(dir, {{"LEVEL.LEV", test::levText(sectors)}});
    const std::string png = dir.file("level.png");
    const auto run = runGobreport({"map", path, "LEVEL", "--size", "512", "-o", png});
    EXPECT_EQ(run.status, 0) << run.err;
    LevelTexts texts;
    const std::string lev = test::levText(sectors);
    texts.lev = lev;
    const Result<MapScene> scene = buildMapScene(readLevelModelFromText("LEVEL", texts), {});
    // The EXPECT above records a failure but does not stop, so the function has to leave here
    // itself. The empty result has a null image, which the callers' ASSERT_TRUE then catches.
    if (run.status != 0 || !scene.ok()) return {};
    // On failure cairo hands back a surface in an error state and not a null pointer, so the
    // status is what tells. The pixels are held in memory and stay usable after the folder's
    // object is gone.
    std::shared_ptr<cairo_surface_t> image(cairo_image_surface_create_from_png(png.c_str()),
                                           cairo_surface_destroy);
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return {};
    return {layoutMap(*scene, 512), image};
}

// The picture of a room round a pillar listed backwards: the room filled, the pillar not.
TEST(MapCommand, ARingIsFilledRoundItsPillar) {
    const DrawnLevel map = drawnLevel({test::ring("room", {7, 6, 5, 4, 3, 2, 1, 0})});
    ASSERT_TRUE(map.image);
    // With a single floor height there is no lowest or highest, and the middle shade is used.
    EXPECT_TRUE(near(map.at(5, 5), packed(map_style::FloorMiddle)));
    EXPECT_TRUE(near(map.at(15, 15), packed(map_style::MapGround)));
}

// Rooms of one floor are filled together: where two overlap, one with its walls running the
// other way round, both cover; a room whose outline crosses itself over another stays filled.
TEST(MapCommand, RoomsOfOneFloorCoverWhereTheyOverlap) {
    test::SectorText backwards = test::square("backwards", 20, 10, 30);
    // The walls name vertices by number, so reversing the vertices alone turns the direction of
    // the whole outline.
    std::reverse(backwards.vertices.begin(), backwards.vertices.end());
    test::SectorText bowTie = test::square("bowtie", 60, 0, 30);
    // The outline crosses itself at (75, 15) and makes two triangles that run opposite ways. If
    // windings were simply added up, one of them would cancel the room under it and leave a hole.
    bowTie.vertices = {{"60", "0"}, {"90", "30"}, {"90", "0"}, {"60", "30"}};
    const DrawnLevel map = drawnLevel(
        {test::square("room", 0, 0, 30), backwards, test::square("under", 60, 0, 30), bowTie});
    ASSERT_TRUE(map.image);
    // In order: the first room alone, the overlap, the backwards room alone, the bow tie's left
    // and right halves, and the notch between them, where only the room under it covers.
    const std::vector<std::pair<double, double>> floors = {{5, 20},  {25, 20}, {45, 20},
                                                           {65, 15}, {85, 15}, {75, 3}};
    for (const auto& [x, z] : floors) {
        EXPECT_TRUE(near(map.at(x, z), packed(map_style::FloorMiddle)))
            << x << "," << z << ": " << std::hex << map.at(x, z);
    }
    // Right of the first room, below the backwards one and left of the bow tie, so no room covers
    // it.
    EXPECT_TRUE(near(map.at(45, 5), packed(map_style::MapGround)));
}

TEST(MapCommand, APdfIsMade) {
    MapArchive a;
    // The upper-case ending also shows that the format is chosen without regard to case.
    const std::string pdf = a.out("ROOMS.PDF");
    const auto run = runGobreport({"map", a.path, "ROOMS", "--labels", "--objects", "-o", pdf});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFile(pdf).substr(0, 5), "%PDF-");
}

TEST(MapCommand, WhatCannotBePlacedIsNotedAndTheRestDrawn) {
    MapArchive a;
    // The wall that cannot be placed costs only a note on the error stream; the status stays 0 and
    // the picture is still made.
    const auto run = runGobreport({"map", a.path, "broken", "-o", a.out("broken.png")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "gobreport: BROKEN: left out of the map: 1 wall naming a vertex its sector lacks\n");
    EXPECT_TRUE(fs::exists(a.out("broken.png")));
}

TEST(MapCommand, RefusalsWriteNothingAndLeaveTheTargetAsItWas) {
    MapArchive a;
    // An existing target shows whether a refused run has emptied or replaced it.
    a.dir.write("old.png", "old picture");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 2 goes with arguments that are wrong in themselves, status 1 with a level that cannot
    // be found or drawn or a file that cannot be created.
    const std::vector<Case> cases = {
        {{"EMPTY", "-o", a.out("old.png")}, 1, "nothing to draw"},
        {{"ROOMS", "--layer", "3", "-o", a.out("old.png")}, 1, "no sector of layer 3"},
        {{"NOSUCH", "-o", a.out("old.png")}, 1, "no level NOSUCH"},
        {{"ROOMS", "-o", a.out("old.gif")}, 2, ".svg, .png or .pdf"},
        {{"ROOMS", "--size", "10", "-o", a.out("old.png")}, 2, "--size"},
        {{"ROOMS", "--difficulty", "insane", "-o", a.out("old.png")}, 2, "--difficulty"},
        {{"ROOMS"}, 2, "--output"},
        {{"ROOMS", "-o", a.dir.path() + "/"}, 2, ".svg, .png or .pdf"},
        {{"ROOMS", "-o", a.out("no/such/folder/x.png")}, 1, "Cannot create"},
    };
    // Taken once the archive and the old picture are in place, so a leftover of any kind, such as
    // a half-written file, shows as a difference.
    const std::set<std::string> before = test::entriesOf(a.dir.path());
    for (const Case& c : cases) {
        std::vector<std::string> args = {"map", a.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runGobreport(args);
        EXPECT_EQ(run.status, c.status) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(test::entriesOf(a.dir.path()), before) << c.message;
        EXPECT_EQ(test::readFile(a.out("old.png")), "old picture") << c.message;
    }
}

// A level large enough to be drawn in bands of rows side by side comes out as drawn whole:
// at most a pixel's shade apart where a chain of walls is cut at another place.
TEST(MapCommand, ALargeLevelInBandsIsTheLevelDrawnWhole) {
    std::vector<test::SectorText> rooms;
    std::vector<test::ObjectText> objects;
    std::vector<std::string> items;
    constexpr int Side = 75;  // 22,500 walls
    for (int i = 0; i < Side * Side; ++i) {
        // Rooms 5 wide stand 6 apart, so no two share a wall and none are joined: room 76 starts
        // at (6, 6).
        const double x = 6 * (i % Side), z = 6 * (i / Side);
        rooms.push_back(test::square("r" + std::to_string(i), x, z, 5, -(i % 5)));
        if (i % 7 == 0) items.push_back(test::elevatorItem(rooms.back().name));
        if (i % 11 == 0) items.push_back(test::triggerItem(rooms.back().name, 0));
        if (i % 3 == 0) objects.push_back({x + 2.5, z + 2.5, 1, i % 2 ? "STORM1" : "MEDKIT"});
    }
    // Halls below the grid, roomy enough for their names, across the bands' borders.
    for (int i = 0; i < 5; ++i) rooms.push_back(test::square("hall" + std::to_string(i), -60, 90 * i, 55));
    LevelTexts texts;
    const std::string lev = test::levText(rooms), obj = test::objText(objects),
                      inf = test::infText(items);
    texts.lev = lev;
    texts.obj = obj;
    texts.inf = inf;
    const LevelModel model = readLevelModelFromText("GRID", texts);
    MapOptions options;
    options.objects = true;
    options.labels = true;
    options.size = 1200;
    Result<MapScene> scene = buildMapScene(model, options);
    ASSERT_TRUE(scene.ok());
    // Keeps the test from passing on a level that has become too small for its purpose: 22,500
    // grid walls and 20 of the halls are expected.
    ASSERT_GE(scene->walls.size(), 20000u);
    MapLayout layout = layoutMap(*scene, options.size);
    // Thinned once, before the labels and both drawings, so that all of them work from the same
    // scene.
    thinMap(*scene, layout);
    const MapLabels labels = placeLabels(*scene, layout);
    // Without a placed name, nothing would test text that runs across a border between bands.
    ASSERT_FALSE(labels.placed.empty());
    const MapTexts mapTexts{"Grid", "GRID", {}};

    std::string png;
    const Status written = writeMap({*scene, layout, mapTexts, &labels}, MapFormat::Png,
                                    [&](const void* data, std::size_t length) {
                                        png.append(static_cast<const char*>(data), length);
                                        return true;
                                    },
                                    "grid.png");
    ASSERT_TRUE(written) << written.error().message;
    std::size_t at = 0;
    // The lambda captures nothing, as cairo takes a plain function pointer; the bytes and the read
    // position come in through closure. Cairo needs exactly the length it asked for, so running
    // short is an error and not a partial read.
    const auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* from = static_cast<std::pair<const std::string*, std::size_t*>*>(closure);
        if (*from->second + length > from->first->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, from->first->data() + *from->second, length);
        *from->second += length;
        return CAIRO_STATUS_SUCCESS;
    };
    std::pair<const std::string*, std::size_t*> source{&png, &at};
    cairo_surface_t* banded = cairo_image_surface_create_from_png_stream(read, &source);
    ASSERT_EQ(cairo_surface_status(banded), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(banded);
    const int height = cairo_image_surface_get_height(banded);
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(whole);
    drawMap(cr, *scene, layout, mapTexts, &labels);
    cairo_destroy(cr);
    // Cairo asks for a flush before the pixels are read directly, since drawing may still be
    // pending.
    cairo_surface_flush(whole);
    cairo_surface_flush(banded);
    long differ = 0, far = 0;
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(banded) + y * cairo_image_surface_get_stride(banded));
        const auto* b = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(whole) + y * cairo_image_surface_get_stride(whole));
        for (int x = 0; x < width; ++x) {
            // The largest difference of the three channels: 0x102030 against 0x102838 gives 8.
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((a[x] >> shift) & 0xFF) -
                                               static_cast<int>((b[x] >> shift) & 0xFF)));
            differ += most > 0;
            far += most > 64;
        }
    }
    cairo_surface_destroy(whole);
    cairo_surface_destroy(banded);
    EXPECT_EQ(far, 0);
    // Fewer than one pixel in 200 may differ at all: at 1200 by 1000 pixels, fewer than 6,000. The
    // check before it lets no pixel be more than 64 of 255 off in a channel, which a shifted or
    // missing wall would soon exceed.
    EXPECT_LT(differ, static_cast<long>(width) * height / 200);
}

}  // namespace
}  // namespace gob::report
