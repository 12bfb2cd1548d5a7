#include "report/map_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "model/level_reader.h"
#include "report/map_fixture.h"
#include "report/map_labels.h"
#include "report/map_layout.h"
#include "report/map_thinning.h"

namespace gob::report {
namespace {

using test::ObjectText;
using test::SectorText;
using test::square;

using Counts = std::array<std::int32_t, LeftOutCount>;

// An empty obj or inf is not set at all, so the reader sees a level without that text and not one
// with an empty text.
LevelModel modelOf(const std::vector<SectorText>& sectors, const std::string& obj = "",
                   const std::string& inf = "") {
    LevelTexts texts;
    const std::string lev = test::levText(sectors);
    texts.lev = lev;
    if (!obj.empty()) texts.obj = obj;
    if (!inf.empty()) texts.inf = inf;
    return readLevelModelFromText("TEST", texts);
}

// Reasons not named stay 0, so comparing the whole array also shows that nothing was left out for
// another reason.
Counts leftOut(std::initializer_list<std::pair<LeftOut, std::int32_t>> entries) {
    Counts c{};
    for (const auto& [why, n] : entries) c[static_cast<std::size_t>(why)] = n;
    return c;
}

TEST(MapScene, HostileLevelsGiveAPictureOrAClearRefusal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SectorText farVertex = square("far", 0, 0, 10);
    // Vertex 2 ends wall 1 and starts wall 2, so one bad vertex costs two walls.
    farVertex.vertices[2] = {"1e308", "1e308"};
    SectorText badRefs = square("bad", 0, 0, 10);
    // The wall is wrong twice, in its vertex and in its neighbour, but is counted once, under
    // WallVertex.
    badRefs.walls[1] = "LEFT: 1 RIGHT: 9 ADJOIN: 40 MIRROR: 7";
    SectorText wallless = square("empty", 0, 0, 10);
    // The vertices stay, so the sector has corners but no outline.
    wallless.walls.clear();
    struct Case {
        std::string what;
        std::vector<SectorText> sectors;
        std::string inf;
        std::function<void(LevelModel&)> spoil;  // what the text cannot say (NaN)
        bool draws;
        Counts leftOut;
    };
    // In the INF case the unknown sector and wall 4 of walls 0 to 3 are the two places left out,
    // and the trigger on wall 3 is accepted. A NaN in vertex 0 costs walls 0 and 3, which meet
    // there. With NaN in all four vertices no wall is left, and the level is refused.
    const std::vector<Case> cases = {
        {"a wall naming vertex 9 of 4, adjoining sector 40", {badRefs}, "", nullptr, true,
         leftOut({{LeftOut::WallVertex, 1}})},
        {"INF items naming no sector and a wall past the last",
         {square("lift", 0, 0, 10)},
         test::infText({test::elevatorItem("nowhere"), test::triggerItem("lift", 4),
                        test::triggerItem("lift", 3)}),
         nullptr, true, leftOut({{LeftOut::InfPlace, 2}})},
        {"no sectors", {}, "", nullptr, false, {}},
        {"only a sector without walls", {wallless}, "", nullptr, false,
         leftOut({{LeftOut::EmptySector, 1}})},
        {"one huge sector beside a small one",
         {square("huge", -30000, -30000, 60000), square("small", 0, 0, 1)}, "", nullptr, true, {}},
        {"a vertex at 1e308", {farVertex}, "", nullptr, true, leftOut({{LeftOut::WallPlace, 2}})},
        {"a vertex at NaN", {square("nan", 0, 0, 10)}, "",
         [nan](LevelModel& m) { m.sectors[0].vertices[0].x = nan; }, true,
         leftOut({{LeftOut::WallPlace, 2}})},
        {"every vertex at NaN", {square("nan", 0, 0, 10)}, "",
         [nan](LevelModel& m) {
             for (LevelVertex& v : m.sectors[0].vertices) v.z = nan;
         },
         false, {}},
    };
    for (const Case& c : cases) {
        LevelModel model = modelOf(c.sectors, "", c.inf);
        // The damage must come after the reading and before the scene is built. A case with
        // nullptr holds an empty function, which tests as false.
        if (c.spoil) c.spoil(model);
        const Result<MapScene> scene = buildMapScene(model, MapOptions{});
        ASSERT_EQ(scene.ok(), c.draws) << c.what;
        if (!scene) {
            // rfind from position 0 can match just at the start, so this asks whether the message
            // begins with these words.
            EXPECT_EQ(scene.error().message.rfind("nothing to draw", 0), 0u) << c.what;
            continue;
        }
        EXPECT_EQ(scene->leftOut, c.leftOut) << c.what;
        // A NaN or an infinite corner that slipped into the bounds would make this difference NaN
        // or infinite.
        EXPECT_TRUE(std::isfinite(scene->high.x - scene->low.x)) << c.what;
        EXPECT_GT(scene->high.z - scene->low.z, 0) << c.what;
    }
}

// Whether the sector's closed loops hold a point by the even-odd rule.
bool filledAt(const MapScene& scene, const MapSector& s, double x, double z) {
    bool inside = false;
    for (std::uint32_t i = 0; i < s.loopWalls; ++i) {
        const MapWall& w = scene.walls[s.firstWall + i];
        if ((w.a.z > z) != (w.b.z > z) &&
            x < w.a.x + (z - w.a.z) * (w.b.x - w.a.x) / (w.b.z - w.a.z))
            inside = !inside;
    }
    return inside;
}

// A room round a pillar is filled round the pillar, whatever order its walls are listed in;
// walls that do not close are drawn but not filled, and counted.
TEST(MapScene, LoopsFollowEachWallsRightToTheNextLeft) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7},  // loop by loop
        {5, 2, 7, 0, 4, 3, 6, 1},  // shuffled
        {7, 6, 5, 4, 3, 2, 1, 0},  // backwards
        {4, 5, 6, 7, 0, 1, 2, 3},  // the pillar first
    };
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        const LevelModel model = modelOf({test::ring("room", order)});
        const Result<MapScene> scene = buildMapScene(model, {});
        ASSERT_TRUE(scene.ok());
        ASSERT_EQ(scene->sectors.size(), 1u);
        const MapSector& s = scene->sectors[0];
        EXPECT_EQ(s.loopWalls, 8u);
        int loops = 0;
        for (std::uint32_t i = 0; i < s.wallCount; ++i)
            loops += scene->walls[s.firstWall + i].startsLoop;
        EXPECT_EQ(loops, 2);
        EXPECT_TRUE(filledAt(*scene, s, 5, 5));
        EXPECT_TRUE(filledAt(*scene, s, 25, 15));
        EXPECT_FALSE(filledAt(*scene, s, 15, 15));  // the pillar
        EXPECT_FALSE(filledAt(*scene, s, 35, 5));
        EXPECT_EQ(scene->leftOut, Counts{});
    }
    const LevelModel openModel = modelOf({test::ring("room", {0, 1, 2, 3, 4, 5, 6})});
    const Result<MapScene> open = buildMapScene(openModel, {});
    ASSERT_TRUE(open.ok());
    EXPECT_EQ(open->sectors[0].loopWalls, 4u);
    EXPECT_EQ(open->sectors[0].wallCount, 7u);
    EXPECT_EQ(open->leftOut, leftOut({{LeftOut::OpenOutline, 1}}));
}

