// Each check on the clean fixture level spoilt in one place: the finding, its member and its
// line. The clean level itself gives no finding.
#include <gtest/gtest.h>

#include <functional>

#include "level/scan_driver.h"
#include "level/session.h"
#include "model/check_ids.h"
#include "model/tiny_level.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

enum class Member { Lev, Obj, Inf, List };

struct SpoilCase {
    std::string_view id;
    Member member;
    std::string from;    // the text spoilt (its first occurrence in the member)
    std::string to;
    std::string lineAt;  // the finding's line holds this text (after the change)
    Severity severity;
    std::optional<Member> findingIn = std::nullopt;  // when not the member spoilt
};

// The tiny level in an archive with its level list.
struct TinyArchive {
    TinyLevel level;
    std::string list = "LEVELS 1\nTiny rooms, TINY\n";
};

std::string& memberText(TinyLevel& f, Member m) {
    return m == Member::Lev ? f.lev : m == Member::Obj ? f.obj : f.inf;
}
std::string& memberText(TinyArchive& a, Member m) {
    return m == Member::List ? a.list : memberText(a.level, m);
}

std::string memberName(Member m) {
    return m == Member::Lev   ? "TINY.LEV"
           : m == Member::Obj ? "TINY.O"
           : m == Member::Inf ? "TINY.INF"
                              : "JEDI.LVL";
}

TEST(LevelChecks, CleanLevelHasNoFinding) {
    const std::vector<Finding> found = TinyLevel{}.findings();
    for (const Finding& f : found) ADD_FAILURE() << f.member << ":" << f.line << ": " << f.message << " [" << f.id << "]";
}

