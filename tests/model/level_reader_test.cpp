// The structural reader: what it keeps of each member, with line numbers, and how it takes
// letter case, field order, tabs and comments.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/check_ids.h"
#include "model/level_reader.h"
#include "model/model_budget.h"
#include "archive/gob_directory.h"
#include "level/catalogue.h"
#include "level/pass_job.h"
#include "model/tiny_level.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// Checks what the reader stores for a level, before any of the checks in checkLevel run.
// TinyLevel's texts are read into a LevelModel, and values, names and line numbers are compared
// with the texts; names, logics, classes and references are reached through the model. Further
// tests rewrite one wall line in other spellings, hide lines in comments, and read the same
// members once from an archive and once from memory, expecting equal results.
TEST(LevelReader, KeepsTheStructureWithLineNumbers) {
    const TinyLevel f;
    const LevelModel m = f.read();
    EXPECT_EQ(m.text(m.header.levelName.name), "TINY");
    EXPECT_EQ(m.text(m.header.palette.name), "TINY.PAL");
    ASSERT_EQ(m.header.textures.size(), 2u);
    EXPECT_EQ(m.text(m.header.textures[1].name), "FLOOR.BM");
    EXPECT_EQ(m.header.textures[1].line, lineOf(f.lev, "FLOOR.BM"));
    EXPECT_EQ(m.header.declaredSectors.value, 2);

    ASSERT_EQ(m.sectors.size(), 2u);
    const LevelSector& a = m.sectors[0];
    EXPECT_EQ(m.text(a.name.name), "room_a");
    EXPECT_EQ(a.floorTexture, 1);
    EXPECT_EQ(a.ceilingAltitude, -16.0);
    ASSERT_EQ(a.vertices.size(), 4u);
    EXPECT_EQ(a.vertices[2].x, 10.0);
    EXPECT_EQ(a.vertices[2].z, 10.0);
    ASSERT_EQ(a.walls.size(), 4u);
    // The wall shared by the two rooms: sector 1 lies behind it and wall 3 there is its partner.
    const LevelWall& w = a.walls[1];
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.right, 2);
    EXPECT_EQ(w.sign, -1);
    EXPECT_EQ(w.adjoin, 1);
    EXPECT_EQ(w.mirror, 3);
    EXPECT_EQ(w.walk, 1);
    // The first match is this wall, because the one before it has "ADJOIN: -1", which does not
    // contain the marker.
    EXPECT_EQ(w.line, lineOf(f.lev, "ADJOIN: 1"));

    ASSERT_EQ(m.objects.size(), 3u);
    const LevelObject& trooper = m.objects[1];
    EXPECT_EQ(trooper.kind, ObjectClass::Sprite);
    EXPECT_EQ(trooper.x, 15.0);
    EXPECT_EQ(trooper.yaw, 90.0);
    ASSERT_EQ(m.logicsOf(trooper).size(), 1u);
    EXPECT_EQ(m.text(m.logicsOf(trooper)[0].name), "STORM1");
    // A logic of two words is kept as one name.
    EXPECT_EQ(m.text(m.logicsOf(m.objects[2])[0].name), "ITEM SHIELD");
    // SEQEND stands directly below the object's one LOGIC line.
    EXPECT_EQ(trooper.seqEndLine, lineOf(f.obj, "LOGIC: STORM1") + 1);

    ASSERT_EQ(m.infItems.size(), 2u);
    const InfItem& sw = m.infItems[1];
    EXPECT_EQ(sw.kind, InfItemKind::Line);
    EXPECT_EQ(m.text(sw.name), "room_a");
    EXPECT_EQ(sw.wall, 1);
    ASSERT_EQ(m.classesOf(sw).size(), 1u);
    EXPECT_EQ(m.classesOf(sw)[0].kind, InfClassKind::Trigger);
    EXPECT_EQ(m.text(m.classesOf(sw)[0].className), "SWITCH1");
    ASSERT_EQ(m.referencesOf(sw).size(), 1u);
    EXPECT_EQ(m.referencesOf(sw)[0].kind, InfReferenceKind::Client);
    EXPECT_EQ(m.referencesOf(sw)[0].line, lineOf(f.inf, "CLIENT:"));
    // Index 2 is the INF. Its last line is the SEQEND after CLIENT:, and the line feed that ends
    // it does not count as one more line.
    EXPECT_EQ(m.lineCounts[2], lineOf(f.inf, "CLIENT:") + 1);
}