// The huge sector runs from -30000 to 30000. The strict comparisons ask for some margin around it,
// and the small sector must not narrow the view.
TEST(MapScene, TheHugeSectorIsFittedWhole) {
    const Result<MapScene> scene =
        buildMapScene(modelOf({square("huge", -30000, -30000, 60000), square("small", 0, 0, 1)}), {});
    ASSERT_TRUE(scene.ok());
    EXPECT_LT(scene->low.x, -30000);
    EXPECT_GT(scene->high.z, 30000);
    EXPECT_EQ(scene->focusSectors, 2);
    EXPECT_EQ(scene->focusWalls, 8);
}

TEST(MapScene, ObjectsAreMarkedByKindAtTheChosenDifficulty) {
    // The room covers 0 to 10 both ways, so the object at 5000 is outside it and the one at 1e308
    // has no usable place. The other eleven become markers. PLAYER comes first here, so finding it
    // last in the scene shows that the markers were reordered.
    const std::vector<ObjectText> objects = {
        {1, 1, 1, "PLAYER"},           {2, 2, 1, "STORM1"},      {3, 3, 1, "GENERATOR TROOP"},
        {4, 4, 1, "ITEM SHIELD"},      {5, 5, 1, "red"},         {6, 6, 1, "PLANS"},
        {7, 7, 1, "ANIM"},             {8, 8, 1, "I_OFFICERY"},  {9, 9, 3, "TROOP"},
        {1, 2, -1, "COMMANDO"},        {2, 1, 1, "RIFLE"},       {1e308, 0, 1, "TROOP"},
        {5000, 5000, 1, "TROOP"},
    };
    const LevelModel model = modelOf({square("room", 0, 0, 10)}, test::objText(objects));
    struct Case {
        std::optional<int> difficulty;
        std::array<std::int32_t, MarkerKindCount> counts;  // player, enemy, generator, item, key, goal, other
    };
    // Without a difficulty the four enemies are STORM1, I_OFFICERY, TROOP and COMMANDO, and the
    // two items are the shield and the rifle. "GENERATOR TROOP" counts as a generator and not as
    // an enemy.
    const std::vector<Case> cases = {
        {std::nullopt, {1, 4, 1, 2, 1, 1, 1}},
        {0, {1, 3, 1, 2, 1, 1, 1}},  // no TROOP of hard only
        {2, {1, 3, 1, 2, 1, 1, 1}},  // no COMMANDO of easy only
    };
    for (const Case& c : cases) {
        MapOptions options;
        options.objects = true;
        options.difficulty = c.difficulty;
        const Result<MapScene> scene = buildMapScene(model, options);
        ASSERT_TRUE(scene.ok());
        EXPECT_EQ(scene->markerCounts, c.counts) << c.difficulty.value_or(-1);
        // Both objects left out have difficulty 1, so the counts are the same in all three cases.
        EXPECT_EQ(scene->leftOut,
                  leftOut({{LeftOut::ObjectPlace, 1}, {LeftOut::ObjectOutside, 1}}));
        EXPECT_EQ(scene->carriedKeys, 1);
    }
    MapOptions all;
    all.objects = true;
    const Result<MapScene> scene = buildMapScene(model, all);
    ASSERT_TRUE(scene.ok());
    // The object written "red" is the one marked as a key, and its colour number is 0.
    const auto key = std::find_if(scene->markers.begin(), scene->markers.end(),
                                  [](const MapMarker& m) { return m.kind == MarkerKind::Key; });
    ASSERT_NE(key, scene->markers.end());
    EXPECT_EQ(key->keyColour, 0);
    EXPECT_EQ(scene->markers.back().kind, MarkerKind::Player);  // drawn last, on top
}