TEST(LevelChecks, EachFaultGivesItsFindingAtItsLine) {
    namespace id = check_id;
    const auto E = Severity::Error;
    const auto W = Severity::Warning;
    const std::vector<SpoilCase> cases = {
        {id::CountMismatch, Member::Lev, "NUMSECTORS 2", "NUMSECTORS 3", "NUMSECTORS", E},
        {id::CountMismatch, Member::Lev, "TEXTURES 2", "TEXTURES 1", "TEXTURES", E},
        {id::CountMismatch, Member::Lev, " VERTICES 4", " VERTICES 5", "VERTICES 5", E},
        {id::CountMismatch, Member::Obj, "OBJECTS 3", "OBJECTS 4", "OBJECTS", E},
        {id::CountMismatch, Member::Obj, "SPRS 1", "SPRS 2", "SPRS", E},
        {id::CountMismatch, Member::Inf, "ITEMS 2", "ITEMS 1", "ITEMS", E},
        {id::VertexRange, Member::Lev, "LEFT: 3 RIGHT: 0", "LEFT: 7 RIGHT: 0", "LEFT: 7", E},
        {id::TextureRange, Member::Lev, "FLOOR TEXTURE 1", "FLOOR TEXTURE 5", "FLOOR TEXTURE 5", E},
        {id::TextureRange, Member::Lev, "MID: 0 0 0 0 TOP: 0", "MID: 2 0 0 0 TOP: 0", "MID: 2", E},
        {id::TextureRange, Member::Lev, "SIGN: -1 0 0 ADJOIN: 1", "SIGN: -2 0 0 ADJOIN: 1", "SIGN: -2", E},
        {id::AdjoinRange, Member::Lev, "ADJOIN: 1 MIRROR: 3 WALK: 1", "ADJOIN: 9 MIRROR: 3 WALK: 1", "ADJOIN: 9", E},
        {id::AdjoinRange, Member::Lev, "ADJOIN: 1 MIRROR: 3 WALK: 1", "ADJOIN: 1 MIRROR: 3 WALK: 4", "WALK: 4", E},
        {id::AdjoinRange, Member::Lev, "ADJOIN: 1 MIRROR: 3", "ADJOIN: 1 MIRROR: 8", "MIRROR: 8", E},
        {id::AdjoinMirror, Member::Lev, "ADJOIN: 0 MIRROR: 1", "ADJOIN: 0 MIRROR: 2", "ADJOIN: 1 MIRROR: 3", E},
        {id::AdjoinGeometry, Member::Lev, "X: 10.00 Z: 10.00 # 3", "X: 10.50 Z: 10.00", "ADJOIN: 1", W},
        {id::OpenOutline, Member::Lev, "LEFT: 2 RIGHT: 3", "LEFT: 2 RIGHT: 2", " WALLS 4", W},
        {id::ObjectData, Member::Obj, "CLASS: SPRITE DATA: 0", "CLASS: SPRITE DATA: 3", "DATA: 3", E},
        {id::ObjectOutside, Member::Obj, "X: 15.00", "X: 50.00", "X: 50.00", W},
        {id::Difficulty, Member::Obj, "YAW: 90.00 ROL: 0.00 DIFF: 1", "YAW: 90.00 ROL: 0.00 DIFF: 5", "DIFF: 5", W},
        {id::UnknownLogic, Member::Obj, "LOGIC: STORM1", "LOGIC: STORMY", "STORMY", W},
        {id::UnknownLogic, Member::Obj, "LOGIC: ITEM SHIELD", "LOGIC: ITEM SHIELDS", "SHIELDS", W},
        {id::Unclosed, Member::Obj, "  LOGIC: STORM1\n SEQEND\n", "  LOGIC: STORM1\n", "SEQ\n  LOGIC: STORM1", W},
        {id::Unclosed, Member::Inf, "ITEMS 2\n", "ITEMS 2\n/* note\n", "/* note", W},
        {id::InfPlace, Member::Inf, "CLIENT: room_b", "CLIENT: room_z", "CLIENT", E},
        {id::InfPlace, Member::Inf, "NAME: room_a NUM: 1", "NAME: room_a NUM: 9", "NUM: 9", E},
        {id::InfPlace, Member::Inf, "CLIENT: room_b", "CLIENT: room_b(4)", "CLIENT", E},
        {id::InfClass, Member::Inf, "MOVE_FLOOR", "MOVE_SIDEWAYS", "MOVE_SIDEWAYS", W},
        {id::InfClass, Member::Inf, " SEQ\n  CLASS: TRIGGER SWITCH1\n  CLIENT: room_b\n SEQEND\n", "", "ITEM: LINE", W},
        {id::DuplicateSectorName, Member::Lev, " NAME room_a", " NAME room_b", "ITEM: SECTOR", W, Member::Inf},
        {id::MissingFile, Member::Obj, "SPR: TROOP.WAX", "SPR: OTHER.WAX", "OTHER.WAX", W},
        {id::MissingFile, Member::Inf, "SOUND: 1 LIFT.VOC", "SOUND: 1 LIFT2.VOC", "LIFT2.VOC", W},
        {id::MissingFile, Member::Lev, "PALETTE TINY.PAL", "PALETTE OTHER.PAL", "OTHER.PAL", W},
        {id::BadNumber, Member::Lev, "X: 0.00 Z: 10.00", "X: abc Z: 10.00", "abc", E},
        {id::BadNumber, Member::Obj, "X: 2.00", "X: 1e999", "1e999", E},
        {id::MissingField, Member::Lev, "ADJOIN: -1 MIRROR: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\nSECTOR 1", "ADJOIN: -1 WALK: -1 FLAGS: 0 0 0 LIGHT: 0\nSECTOR 1", "ADJOIN: -1 WALK", E},
        {id::MissingField, Member::Obj, "DATA: 0 X: 2.00", "DATA: 0 Q: 2.00", "Q: 2.00", E},
        {id::UnknownLine, Member::Lev, "PARALLAX", "PARALLAXES 3\nPARALLAX", "PARALLAXES", W},
        {id::SectorNumber, Member::Lev, "SECTOR 1", "SECTOR 4", "SECTOR 4", W},
        {id::ObjectClass, Member::Obj, "CLASS: FRAME", "CLASS: GADGET", "GADGET", W},
    };
    for (const SpoilCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ": " + c.to);
        TinyLevel f;
        std::string& text = memberText(f, c.member);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        const Member in = c.findingIn.value_or(c.member);
        const std::int32_t line = lineOf(memberText(f, in), c.lineAt);
        ASSERT_GT(line, 0);
        const std::vector<Finding> found = f.findings();
        const auto hit = std::find_if(found.begin(), found.end(), [&](const Finding& x) { return x.id == c.id; });
        ASSERT_NE(hit, found.end()) << "no finding";
        EXPECT_EQ(hit->member, memberName(in));
        EXPECT_EQ(hit->line, line) << hit->message;
        EXPECT_EQ(hit->severity, c.severity) << hit->message;
    }
}