// One wall line written in several ways; each must read as the first.
TEST(LevelReader, WallFieldsInAnyCaseOrderAndSpacing) {
    // The second form is in lower case with its fields reversed; the third has tabs, values right
    // after the colon and a carriage return at the end.
    const std::vector<std::string> forms = {
        "WALL LEFT: 1 RIGHT: 2 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 1 MIRROR: 3 WALK: 1 FLAGS: 8 0 0 LIGHT: 4",
        "wall light: 4 flags: 8 0 0 walk: 1 mirror: 3 adjoin: 1 sign: -1 0 0 bot: 0 0 0 0 top: 0 0 0 0 mid: 0 0 0 0 right: 2 left: 1",
        "\tWALL\tLEFT:1\tRIGHT:  2 MID:0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 1 MIRROR: 3 WALK: 1 FLAGS: 8 0 0 LIGHT: 4\r",
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        TinyLevel f;
        // The line replaced has FLAGS 0 and LIGHT 0 where the forms have 8 and 4, so a form whose
        // fields were skipped cannot pass by chance. This text must match TinyLevel exactly: if it
        // is not found, replace throws.
        const std::string wall = "WALL LEFT: 1 RIGHT: 2 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 1 MIRROR: 3 WALK: 1 FLAGS: 0 0 0 LIGHT: 0";
        f.lev.replace(f.lev.find(wall), wall.size(), form);
        const LevelModel m = f.read();
        // The message is evaluated only when the check fails, which is when there is a first
        // finding to show.
        EXPECT_TRUE(m.findings.all().empty()) << m.findings.all()[0].message;
        const LevelWall& w = m.sectors[0].walls[1];
        EXPECT_EQ(w.left, 1);
        EXPECT_EQ(w.right, 2);
        EXPECT_EQ(w.adjoin, 1);
        EXPECT_EQ(w.mirror, 3);
        EXPECT_EQ(w.flags[0], 8);
        EXPECT_EQ(w.light, 4);
    }
}

TEST(LevelReader, CommentsAreTakenAsTheCountingPassesTakeThem) {
    TinyLevel f;
    // A block comment hides its lines (and a line holding both marks); "#" cuts a note.
    f.lev.replace(f.lev.find("NUMSECTORS 2"), 12,
                  "/* NUMSECTORS 7 */\n/*\nTEXTURE: HIDDEN.BM\n*/ NUMSECTORS 2 # two rooms");
    const LevelModel m = f.read();
    EXPECT_TRUE(m.findings.all().empty()) << m.findings.all()[0].message;
    EXPECT_EQ(m.header.declaredSectors.value, 2);
    EXPECT_EQ(m.header.declaredSectors.line, lineOf(f.lev, "*/ NUMSECTORS 2"));
    // The texture inside the block comment would have made three.
    EXPECT_EQ(m.header.textures.size(), 2u);
}

// The reader and the level scan draw the line between small and large levels at one size.
static_assert(ThreadedReadBytes == ThreadedPassBytes);

// A large level is read on three threads, a small one on the calling thread: the same model.
TEST(LevelReader, ThreadsOrNotTheSameModel) {
    TinyLevel small;
    small.obj +=
        "CLASS: SPRITE DATA: 9 X: 5 Y: 0 Z: 5 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n";  // findings
    small.inf.replace(small.inf.find("CLIENT: room_b"), 14, "CLIENT: room_b extra COLOR: 3");
    TinyLevel large = small;
    for (int i = 0; i < 5000; ++i) large.inf += "# " + std::string(60, 'x') + "\n";
    ASSERT_GE(large.lev.size() + large.obj.size() + large.inf.size(),
              static_cast<std::size_t>(ThreadedReadBytes));
    const LevelModel a = small.read();
    const LevelModel b = large.read();
    ASSERT_EQ(a.findings.all().size(), b.findings.all().size());
    for (std::size_t i = 0; i < a.findings.all().size(); ++i) {
        EXPECT_EQ(a.findings.all()[i].member, b.findings.all()[i].member);
        EXPECT_EQ(a.findings.all()[i].line, b.findings.all()[i].line);
        EXPECT_EQ(a.findings.all()[i].message, b.findings.all()[i].message);
    }
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i)
        EXPECT_EQ(a.text(a.objects[i].className), b.text(b.objects[i].className));
    ASSERT_EQ(a.infReferences.size(), b.infReferences.size());
    for (std::size_t i = 0; i < a.infReferences.size(); ++i)
        EXPECT_EQ(a.text(a.infReferences[i].name), b.text(b.infReferences[i].name));
}

