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

// Lev, Obj and Inf are the texts of the level itself; List is the archive's level list, which a
// bare TinyLevel does not have.
enum class Member { Lev, Obj, Inf, List };

struct SpoilCase {
    std::string_view id;
    Member member;
    // A row whose text is no longer in the fixture stops the test with an assertion, so a change
    // to the tiny level must keep these texts or change the rows with it.
    std::string from;    // the text spoilt (its first occurrence in the member)
    std::string to;
    // Searched for after the replacement, so it can name text that only the spoilt member holds,
    // and the line number allows for lines the change adds or takes away.
    std::string lineAt;  // the finding's line holds this text (after the change)
    Severity severity;
    std::optional<Member> findingIn = std::nullopt;  // when not the member spoilt
};

// The tiny level in an archive with its level list.
struct TinyArchive {
    TinyLevel level;
    std::string list = "LEVELS 1\nTiny rooms, TINY\n";
};

// Gives a reference, so that a caller's replace changes the fixture itself. List is not handled
// here and would fall through to the INF text; the overload for TinyArchive takes it first.
std::string& memberText(TinyLevel& f, Member m) {
    return m == Member::Lev ? f.lev : m == Member::Obj ? f.obj : f.inf;
}
std::string& memberText(TinyArchive& a, Member m) {
    return m == Member::List ? a.list : memberText(a.level, m);
}

// Spelt in upper case because the tests compare these names with a finding's member by plain
// equality.
std::string memberName(Member m) {
    return m == Member::Lev   ? "TINY.LEV"
           : m == Member::Obj ? "TINY.O"
           : m == Member::Inf ? "TINY.INF"
                              : "JEDI.LVL";
}

TEST(LevelChecks, CleanLevelHasNoFinding) {
    const std::vector<Finding> found = TinyLevel{}.findings();
    // ADD_FAILURE does not stop the test, so one run prints all the unexpected findings, each with
    // its place and id.
    for (const Finding& f : found) ADD_FAILURE() << f.member << ":" << f.line << ": " << f.message << " [" << f.id << "]";
}

TEST(LevelChecks, EachFaultGivesItsFindingAtItsLine) {
    namespace id = check_id;
    const auto E = Severity::Error;
    const auto W = Severity::Warning;
    // The finding need not lie on the spoilt line. Turning "ADJOIN: 0 MIRROR: 1" into MIRROR: 2 is
    // expected at the wall with "ADJOIN: 1 MIRROR: 3", the other side of the pair, and an outline
    // broken by one wall's RIGHT is expected at the sector's WALLS line.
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
        // A fresh level for each row, so that one row's fault cannot give or hide the finding of
        // the next.
        TinyLevel f;
        std::string& text = memberText(f, c.member);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // Mostly the spoilt member. Renaming room_a to room_b in the LEV is the exception: the
        // duplicate name is reported at the INF item that refers to a sector by name.
        const Member in = c.findingIn.value_or(c.member);
        const std::int32_t line = lineOf(memberText(f, in), c.lineAt);
        // Stops on a lineAt that the text does not hold, before a line number that means nothing
        // is compared with the finding's.
        ASSERT_GT(line, 0);
        const std::vector<Finding> found = f.findings();
        // Takes the first finding with the row's id and passes over the others, as one fault may
        // set off several checks. A row therefore proves that its finding is given, not that it is
        // the only one.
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
    // Run on the session once the level is chosen, to pin down what the counting side made of the
    // spoilt text before the checks are asked about it.
    std::function<void(const Session&)> counts;
    std::string_view id;      // the one finding the checks give on it ("" for none)
    std::string lineAt;       // ... on the line holding this text
    std::string_view absent;  // an id that must not be given
};

TEST(LevelChecks, ChecksReadTheLevelAsTheCountsReadIt) {
    namespace id = check_id;
    // The rows show the three outcomes: a list line that yields no title gives one Members finding
    // and not UnlistedLevel as well; a generator is counted as such (1) with no STORM1 placed (0),
    // and the checks stay silent; DIFF:-1 counts the enemy once at each of the three difficulties,
    // and the checks warn of that reading.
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
        // Built after the replacement, so the archive on disk holds the spoilt text.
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
        // Fills the session's statistics for level 1, so it has to come before the row's counts
        // are looked at.
        ASSERT_TRUE(chooseLevel(session->stats, source, 1, false, progress));
        c.counts(*session);

        Result<LevelModel> model = readLevelModel(source, 1);
        ASSERT_TRUE(model.ok());
        // The reader's own findings start the list, and both checks below add to it, so the loop
        // sees what all three stages report. The model's list is moved from and must not be read
        // after this.
        FindingList found = std::move(model->findings);
        FileIndex files;
        files.addArchive(session->archive);
        checkLevel(*model, files, found);
        checkArchive(path, "TEST.GOB", session->archive, session->catalogue, found);
        std::size_t given = 0;
        for (const Finding& f : found.all()) {
            // Checked before the id is compared, so that a forbidden finding is named as such
            // besides failing as an unexpected one.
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
        // Exactly one finding for a row with an id, so a cause reported twice fails too; none for
        // a row without.
        EXPECT_EQ(given, c.id.empty() ? 0u : 1u);
    }
}

TEST(LevelChecks, MissingMembersAreFindings) {
    TinyLevel f;
    // A level without its LEV still gives a model, with the loss as an Error at the head of its
    // findings. Only that first one is looked at, since others may follow.
    LevelModel noLevel = readLevelModelFromText("TINY", {std::nullopt, f.obj, f.inf});
    ASSERT_FALSE(noLevel.findings.all().empty());
    EXPECT_EQ(noLevel.findings.all()[0].id, check_id::Members);
    EXPECT_EQ(noLevel.findings.all()[0].severity, Severity::Error);
    // A missing INF is milder: one Warning and nothing else, placed on the LEV because there is no
    // INF to point into.
    LevelModel noInf = readLevelModelFromText("TINY", {f.lev, f.obj, std::nullopt});
    ASSERT_EQ(noInf.findings.all().size(), 1u);
    EXPECT_EQ(noInf.findings.all()[0].severity, Severity::Warning);
    EXPECT_EQ(noInf.findings.all()[0].member, "TINY.LEV");
}

}  // namespace
}  // namespace gob::test