TEST(MapScene, InfItemsMarkElevatorsAndTriggerWallsByNameInAnyCase) {
    // The sector is named "Lift" and the item says "LIFT", which is the case difference under
    // test.
    const LevelModel model =
        modelOf({square("Lift", 0, 0, 10), square("hall", 20, 0, 10)}, "",
                test::infText({test::elevatorItem("LIFT"), test::triggerItem("hall", 2)}));
    const Result<MapScene> scene = buildMapScene(model, {});
    ASSERT_TRUE(scene.ok());
    std::vector<bool> elevators, triggers;
    for (const MapSector& s : scene->sectors) elevators.push_back(s.elevator);
    // The four walls of Lift come first, so wall 2 of the hall is entry 4 + 2 = 6.
    for (const MapWall& w : scene->walls) triggers.push_back(w.trigger);
    EXPECT_EQ(elevators, (std::vector<bool>{true, false}));
    EXPECT_EQ(triggers,
              (std::vector<bool>{false, false, false, false, false, false, true, false}));
}

// Two sectors of one outline on two layers, one over the other: an object belongs to the one
// whose floor and ceiling bracket its height, or the nearest by height; one in no sector is
// shown on every layer and counted.
TEST(MapScene, ObjectsTakeTheLayerOfTheSectorThatHoldsThem) {
    const LevelModel model =
        modelOf({square("low", 0, 0, 20, 0, 0), square("high", 0, 0, 20, -64, 1)},
                "O 1.1\nOBJECTS 4\n"
                "CLASS: SPIRIT DATA: 0 X: 5 Y: 0 Z: 5 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n  LOGIC: "
                "STORM1\n SEQEND\n"
                "CLASS: SPIRIT DATA: 0 X: 5 Y: 40 Z: 5 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n  "
                "LOGIC: STORM1\n SEQEND\n"
                "CLASS: SPIRIT DATA: 0 X: 6 Y: 100 Z: 5 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n  "
                "LOGIC: STORM1\n SEQEND\n"
                "CLASS: SPIRIT DATA: 0 X: 20.5 Y: 0 Z: 10 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n  "
                "LOGIC: STORM1\n SEQEND\n");
    const auto enemies = [](const MapScene& scene) {
        return scene.markerCounts[static_cast<std::size_t>(MarkerKind::Enemy)];
    };
    for (const auto& [layer, shown, focus] : {std::tuple{0, 4, 2}, std::tuple{1, 4, 3}}) {
        SCOPED_TRACE(layer);
        MapOptions options;
        options.objects = true;
        options.layer = layer;
        const Result<MapScene> scene = buildMapScene(model, options);
        ASSERT_TRUE(scene.ok());
        EXPECT_EQ(scene->markers.size(), static_cast<std::size_t>(shown));
        EXPECT_EQ(enemies(*scene), focus);
        EXPECT_EQ(std::count_if(scene->markers.begin(), scene->markers.end(),
                                [](const MapMarker& m) { return m.focus; }),
                  focus);
        EXPECT_FALSE(scene->markers.front().focus);  // the other layer's, drawn first
        EXPECT_EQ(scene->leftOut, leftOut({{LeftOut::OutsideObject, 1}}));
    }
    MapOptions every;
    every.objects = true;
    const Result<MapScene> scene = buildMapScene(model, every);
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(enemies(*scene), 4);
    EXPECT_EQ(scene->leftOut, Counts{});
}

