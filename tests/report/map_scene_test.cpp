#include "report/map_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/level_reader.h"
#include "report/map_fixture.h"
#include "report/map_layout.h"
#include "report/map_thinning.h"

namespace gob::report {
namespace {

using test::ObjectText;
using test::SectorText;
using test::square;

using Counts = std::array<std::int32_t, LeftOutCount>;

LevelModel modelOf(const std::vector<SectorText>& sectors, const std::string& obj = "",
                   const std::string& inf = "") {
    LevelTexts texts;
    const std::string lev = test::levText(sectors);
    texts.lev = lev;
    if (!obj.empty()) texts.obj = obj;
    if (!inf.empty()) texts.inf = inf;
    return readLevelModelFromText("TEST", texts);
}

Counts leftOut(std::initializer_list<std::pair<LeftOut, std::int32_t>> entries) {
    Counts c{};
    for (const auto& [why, n] : entries) c[static_cast<std::size_t>(why)] = n;
    return c;
}

TEST(MapScene, HostileLevelsGiveAPictureOrAClearRefusal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SectorText farVertex = square("far", 0, 0, 10);
    farVertex.vertices[2] = {"1e308", "1e308"};
    SectorText badRefs = square("bad", 0, 0, 10);
    badRefs.walls[1] = "LEFT: 1 RIGHT: 9 ADJOIN: 40 MIRROR: 7";
    SectorText wallless = square("empty", 0, 0, 10);
    wallless.walls.clear();
    struct Case {
        std::string what;
        std::vector<SectorText> sectors;
        std::string inf;
        std::function<void(LevelModel&)> spoil;  // what the text cannot say (NaN)
        bool draws;
        Counts leftOut;
    };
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
        if (c.spoil) c.spoil(model);
        const Result<MapScene> scene = buildMapScene(model, MapOptions{});
        ASSERT_EQ(scene.ok(), c.draws) << c.what;
        if (!scene) {
            EXPECT_EQ(scene.error().message.rfind("nothing to draw", 0), 0u) << c.what;
            continue;
        }
        EXPECT_EQ(scene->leftOut, c.leftOut) << c.what;
        EXPECT_TRUE(std::isfinite(scene->high.x - scene->low.x)) << c.what;
        EXPECT_GT(scene->high.z - scene->low.z, 0) << c.what;
    }
}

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
        EXPECT_EQ(scene->leftOut,
                  leftOut({{LeftOut::ObjectPlace, 1}, {LeftOut::ObjectOutside, 1}}));
        EXPECT_EQ(scene->carriedKeys, 1);
    }
    MapOptions all;
    all.objects = true;
    const Result<MapScene> scene = buildMapScene(model, all);
    ASSERT_TRUE(scene.ok());
    const auto key = std::find_if(scene->markers.begin(), scene->markers.end(),
                                  [](const MapMarker& m) { return m.kind == MarkerKind::Key; });
    ASSERT_NE(key, scene->markers.end());
    EXPECT_EQ(key->keyColour, 0);
    EXPECT_EQ(scene->markers.back().kind, MarkerKind::Player);  // drawn last, on top
}

TEST(MapScene, InfItemsMarkElevatorsAndTriggerWallsByNameInAnyCase) {
    const LevelModel model =
        modelOf({square("Lift", 0, 0, 10), square("hall", 20, 0, 10)}, "",
                test::infText({test::elevatorItem("LIFT"), test::triggerItem("hall", 2)}));
    const Result<MapScene> scene = buildMapScene(model, {});
    ASSERT_TRUE(scene.ok());
    std::vector<bool> elevators, triggers;
    for (const MapSector& s : scene->sectors) elevators.push_back(s.elevator);
    for (const MapWall& w : scene->walls) triggers.push_back(w.trigger);
    EXPECT_EQ(elevators, (std::vector<bool>{true, false}));
    EXPECT_EQ(triggers,
              (std::vector<bool>{false, false, false, false, false, false, true, false}));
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
    const LevelModel model =
        modelOf({square("a", 0, 0, 10), square("b", 5, 5, 10), square("a", 0, 0, 10), square("a", 0, 0, 10)},
                test::objText({{1, 1, 1, "TROOP"}, {1, 1, 1, "TROOP"}, {1, 1, 1, "TROOP"}, {2, 2, 1, "TROOP"}}));
    MapOptions options;
    options.objects = true;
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
}

}  // namespace
// At 256 points wide, a level of 100 units puts objects 0.1 unit apart within a pixel of each
// other, and the labels of sectors one unit wide on top of each other.
TEST(MapThinning, WhatWouldCoverItsLikeIsLeftOutAndCounted) {
    std::vector<SectorText> rooms;
    for (int i = 0; i < 4; ++i) rooms.push_back(square("room" + std::to_string(i), i, 0, 1));
    rooms.push_back(square("far", 99, 99, 1));
    rooms.push_back(square("speck", 50, 50, 0.01));  // far less than a pixel: its walls go
    const std::vector<ObjectText> objects = {
        {0.5, 0.5, 1, "STORM1"}, {0.6, 0.5, 1, "STORM1"},  // the second covers the first
        {0.6, 0.6, 1, "ITEM SHIELD"},                      // another kind: kept
        {99.5, 99.5, 1, "STORM1"},                         // far from the others: kept
    };
    const LevelModel model = modelOf(rooms, test::objText(objects));
    MapOptions options;
    options.objects = true;
    options.size = MinMapSize;
    Result<MapScene> scene = buildMapScene(model, options);
    ASSERT_TRUE(scene.ok());
    const MapLayout layout = layoutMap(*scene, options.size);
    thinMap(*scene, layout, true);
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)], 1);
    // The four rooms side by side keep one label; "far" and "speck" keep their own.
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::LabelOverlap)], 3);
    EXPECT_EQ(scene->leftOut[static_cast<std::size_t>(LeftOut::TinySectorWall)], 4);
    const MapSector& speck = scene->sectors.back().name == "speck" ? scene->sectors.back() : scene->sectors.front();
    ASSERT_EQ(speck.name, "speck");
    for (std::uint32_t w = 0; w < speck.wallCount; ++w) EXPECT_TRUE(scene->wallHidden[speck.firstWall + w]);
    EXPECT_EQ(std::count(scene->wallHidden.begin(), scene->wallHidden.end(), true), 4);
    const std::vector<std::string> notes = leftOutLines(*scene);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "3 sector labels that would cover others"),
              notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "1 marker that would cover another of its kind"),
              notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "4 walls of sectors smaller than a pixel"), notes.end());
    // Without labels only the markers are thinned.
    Result<MapScene> plain = buildMapScene(model, options);
    ASSERT_TRUE(plain.ok());
    thinMap(*plain, layout, false);
    EXPECT_EQ(plain->leftOut[static_cast<std::size_t>(LeftOut::LabelOverlap)], 0);
    EXPECT_EQ(plain->leftOut[static_cast<std::size_t>(LeftOut::MarkerOverlap)], 1);
}

}  // namespace gob::report
