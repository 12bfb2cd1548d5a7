// The asset checks on the tiny level with real assets, each asset spoilt in one way: the
// finding, its member, its line and its severity. The clean assets give no finding.
#include <gtest/gtest.h>

#include <map>

#include "model/check_ids.h"
#include "model/tiny_level.h"
#include "support/asset_fixtures.h"

namespace gob::test {
namespace {

using Assets = std::map<std::string, std::string>;

// Feeds checkAssets a small level and a map of asset bytes, and looks at the findings that come
// back. cleanAssets gives a set that yields none; the tests swap bytes under its names, and
// assetFindings reads the level and answers the check's lookups from the map. Since the clean set
// is silent, a finding after a swap comes from the swapped bytes or the changed level, which is
// why a case can demand exactly one.
Assets cleanAssets() {
    return {{"WALL.BM", fixtureBm(64, 64)}, {"FLOOR.BM", fixtureBm(64, 64)},
            {"TROOP.WAX", fixtureWax()},    {"KEY.FME", fixtureFme()},
            {"TINY.PAL", fixturePalette()}, {"TINY.CMP", encoders::shadeColourMap(fixtureColours())},
            {"LIFT.VOC", fixtureVoc()}};
}

std::vector<Finding> assetFindings(const TinyLevel& level, const Assets& assets) {
    const LevelModel model = level.read();
    // A name not in the map gives nullopt, a different answer from a Result. Names are matched
    // exactly, letter case included. The map is held by reference and must outlive the lookup's
    // use.
    const AssetLookup lookup = [&](std::string_view name) -> std::optional<Result<std::vector<std::uint8_t>>> {
        const auto found = assets.find(std::string(name));
        if (found == assets.end()) return std::nullopt;
        return Result<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(found->second.begin(), found->second.end()));
    };
    // A fresh list keeps the reader's own findings, in model.findings, out of the result.
    FindingList out;
    checkAssets(model, lookup, out);
    return out.all();
}

TEST(AssetChecks, CleanAssetsGiveNoFinding) {
    for (const Finding& f : assetFindings(TinyLevel{}, cleanAssets()))
        ADD_FAILURE() << f.member << ":" << f.line << ": " << f.message << " [" << f.id << "]";
}

TEST(AssetChecks, EachSpoiltAssetGivesItsFindingAtItsLine) {
    // 32 bytes past the 768 give the 800 of the message below; the single byte of 70 gives its "1
    // values above 63".
    std::string bigPalette = fixturePalette() + std::string(32, '\0');
    std::string brightPalette = fixturePalette();
    brightPalette[5] = 70;
    struct Case {
        std::string_view id;
        std::string asset;
        std::string bytes;
        std::string member;   // of the finding
        std::string lineAt;   // its line holds this text; empty: line 0
        Severity severity;
        std::string message;  // the finding's message holds this
        std::string levFrom = {}, levTo = {};  // a change to the level
    };
    const auto E = Severity::Error;
    const auto W = Severity::Warning;
    const std::vector<Case> cases = {
        {check_id::AssetFormat, "TINY.PAL", fixturePalette().substr(0, 700), "TINY.LEV", "PALETTE", E, "700 bytes, under the 768"},
        {check_id::AssetFormat, "WALL.BM", "not a picture", "TINY.LEV", "TEXTURE: WALL.BM", E, "does not decode: BM:"},
        {check_id::AssetFormat, "TROOP.WAX", std::string(40, 'x'), "TINY.O", "SPR: TROOP.WAX", E, "sprite \"TROOP.WAX\" does not decode"},
        {check_id::AssetFormat, "KEY.FME", std::string(20, 'x'), "TINY.O", "FME: KEY.FME", E, "frame \"KEY.FME\""},
        {check_id::AssetFormat, "TINY.CMP", std::string(100, 'x'), "TINY.CMP", "", E, "light table does not decode"},
        {check_id::AssetFormat, "LIFT.VOC", "not a sound", "TINY.INF", "SOUND: 1 LIFT.VOC", E, "sound \"LIFT.VOC\" does not decode"},
        {check_id::AssetShape, "FLOOR.BM", fixtureBm(32, 64), "TINY.LEV", "TEXTURE: FLOOR.BM", W, "floor texture \"FLOOR.BM\" is 32 x 64, not 64 x 64 (sector 0 \"room_a\" and 1 more)"},
        {check_id::AssetShape, "WALL.BM", fixtureBm(64, 48), "TINY.LEV", "TEXTURE: WALL.BM", W, "wall texture \"WALL.BM\" is 48 pixels high, not a power of two", " CEILING TEXTURE 0", " CEILING TEXTURE 1"},
        {check_id::AssetShape, "WALL.BM", fixtureBm(64, 32), "TINY.LEV", "TEXTURE: WALL.BM", W, "ceiling texture \"WALL.BM\" is 64 x 32"},
        {check_id::AssetShape, "TINY.PAL", bigPalette, "TINY.LEV", "PALETTE", W, "800 bytes, over the 768"},
        {check_id::AssetShape, "TINY.PAL", brightPalette, "TINY.LEV", "PALETTE", W, "1 values above 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset + ": " + c.message);
        TinyLevel level;
        if (!c.levFrom.empty()) {
            // The loop ends only if levTo does not contain levFrom. The one case that uses it
            // moves the ceilings off texture 0: WALL.BM at 64 x 48 would otherwise be reported as
            // a ceiling as well as a wall, two findings instead of one.
            for (std::size_t at; (at = level.lev.find(c.levFrom)) != std::string::npos;)
                level.lev.replace(at, c.levFrom.size(), c.levTo);
        }
        Assets assets = cleanAssets();
        assets[c.asset] = c.bytes;
        const std::vector<Finding> found = assetFindings(level, assets);
        ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found.back().message);
        const Finding& f = found.front();
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(f.member, c.member);
        EXPECT_EQ(f.severity, c.severity);
        EXPECT_NE(f.message.find(c.message), std::string::npos) << f.message;
        const std::string& text = c.member == "TINY.O" ? level.obj : c.member == "TINY.INF" ? level.inf : level.lev;
        EXPECT_EQ(f.line, c.lineAt.empty() ? 0 : lineOf(text, c.lineAt));
    }
}

// Sky ceilings and pit floors need not be 64 x 64.
TEST(AssetChecks, SkyCeilingsAndPitFloorsMayHaveAnySize) {
    TinyLevel level;
    // 12 is the length of " FLAGS 0 0 0". The new text holds no such match, so the loop ends; 129
    // is 128 + 1, two bits set in the first number.
    for (std::size_t at; (at = level.lev.find(" FLAGS 0 0 0")) != std::string::npos;)
        level.lev.replace(at, 12, " FLAGS 129 0 0");
    Assets assets = cleanAssets();
    assets["FLOOR.BM"] = fixtureBm(32, 16);
    // A height of 32 is a power of two, so WALL.BM stays acceptable as a wall texture and only its
    // use as a ceiling is put to the test.
    assets["WALL.BM"] = fixtureBm(64, 32);
    EXPECT_TRUE(assetFindings(level, assets).empty());
}

}  // namespace
}  // namespace gob::test