TEST(LevelReader, ReadsFromAnArchiveAsFromTexts) {
    TinyLevel f;
    // A fourth object under "OBJECTS 3", with a SEQ left open, so that the lists compared at the
    // end have something from this member.
    f.obj += "CLASS: SPRITE DATA: 9 X: 5 Y: 0 Z: 5 PCH: 0 YAW: 0 ROL: 0 DIFF: 1\n SEQ\n";  // findings
    // A line longer than a read of the archive, told by its whole length, and the lines after it.
    f.inf.insert(0, "# " + std::string(100000, 'x') + "\n");
    TempDir dir;
    // One member name is in lower case and two are in upper case, so the three have to be matched
    // as one level regardless of case.
    const std::string path =
        writeArchive(dir, {{"tiny.lev", f.lev}, {"TINY.O", f.obj}, {"TINY.INF", f.inf}});
    const auto archive = loadDirectory(path);
    ASSERT_TRUE(archive.ok());
    const LevelCatalogue catalogue = collectLevelNames(*archive);
    const Result<LevelModel> fromArchive = readLevelModel({path, *archive, catalogue}, 1);
    ASSERT_TRUE(fromArchive.ok()) << fromArchive.error().message;
    // Named in lower case like the archive's LEV, since the messages are compared word for word.
    const LevelModel fromText = readLevelModelFromText("tiny", {f.lev, f.obj, f.inf});
    EXPECT_EQ(fromArchive->memberNames[0], "tiny.lev");  // as the directory holds it
    EXPECT_EQ(fromArchive->sectors.size(), fromText.sectors.size());
    EXPECT_EQ(fromArchive->objects.size(), fromText.objects.size());
    EXPECT_EQ(fromArchive->infItems.size(), fromText.infItems.size());
    EXPECT_EQ(fromArchive->lineCounts, fromText.lineCounts);
    // Has to stop the test when the sizes differ, as the loop indexes both lists by the length of
    // one.
    ASSERT_EQ(fromArchive->findings.all().size(), fromText.findings.all().size());
    for (std::size_t i = 0; i < fromText.findings.all().size(); ++i) {
        EXPECT_EQ(fromArchive->findings.all()[i].line, fromText.findings.all()[i].line);
        EXPECT_EQ(fromArchive->findings.all()[i].message, fromText.findings.all()[i].message);
    }
}