TEST(MapScene, AChosenLayerIsFittedAndTheOthersAreGreyed) {
    const LevelModel model = modelOf({square("up", 100, 100, 10, -8, 1), square("down", 0, 0, 10)});
    MapOptions options;
    options.layer = 1;
    const Result<MapScene> scene = buildMapScene(model, options);
    ASSERT_TRUE(scene.ok());
    EXPECT_GT(scene->low.x, 50);  // the view holds layer 1 only
    ASSERT_EQ(scene->sectors.size(), 2u);
    EXPECT_FALSE(scene->sectors[0].focus);  // the other layer first, under the chosen one
    EXPECT_EQ(scene->sectors[1].name, "up");
    EXPECT_EQ(scene->focusSectors, 1);

    EXPECT_EQ(scene->levelSectors, 2);
    EXPECT_EQ(scene->layerSectors, 1);

    options.layer = 5;
    const Result<MapScene> none = buildMapScene(model, options);
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().message.find("layer 5"), std::string::npos);
}

}  // namespace
}  // namespace gob::report

namespace gob::report {
namespace {

TEST(MapScene, RepeatsInPlaceAreKeptOnceWhereTheLastOneIsDrawn) {
    // Room a three times, room b (overlapping it) between the first two copies.
    const LevelModel model = modelOf({square("a", 0, 0, 10), square("b", 5, 5, 10),
                                      square("a", 0, 0, 10), square("a", 0, 0, 10)},
                                     test::objText({{1, 1, 1, "TROOP"},
                                                    {1, 1, 1, "TROOP"},
                                                    {1, 1, 1, "TROOP"},
                                                    {2, 2, 1, "TROOP"},
                                                    {900, 900, 1, "TROOP"},
                                                    {900, 900, 1, "TROOP"}}));
    MapOptions options;
    options.objects = true;
    // With a layer chosen, each object's layer is found before its repeats are told.
    for (const std::optional<std::int32_t> layer :
         {std::optional<std::int32_t>{}, std::optional<std::int32_t>{0}}) {
        options.layer = layer;
        const Result<MapScene> scene = buildMapScene(model, options);
        ASSERT_TRUE(scene.ok());
        ASSERT_EQ(scene->sectors.size(), 2u);
        EXPECT_EQ(scene->sectors[0].name, "b");
        EXPECT_EQ(scene->sectors[1].name, "a");  // drawn over b, as the last copy is
        EXPECT_EQ(scene->walls.size(), 8u);
        EXPECT_EQ(scene->focusSectors, 4);  // the level's own counts
        EXPECT_EQ(scene->focusWalls, 16);
        EXPECT_EQ(scene->markers.size(), 2u);
        EXPECT_EQ(scene->markerCounts[static_cast<std::size_t>(MarkerKind::Enemy)], 4);
        // Repeats outside the drawn area are counted there each.
        EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::ObjectOutside)], 2);
    }
}

}  // namespace
// At 256 points wide, a level of 100 units puts objects 0.1 unit apart within a pixel of each
// other, rooms one unit wide in a few pixels, and names in a font too small to be read.
TEST(MapThinning, WhatWouldCoverItsLikeIsLeftOutAndCounted) {
    std::vector<SectorText> rooms;
    for (int i = 0; i < 4; ++i) rooms.push_back(square("room" + std::to_string(i), i, 0, 1));
    rooms.push_back(square("far", 99, 99, 1));
    rooms.push_back(square("speck", 50, 50, 0.01));  // far less than a pixel: its walls go
    const std::vector<ObjectText> objects = {
        {0.5, 0.5, 1, "STORM1"},
        {0.6, 0.5, 1, "STORM1"},       // the second covers the first
        {0.6, 0.6, 1, "ITEM SHIELD"},  // another kind: kept
        {99.5, 99.5, 1, "STORM1"},     // far from the others: kept
    };
    const LevelModel model = modelOf(rooms, test::objText(objects));
    MapOptions options;
    options.objects = true;
    options.size = MinMapSize;
    Result<MapScene> scene = buildMapScene(model, options);
    ASSERT_TRUE(scene.ok());
    const MapLayout layout = layoutMap(*scene, options.size);
    thinMap(*scene, layout);
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)], 1);
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::TinySectorWall)], 4);
    const MapSector& speck =
        scene->sectors.back().name == "speck" ? scene->sectors.back() : scene->sectors.front();
    ASSERT_EQ(speck.name, "speck");
    for (std::uint32_t w = 0; w < speck.wallCount; ++w)
        EXPECT_TRUE(scene->wallHidden[speck.firstWall + w]);
    EXPECT_EQ(std::count(scene->wallHidden.begin(), scene->wallHidden.end(), true), 4);
    // The names are placeLabels' to keep or leave out, each counted once, in one note: on a
    // page this small their text would be 2.5 pixels tall, and none is written.
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::Label)], 0);
    const MapLabels labels = placeLabels(*scene, layout);
    EXPECT_TRUE(labels.placed.empty());
    EXPECT_EQ(labels.leftOut, 0);
    EXPECT_EQ(labels.tooSmall, static_cast<std::int32_t>(rooms.size()));
    scene->leftOut[static_cast<std::size_t>(LeftOut::SmallLabel)] = labels.tooSmall;
    const std::vector<std::string> notes = leftOutLines(*scene);
    const std::vector<std::string> expected = {
        "1 marker that would cover another of its kind",
        "4 walls of sectors smaller than a pixel",
        "6 sector names too small to be read",
    };
    EXPECT_EQ(notes, expected);
}

}  // namespace gob::report