// A level rule read one way by the counts (menu, statistics) and another by the checks: each
// row spoils the tiny archive so that the two readings part, and shows what the counts give
// and that the checks say so, once, with the finding that names the cause.
struct DriftCase {
    std::string_view what;
    Member member;
    std::string from;
    std::string to;
    std::function<void(const Session&)> counts;
    std::string_view id;      // the one finding the checks give on it ("" for none)
    std::string lineAt;       // ... on the line holding this text
    std::string_view absent;  // an id that must not be given
};

TEST(LevelChecks, ChecksReadTheLevelAsTheCountsReadIt) {
    namespace id = check_id;
    const std::vector<DriftCase> cases = {
        {"a tab before the list's base name", Member::List, "Tiny rooms, TINY", "Tiny rooms,\tTINY",
         [](const Session& s) { EXPECT_EQ(s.catalogue.title(1), ""); }, id::Members, "Tiny rooms",
         id::UnlistedLevel},
        {"a generator of an item-prefixed enemy", Member::Obj, "LOGIC: STORM1",
         "LOGIC: GENERATOR ITEM STORM1",
         [](const Session& s) {
             EXPECT_EQ(s.stats.generatorCount, 1);
             EXPECT_EQ(s.stats.logicCounts[2][0], 0);  // STORM1 itself is not placed
         },
         "", "", id::UnknownLogic},
        {"DIFF:-1 without a blank", Member::Obj, "YAW: 90.00 ROL: 0.00 DIFF: 1",
         "YAW: 90.00 ROL: 0.00 DIFF:-1",
         [](const Session& s) {  // read as DIFF: 1, for every difficulty
             for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(s.stats.logicCounts[2][d], 1) << d;
         },
         id::DiffReading, "DIFF:-1", ""},
    };
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        TinyArchive a;
        std::string& text = memberText(a, c.member);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        TempDir dir;
        std::vector<GobMemberSource> members = {{"JEDI.LVL", a.list},
                                                {"TINY.LEV", a.level.lev},
                                                {"TINY.O", a.level.obj},
                                                {"TINY.INF", a.level.inf}};
        for (const char* name :
             {"WALL.BM", "FLOOR.BM", "TROOP.WAX", "KEY.FME", "LIFT.VOC", "TINY.PAL", "TINY.GMD"})
            members.push_back({name, "x"});
        const std::string path = writeArchive(dir, members);
        Result<Session> session = openArchive(ArchiveName{path, "TEST.GOB"});
        ASSERT_TRUE(session.ok());
        const LevelSource source{session->archivePath, session->archive, session->catalogue};
        NullProgress progress;
        ASSERT_TRUE(chooseLevel(session->stats, source, 1, false, progress));
        c.counts(*session);

        Result<LevelModel> model = readLevelModel(source, 1);
        ASSERT_TRUE(model.ok());
        FindingList found = std::move(model->findings);
        FileIndex files;
        files.addArchive(session->archive);
        checkLevel(*model, files, found);
        checkArchive(path, "TEST.GOB", session->archive, session->catalogue, found);
        std::size_t given = 0;
        for (const Finding& f : found.all()) {
            EXPECT_NE(f.id, c.absent) << f.message;
            if (f.id != c.id) {
                ADD_FAILURE() << f.member << ":" << f.line << ": " << f.message << " [" << f.id
                              << "]";
                continue;
            }
            ++given;
            EXPECT_EQ(f.member, memberName(c.member));
            EXPECT_EQ(f.line, lineOf(memberText(a, c.member), c.lineAt)) << f.message;
            EXPECT_EQ(f.severity, Severity::Warning) << f.message;
        }
        EXPECT_EQ(given, c.id.empty() ? 0u : 1u);
    }
}

struct Change {
    Member member;
    std::string from;  // its first occurrence in the member
    std::string to;
};

TinyLevel changed(const Change& c) {
    TinyLevel f;
    std::string& text = memberText(f, c.member);
    const std::size_t at = text.find(c.from);
    EXPECT_NE(at, std::string::npos) << c.from;
    if (at != std::string::npos) text.replace(at, c.from.size(), c.to);
    return f;
}

std::string listed(const std::vector<Finding>& found) {
    std::string all;
    for (const Finding& f : found)
        all += f.member + ":" + std::to_string(f.line) + ": " + f.message + " [" +
               std::string(f.id) + "]\n";
    return all;
}

