// The map of a level page: one element per sector, wall and object with its facts, archive
// names escaped, places with findings marked, and past the budget pictures and a data file.
#include "report/html_level_map.h"

#include <gtest/gtest.h>

#include "model/finding_places.h"
#include "model/tiny_level.h"

namespace gob::test {
namespace {

using namespace gob::report;

// Takes one level through reading, scene, placing of findings and writing, and keeps all that came
// out. A test changes level or findings before write(), which is where both are read.
struct TinyMap {
    TinyLevel level;
    std::vector<Finding> findings;
    std::string svg;
    LevelMapSummary summary;
    std::vector<std::pair<std::string, std::string>> files;  // as written, name and bytes

    void write(std::size_t budget = MapElementBudget) {
        LevelModel model = level.read();
        MapOptions options;
        options.objects = true;
        Result<MapScene> scene = buildMapScene(model, options);
        ASSERT_TRUE(scene) << scene.error().message;
        // A test's findings name only a file and a line. They are tied to sectors, walls and
        // objects here, before the writer looks for places to mark.
        placeFindings(model, findings);
        SvgWriter writer([&](std::string_view b) { svg += b; });
        const FileWriter write = [&](const std::string& name,
                                     const std::function<Status(const FileSink&)>& fill) {
            // The entry is added before it is filled, so files keeps the order of the calls. The
            // bytes go to the last entry, which holds as long as one file is finished before the
            // next begins.
            files.emplace_back(name, "");
            return fill([&](std::string_view bytes) {
                files.back().second += bytes;
                return true;
            });
        };
        // Files are written under "l/1" but linked as "1", as seen from a page in the same folder:
        // l/1-walls-0.png is reached as 1-walls-0.png.
        summary = writeLevelMap(writer, model, *scene, findings, {"l/1", "1", write}, budget);
        writer.finish();
    }
    bool has(const std::string& text) const { return svg.find(text) != std::string::npos; }
};

TEST(HtmlLevelMap, EachPlaceIsAnElementWithItsFacts) {
    TinyMap m;
    // The sector is renamed in both texts, or the INF item would no longer find it and the
    // elevator facts would be lost. 11 and 12 are the lengths of the two replaced pieces.
    m.level.lev.replace(m.level.lev.find("NAME room_a"), 11, "NAME <b>&a");
    m.level.inf.replace(m.level.inf.find("NAME: room_a"), 12, "NAME: <b>&a");
    m.findings.push_back(
        {"TINY.LEV", lineOf(m.level.lev, "ADJOIN: 1 MIRROR: 3"), Severity::Error, "x", "m"});
    m.findings.push_back(
        {"TINY.O", lineOf(m.level.obj, "LOGIC: STORM1"), Severity::Warning, "y", "m"});
    m.write();
    EXPECT_FALSE(m.summary.pictures);
    EXPECT_EQ(m.summary.sectors, 2u);
    EXPECT_EQ(m.summary.walls, 8u);
    EXPECT_EQ(m.summary.objects, 3u);
    EXPECT_FALSE(m.has("<b>"));
    EXPECT_TRUE(m.has("data-name=\"&lt;b&gt;&amp;a\""));
    EXPECT_TRUE(m.has(">&lt;b&gt;&amp;a</text>"));
    EXPECT_TRUE(m.has("id=\"s1\" class=\"sector elevator\""));
    EXPECT_TRUE(m.has("data-inf=\"ELEVATOR MOVE_FLOOR\""));
    EXPECT_TRUE(m.has("id=\"w0-1\" class=\"wall trigger flagged\""));
    EXPECT_TRUE(m.has("data-adjoin=\"1\" data-mirror=\"3\""));
    EXPECT_TRUE(m.has("id=\"o1\" class=\"obj enemy flagged\""));
    EXPECT_TRUE(m.has("data-logic=\"STORM1\""));
    EXPECT_TRUE(m.has("<g class=\"layer\" data-layer=\"0\">"));
    EXPECT_FALSE(m.has("<image"));
}

TEST(HtmlLevelMap, PastTheBudgetWallsAndObjectsArePicturesWithADataFile) {
    TinyMap m;
    // Two sectors, eight walls and three objects make 13 places, well past a budget of 4. The
    // sectors stay elements all the same.
    m.write(4);
    EXPECT_TRUE(m.summary.pictures);
    EXPECT_FALSE(m.has("class=\"wall "));
    EXPECT_FALSE(m.has("<circle"));
    EXPECT_TRUE(m.has("id=\"s0\""));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : m.files) {
        names.push_back(name);
        if (name.ends_with(".png")) {
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
        }
    }
    // The order matters too: the data file comes first, and files.front() below relies on it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"l/1-data.js", "l/1-walls-0.png", "l/1-objects-0.png",
                                        "l/1-objects-1.png", "l/1-objects-2.png"}));
    EXPECT_EQ(m.summary.files, names);
    const std::string& data = m.files.front().second;
    EXPECT_TRUE(data.starts_with("window.gobLevelData = {"));
    EXPECT_NE(data.find("\"STORM1\""), std::string::npos);
    EXPECT_NE(data.find("\"w0-1\":\"TRIGGER SWITCH1\""), std::string::npos);
    EXPECT_TRUE(m.has("href=\"1-walls-0.png\""));
}

TEST(HtmlLevelMap, PlaceIdsOfFindings) {
    Finding f;
    EXPECT_EQ(placeId(f), "");
    f.sector = 3;
    EXPECT_EQ(placeId(f), "s3");
    f.wall = 1;
    EXPECT_EQ(placeId(f), "w3-1");
    // Starts again from an empty finding, since the sector and wall set above would otherwise
    // still be there beside the object.
    f = Finding{};
    f.object = 7;
    EXPECT_EQ(placeId(f), "o7");
}

}  // namespace
}  // namespace gob::test