// A read without objects takes the ".LEV" and ".INF" as a whole read does and nothing of the
// ".O" but its bytes: a member past any budget is no fault of it, one that cannot be read is.
TEST(LevelReader, AReadWithoutObjectsOnlyReadsThroughTheObjects) {
    TinyLevel f;
    f.obj += "CLASS: SPRITE DATA: 9 X: x Y: 0 Z: 5\n";  // a bad number: a finding
    std::string huge = "O 1.1\n";
    for (int i = 0; i < 40000; ++i) huge += "CLASS: SPRITE\n";  // a large model, read threaded
    TempDir dir;
    for (const std::string& obj : {f.obj, huge}) {
        // The ".O" last, so that cutting the file short leaves the other members whole.
        const std::string path =
            writeArchive(dir, {{"TINY.LEV", f.lev}, {"TINY.INF", f.inf}, {"TINY.O", obj}});
        const auto archive = loadDirectory(path);
        ASSERT_TRUE(archive.ok());
        const LevelCatalogue catalogue = collectLevelNames(*archive);
        const LevelSource source{path, *archive, catalogue};
        constexpr std::size_t Budget = 2u << 20;
        const auto read = [&](ModelMembers members) {
            return readLevelModelWithin(source, 1, Budget, nullptr, {}, members);
        };
        const auto whole = read(ModelMembers::All);
        const auto without = read(ModelMembers::WithoutObjects);
        ASSERT_TRUE(without.ok()) << without.error().message;
        EXPECT_TRUE(without->present[1]);
        EXPECT_TRUE(without->objects.empty());
        EXPECT_EQ(without->objectVersion, "");
        for (const Finding& finding : without->findings.all())
            EXPECT_NE(finding.member, "TINY.O") << finding.message;
        if (obj == huge) {
            ASSERT_FALSE(whole.ok());
            EXPECT_EQ(whole.error().kind, ModelError::Kind::TooLarge);
        } else {
            ASSERT_TRUE(whole.ok()) << whole.error().message;
            ASSERT_FALSE(whole->objects.empty());
            ASSERT_EQ(without->sectors.size(), whole->sectors.size());
            for (std::size_t s = 0; s < whole->sectors.size(); ++s) {
                EXPECT_EQ(without->text(without->sectors[s].name.name),
                          whole->text(whole->sectors[s].name.name));
                EXPECT_EQ(without->sectors[s].walls.size(), whole->sectors[s].walls.size());
            }
            ASSERT_EQ(without->infItems.size(), whole->infItems.size());
            for (std::size_t i = 0; i < whole->infItems.size(); ++i)
                EXPECT_EQ(without->text(without->infItems[i].name),
                          whole->text(whole->infItems[i].name));
            EXPECT_EQ(without->infClasses.size(), whole->infClasses.size());
        }
        const MemberEntry& o = archive->row(findMember(*archive, "TINY.O"));
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(o.offset + 5));
        const auto cutWhole = read(ModelMembers::All);
        const auto cutWithout = read(ModelMembers::WithoutObjects);
        ASSERT_FALSE(cutWithout.ok());
        EXPECT_EQ(cutWithout.error().kind, ModelError::Kind::Unreadable);
        ASSERT_FALSE(cutWhole.ok());
        EXPECT_EQ(cutWithout.error().message, cutWhole.error().message);
    }
}

}  // namespace
// A budget holds for the three members together, read side by side: lines that each make an
// item (sectors, objects, INF items) stop the read once the parts hold more than it.
TEST(LevelReader, AModelStopsAtItsBudget) {
    const auto lines = [](std::string_view line, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += line;
        return text;
    };
    const std::string lev = lines("SECTOR\n", 40000), obj = lines("CLASS: SPRITE\n", 40000),
                      inf = lines("ITEM: SECTOR NAME: x\n", 40000);
    const std::string someLev = lev.substr(0, 6000 * 7), someObj = obj.substr(0, obj.size() / 2),
                      someInf = inf.substr(0, inf.size() / 2);
    struct Case {
        std::string what;
        LevelTexts texts;
    };
    const std::vector<Case> cases = {
        {"sectors", {lev, std::nullopt, std::nullopt}},
        {"objects", {"LEV 2.1\n", obj, std::nullopt}},
        {"items", {"LEV 2.1\n", std::nullopt, inf}},
    };
    constexpr std::size_t Budget = 2u << 20;
    for (const Case& c : cases) {
        const Result<LevelModel, ModelError> within = readLevelModelFromTextWithin("BIG", c.texts, Budget);
        ASSERT_FALSE(within.ok()) << c.what;
        EXPECT_EQ(within.error().kind, ModelError::Kind::TooLarge) << c.what;
        EXPECT_NE(within.error().message.find("more than 2 MiB"), std::string::npos) << c.what;
        // Without the budget the same text is read whole, and is larger than it.
        const LevelModel whole = readLevelModelFromText("BIG", c.texts);
        EXPECT_GT(modelBytes(whole), static_cast<std::int64_t>(Budget)) << c.what;
        EXPECT_TRUE(readLevelModelFromTextWithin("BIG", c.texts, DefaultModelBudget).ok()) << c.what;
    }
    // Whatever the budget asked, a model may take about its members' size, and at least
    // MinModelBudget: 400,000 lines of SECTOR (2.8 MB) would make some 90 MB.
    const Result<LevelModel, ModelError> sectors =
        readLevelModelFromTextWithin("BIG", {lines("SECTOR\n", 400000), std::nullopt, std::nullopt}, DefaultModelBudget);
    ASSERT_FALSE(sectors.ok());
    EXPECT_NE(sectors.error().message.find("more than 32 MiB"), std::string::npos) << sectors.error().message;
    EXPECT_EQ(modelBudgetFor(1000), MinModelBudget);
    EXPECT_EQ(modelBudgetFor(std::int64_t{100} << 20), std::size_t{125} << 20);
    EXPECT_EQ(modelBudgetFor(std::int64_t{100} << 30), DefaultModelBudget);
    EXPECT_EQ(modelBudgetFor(std::int64_t{100} << 20, 1u << 20), 1u << 20);
    // The parts share the budget: a budget each member alone fits is too small for the three.
    const std::vector<LevelTexts> alone = {{someLev, std::nullopt, std::nullopt},
                                           {"LEV 2.1\n", someObj, std::nullopt},
                                           {"LEV 2.1\n", std::nullopt, someInf}};
    std::int64_t largest = 0, sum = 0;
    for (const LevelTexts& texts : alone) {
        const std::int64_t bytes = modelBytes(readLevelModelFromText("BIG", texts));
        largest = std::max(largest, bytes);
        sum += bytes;
    }
    const auto shared = static_cast<std::size_t>(largest + largest / 4);
    ASSERT_GT(sum, static_cast<std::int64_t>(shared));
    for (const LevelTexts& texts : alone) EXPECT_TRUE(readLevelModelFromTextWithin("BIG", texts, shared).ok());
    EXPECT_FALSE(readLevelModelFromTextWithin("BIG", {someLev, someObj, someInf}, shared).ok());
}

}  // namespace gob::test