// Sound levels written in ways the game takes: no finding.
TEST(LevelChecks, SoundFormsGiveNoFinding) {
    const std::vector<Change> cases = {
        {Member::Obj,
         "CLASS: FRAME DATA: 0 X: 2.00 Y: 0.00 Z: 2.00 PCH: 0.00 YAW: 0.00 ROL: 0.00 DIFF: 1",
         "DIFF: 1 X: 2.00 Y: 0.00 Z: 2.00 PCH: 0.00 YAW: 0.00 ROL: 0.00 CLASS: FRAME DATA: 0"},
        {Member::Obj,
         " SEQEND\nCLASS: FRAME DATA: 0 X: 2.00 Y: 0.00 Z: 2.00 PCH: 0.00 YAW: 0.00 ROL: 0.00 "
         "DIFF: 1",
         " SEQEND\ndiff: 1 x: 2.00 y: 0.00 z: 2.00 pch: 0.00 yaw: 0.00 rol: 0.00 class: FRAME "
         "data: 0"},
        {Member::Inf, "CLASS: TRIGGER SWITCH1", "CLASS: TELEPORTER BASIC"},
        {Member::Inf, "CLASS: ELEVATOR MOVE_FLOOR", "CLASS: TELEPORTER CHUTE"},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.to);
        const TinyLevel f = changed(c);
        const std::vector<Finding> found = f.findings();
        EXPECT_TRUE(found.empty()) << listed(found);
        const LevelModel m = f.read();
        EXPECT_EQ(m.objects.size(), 3u);
        EXPECT_EQ(m.logicsOf(m.objects[2]).size(), 1u);  // its SEQ block is its own
    }
}

// A fault is reported once, where it stands, and not again through what follows from it.
TEST(LevelChecks, OneFaultOneFinding) {
    namespace id = check_id;
    struct OneCase {
        Change change;
        std::string_view id;
        std::string lineAt;
    };
    const std::string wall3 =
        "WALL LEFT: 3 RIGHT: 0 MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: 0";
    const std::vector<OneCase> cases = {
        {{Member::Inf, "ITEM: SECTOR NAME: room_b", "ITEM: SECTOR"},
         id::MissingField,
         "ITEM: SECTOR"},
        {{Member::Inf, "ITEM: SECTOR NAME: room_b", "ITEM: SECTOR NAME: room_b COLOR: 3"},
         id::UnknownLine,
         "COLOR"},
        {{Member::Inf, "NAME: room_a NUM: 1", "NAME: room_a NUM: one"}, id::BadNumber, "NUM: one"},
        {{Member::Lev, "X: 10.00 Z: 10.00 # 3", "X: 10.00 Z: ten"}, id::BadNumber, "Z: ten"},
        // The trooper stands in room_b, whose outline then has a corner without a place.
        {{Member::Lev, "X: 20.00 Z: 10.00", "X: 20.00 Z: z"}, id::BadNumber, "Z: z"},
        {{Member::Lev, "X: 10.00 Z: 10.00 # 3", "X: 10.00"}, id::MissingField, "X: 10.00\n WALLS"},
        {{Member::Lev, "X: 10.00 Z: 10.00 # 3", "X: nan Z: 10.00"}, id::BadNumber, "nan"},
        {{Member::Lev, "LEFT: 3 RIGHT: 0", "LEFT: 0x1 RIGHT: 0"}, id::BadNumber, "0x1"},
        {{Member::Lev, "ADJOIN: 1 MIRROR: 3", "ADJOIN: 1 MIRROR: 3x"}, id::BadNumber, "MIRROR: 3x"},
        {{Member::Lev, wall3 + " MIRROR: 1", wall3 + " MIRROR: z"}, id::BadNumber, "MIRROR: z"},
        {{Member::Lev, "MID: 0 0 0 0 TOP: 0", "MID: - 0 0 0 TOP: 0"}, id::BadNumber, "MID: -"},
        {{Member::Lev, "FLOOR TEXTURE 1", "FLOOR TEXTURE x1"}, id::BadNumber, "x1"},
        {{Member::Obj, "X: 15.00", "X: nan"}, id::BadNumber, "nan"},
        {{Member::Obj, "X: 15.00 Y: 0.00 ", ""}, id::MissingField, "CLASS: SPRITE"},
        {{Member::Obj, "CLASS: SPRITE DATA: 0", "CLASS: SPRITE DATA: 0.5"}, id::BadNumber, "0.5"},
        {{Member::Obj, "ROL: 0.00 DIFF: 1", "ROL: 0.00 DIFF:-x"}, id::BadNumber, "DIFF:-x"},
        {{Member::Obj, "ROL: 0.00 DIFF: 1", "ROL: 0.00 DIFF: 99999999999"},
         id::Difficulty,
         "DIFF: 99999999999"},
        {{Member::Lev, "LEVELNAME TINY", "LEVELNAME"}, id::MissingField, "LEVELNAME"},
        {{Member::Lev, "PALETTE TINY.PAL", "PALETTE"}, id::MissingField, "PALETTE"},
        {{Member::Lev, "MUSIC TINY.GMD", "MUSIC  # none"}, id::MissingField, "MUSIC"},
        {{Member::Lev, " NAME room_a", " NAME\t"}, id::MissingField, " NAME\t"},
    };
    for (const OneCase& c : cases) {
        SCOPED_TRACE(c.change.to);
        const TinyLevel f = changed(c.change);
        std::vector<Finding> found = f.findings();
        // A sector without its name leaves the INF lines naming it without a place.
        if (c.change.from == " NAME room_a")
            std::erase_if(found, [](const Finding& x) { return x.id == check_id::InfPlace; });
        ASSERT_EQ(found.size(), 1u) << listed(found);
        EXPECT_EQ(found[0].id, c.id);
        EXPECT_EQ(found[0].line,
                  lineOf(memberText(const_cast<TinyLevel&>(f), c.change.member), c.lineAt));
    }
}