#include "report/map_labels.h"

namespace gob::report {
namespace {

// A name goes to the point farthest from its sector's walls: in a ring round a pillar that is
// in the ring, where the centroid would put it on the pillar.
TEST(MapLabels, EachNameAtThePointFarthestFromItsWalls) {
    const LevelModel model = modelOf({test::ring("room", {0, 1, 2, 3, 4, 5, 6, 7})});
    const Result<MapScene> scene = buildMapScene(model, {});
    ASSERT_TRUE(scene.ok());
    const MapLayout l = layoutMap(*scene, 1024);
    const Pole pole = poleOf(*scene, scene->sectors[0], l);
    const double x = (pole.x - l.originX) / l.scale, z = (l.originY - pole.y) / l.scale;
    // In a corner of the ring, as far from the outer walls as from the pillar's corner.
    const double farthest = 10 * std::numbers::sqrt2 / (1 + std::numbers::sqrt2);
    EXPECT_NEAR(pole.distance, farthest * l.scale, 1.0);
    EXPECT_FALSE(x > 10 && x < 20 && z > 10 && z < 20) << x << ", " << z;
}

// Names never print over each other or over a marker, and one that does not fit its sector
// is left out and counted.
TEST(MapLabels, NamesKeepClearOfEachOtherMarkersAndWalls) {
    struct Case {
        std::string what;
        std::vector<SectorText> sectors;
        std::string obj;
        std::size_t placed;
        std::int32_t leftOut;
    };
    const std::vector<Case> cases = {
        {"two rooms", {square("west", 0, 0, 40), square("east", 40, 0, 40)}, "", 2, 0},
        {"two names in one place",
         {square("first_name", 0, 0, 40), square("second_name", 0, 0, 40, -8)},
         "",
         1,
         1},
        {"a name too long for its room",
         {square("a_name_much_too_long_for_so_small_a_room", 0, 0, 4), square("hall", 4, 0, 200)},
         "",
         1,
         1},
        {"a marker at the pole",
         {square("room", 0, 0, 40)},
         test::objText({{20, 20, 1, "STORM1"}}),
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapOptions options;
        options.objects = !c.obj.empty();
        const LevelModel model = modelOf(c.sectors, c.obj);  // the scene's names point into it
        const Result<MapScene> scene = buildMapScene(model, options);
        ASSERT_TRUE(scene.ok());
        const MapLabels labels = placeLabels(*scene, layoutMap(*scene, 1024));
        EXPECT_EQ(labels.placed.size(), c.placed);
        EXPECT_EQ(labels.leftOut, c.leftOut);
    }
}

// Names are written only where their text is at least 6 pixels tall: from a page 615 wide.
TEST(MapLabels, NamesTooSmallToBeReadAreLeftOut) {
    const LevelModel model = modelOf({square("west", 0, 0, 40), square("east", 40, 0, 40)});
    const Result<MapScene> scene = buildMapScene(model, {});
    ASSERT_TRUE(scene.ok());
    const MapLabels small = placeLabels(*scene, layoutMap(*scene, 614));
    EXPECT_TRUE(small.placed.empty());
    EXPECT_EQ(small.tooSmall, 2);
    const MapLabels legible = placeLabels(*scene, layoutMap(*scene, 615));
    EXPECT_EQ(legible.placed.size(), 2u);
    EXPECT_EQ(legible.tooSmall, 0);
}

}  // namespace
}  // namespace gob::report