// What a finding says: counts in the singular where they are one, a number told apart from
// what is no number, values as written, and long texts cut.
TEST(LevelChecks, MessagesSayWhatTheFileHolds) {
    struct MessageCase {
        Change change;
        std::string says;
    };
    const std::string longName(5000, 'Q');
    const std::vector<MessageCase> cases = {
        {{Member::Lev, "TEXTURES 2\n TEXTURE: WALL.BM\n", "TEXTURES 1\n"},
         "but the level has 1 texture"},
        {{Member::Lev, "TEXTURES 2", "TEXTURES 3"}, "TEXTURES 3 but 2 textures follow"},
        {{Member::Lev, " VERTICES 4", " VERTICES 1"}, "declares 1 vertex but 4 follow"},
        {{Member::Lev, "X: 0.00 Z: 0.00", "X: 0x10 Z: 0.00"}, "is not a number: \"0x10\""},
        {{Member::Lev, "X: 0.00 Z: 0.00", "X: 12abc Z: 0.00"}, "is not a number: \"12abc\""},
        {{Member::Lev, "X: 0.00 Z: 0.00", "X: 1e999 Z: 0.00"}, "is not a finite number: \"1e999\""},
        {{Member::Lev, "LEFT: 3 RIGHT: 0", "LEFT: 3.5 RIGHT: 0"}, "is not a whole number: \"3.5\""},
        {{Member::Lev, "LEFT: 3 RIGHT: 0", "LEFT: 2147483648 RIGHT: 0"}, "has LEFT 2147483648,"},
        {{Member::Lev, "LEFT: 3 RIGHT: 0", "LEFT: -99999999999 RIGHT: 0"},
         "has LEFT -99999999999,"},
        {{Member::Obj, "CLASS: SPRITE DATA: 0", "CLASS: SPRITE DATA: 4294967296"},
         "has DATA 4294967296,"},
        {{Member::Lev, "PARALLAX", "P" + longName + "\nPARALLAX"},
         "\"P" + longName.substr(0, 79) + "...\""},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.says.substr(0, 100));
        const std::vector<Finding> found = changed(c.change).findings();
        const bool said = std::any_of(found.begin(), found.end(), [&](const Finding& f) {
            return f.message.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(said) << listed(found);
    }
}

TEST(LevelChecks, MissingMembersAreFindings) {
    TinyLevel f;
    LevelModel noLevel = readLevelModelFromText("TINY", {std::nullopt, f.obj, f.inf});
    ASSERT_FALSE(noLevel.findings.all().empty());
    EXPECT_EQ(noLevel.findings.all()[0].id, check_id::Members);
    EXPECT_EQ(noLevel.findings.all()[0].severity, Severity::Error);
    LevelModel noInf = readLevelModelFromText("TINY", {f.lev, f.obj, std::nullopt});
    ASSERT_EQ(noInf.findings.all().size(), 1u);
    EXPECT_EQ(noInf.findings.all()[0].severity, Severity::Warning);
    EXPECT_EQ(noInf.findings.all()[0].member, "TINY.LEV");
}

}  // namespace
}  // namespace gob::test
