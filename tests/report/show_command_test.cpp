// gobreport show: statuses and messages, the text and JSON forms of one sound, text and
// binary members, members and textures found through --with, archive texts escaped on a
// terminal, and every sound, tune, model and path of the demo read without a warning.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "encoders/voc_encoder.h"
#include "report/report_run.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

// The iterator pair copies the full length, so zero bytes inside the data survive.
std::string bytesOf(const std::vector<std::uint8_t>& v) {
    return {v.begin(), v.end()};
}

// GoogleTest builds a new fixture for each test, which gives each its own directory and archives.
// Members are initialised in the order they are declared, so dir and box have to stay above
// archive, whose initialiser uses both.
class ShowFixture : public ::testing::Test {
  protected:
    TempDir dir;
    // One text block carrying a raw escape byte, then one block of three samples. The tests below
    // rely on this order: blocks[0] is the text and blocks[1] the sound.
    std::string sound() {
        const std::vector<std::uint8_t> samples{0x80, 0xC0, 0x40};
        return bytesOf(encoders::VocWriter().text("red \x1b[31m").sound(0xA6, samples).finish());
    }
    // A.BM is found in OTHER.GOB alone and MISSING.BM in neither archive, which is what tells the
    // missing-texture answers with and without --with apart.
    std::string box = "3DO 1.2\nTEXTURES 2\n TEXTURE: A.BM\n TEXTURE: MISSING.BM\n";
    // BAD.VOC has the length of a real signature, 19 letters and blanks plus the byte 0x1a, but
    // the wrong words. BLOB.DAT is given its length of 3, since a plain literal would end at its
    // zero byte. The message about row 9 depends on there being five members.
    std::string archive =
        writeArchive(dir,
                     {
                         {"GOOD.VOC", sound()},
                         {"BAD.VOC", "Creative Noise File\x1a" + std::string(12, '\0')},
                         {"NOTES.TXT", "a\r\nb\r\n"},
                         {"BLOB.DAT", std::string("\x01\0\x02", 3)},
                         {"BOX.3DO", box},
                     },
                     "MAIN.GOB");
    // FAR.3DO is stored here but names BLOB.DAT, which is in MAIN.GOB, so its textures have to be
    // looked for in both archives. The single byte in A.BM shows that a texture counts as found by
    // its name, without being decoded.
    std::string other = writeArchive(dir,
                                     {{"A.BM", "x"},
                                      {"ONLY.VUE", "vue 1\n"},
                                      {"FAR.3DO", "3DO 1.2\nTEXTURES 1\n TEXTURE: BLOB.DAT\n"}},
                                     "OTHER.GOB");
};

TEST_F(ShowFixture, StatusesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of standard output
        std::string err;  // all of standard error
    };
    // The pairs matter: ONLY.VUE fails alone and is found through --with, and notes.txt finds
    // NOTES.TXT in spite of its case. A file that cannot be opened is named in the message when it
    // came from --with, but not when it is the main archive.
    const std::vector<Case> cases = {
        {{archive, "GOOD.VOC"}, 0, "Sample format : 8-bit unsigned PCM\n", ""},
        {{archive, "#1"}, 0, "Nominal rate  : 11025 Hz\n", ""},
        {{archive, "BAD.VOC"},
         1,
         "",
         "gobreport: BAD.VOC: VOC: the first 20 bytes are not the signature of a sound file\n"},
        {{archive, "notes.txt"}, 0, "Kind      : text\nLines     : 2\nLine ends : CR LF\n", ""},
        {{archive, "BLOB.DAT"}, 0, "Archive : MAIN.GOB\nMember  : BLOB.DAT\n", ""},
        {{archive, "BLOB.DAT"}, 0, "Kind    : binary\n", ""},
        {{archive, "NOPE.VOC"}, 1, "", "gobreport: no member named NOPE.VOC\n"},
        {{archive, "#9"}, 1, "", "gobreport: no member row 9 (the archive has 5 members)\n"},
        {{archive, "ONLY.VUE"}, 1, "", "gobreport: no member named ONLY.VUE\n"},
        {{archive, "ONLY.VUE", "--with", other}, 0, "Archive   : OTHER.GOB\n", ""},
        {{archive, "BOX.3DO"}, 0, "Missing textures : A.BM, MISSING.BM\n", ""},
        {{archive, "BOX.3DO", "--with", other}, 0, "Missing textures : MISSING.BM\n", ""},
        {{archive, "FAR.3DO", "--with", other}, 0, "Missing textures : none\n", ""},
        {{archive, "BOX.3DO", "--with", dir.file("NONE.GOB")},
         1,
         "",
         "gobreport: " + dir.file("NONE.GOB") + ": File not Found!\n"},
        {{dir.file("NONE.GOB"), "GOOD.VOC"}, 1, "", "gobreport: File not Found!\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"show"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ReportRun run = runGobreport(args);
        // Failures are labelled with args[1], so each case has to give at least an archive and a
        // member.
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
        // An empty text needs its own branch: find("") succeeds on any output, so the search would
        // not notice text printed beside an error.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "") << c.args[1];
        } else {
            EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args[1] << ":\n" << run.out;
        }
    }
    // An archive without a member is a usage error, status 2, in contrast to the 1 for a member
    // that cannot be found.
    EXPECT_EQ(runGobreport({"show", archive}).status, 2);
}

TEST_F(ShowFixture, JsonHoldsTheSameFacts) {
    const ReportRun run = runGobreport({"show", "--json", archive, "GOOD.VOC"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json facts = nlohmann::json::parse(run.out);
    EXPECT_EQ(facts["member"], "GOOD.VOC");
    EXPECT_EQ(facts["kind"], "sound");
    // sound() builds the same bytes on each call, so it can stand in for the stored member's size.
    EXPECT_EQ(facts["size"], sound().size());
    // The rate comes from the byte 0xA6, which is 166: 1000000 / (256 - 166) = 11111.11 after
    // rounding to two decimals. The nominal rate below is the usual rate it stands for.
    EXPECT_EQ(facts["rate"], 11111.11);
    EXPECT_EQ(facts["nominalRate"], 11025);
    EXPECT_EQ(facts["frames"], 3);
    // JSON has its own escapes, so the escape byte comes back unchanged after parsing.
    EXPECT_EQ(facts["blocks"][0]["text"], "red \x1b[31m");
    EXPECT_EQ(facts["blocks"][1]["frames"], 3);
    EXPECT_TRUE(facts["loops"].empty());
}

TEST_F(ShowFixture, LongListsAreCut) {
    encoders::VocWriter voc;
    const std::vector<std::uint8_t> one{0x80};
    // One sample in each block makes the total easy to tell: 300 frames are reported although 256
    // blocks are listed, so the sum has to cover the blocks that were cut as well.
    for (int i = 0; i < 300; ++i) voc.sound(0xA5, one);
    const std::string many = writeArchive(dir, {{"MANY.VOC", bytesOf(voc.finish())}}, "MANY.GOB");
    const nlohmann::json facts =
        nlohmann::json::parse(runGobreport({"show", "--json", many, "MANY.VOC"}).out);
    EXPECT_EQ(facts["blocks"].size(), 256u);
    EXPECT_EQ(facts["blocksNotListed"], 45);  // 300 sound blocks and the terminator
    EXPECT_EQ(facts["frames"], 300);
}

TEST_F(ShowFixture, ArchiveTextsAreEscapedOnATerminalOnly) {
    // The second argument says that the output is a terminal. The escape byte must then appear as
    // the four characters \x1b, so that a text from an archive cannot steer the terminal; without
    // the argument the raw byte is kept.
    const ReportRun terminal = runGobreport({"show", archive, "GOOD.VOC"}, true);
    EXPECT_NE(terminal.out.find("text red \\x1b[31m\n"), std::string::npos) << terminal.out;
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);
    const ReportRun file = runGobreport({"show", archive, "GOOD.VOC"});
    EXPECT_NE(file.out.find("text red \x1b[31m\n"), std::string::npos) << file.out;
}

TEST(ShowDemo, EverySoundTuneModelAndPathReadsCleanly) {
    const std::string demo = GOB_DEMO_ARCHIVE;
    for (const char* member :
         {"ALARM.VOC", "DOOROPN.VOC", "LIFTRUN.VOC", "SWITCH.VOC", "CITADEL.GMD", "OUTPOST.GMD",
          "REFINERY.GMD", "ANTENNA.3DO", "CRATE.3DO", "CRANE.VUE", "SHUTTLE.VUE"}) {
        const ReportRun run = runGobreport({"show", "--json", demo, member});
        ASSERT_EQ(run.status, 0) << member << ": " << run.err;
        const nlohmann::json facts = nlohmann::json::parse(run.out);
        EXPECT_TRUE(facts["warnings"].empty()) << member << ": " << facts["warnings"];
        // The key is read with a default because sounds and tunes have no textures to list, and
        // indexing a const object with a key it lacks is undefined. The warnings above are indexed
        // directly, so each kind of member has to carry that key.
        EXPECT_TRUE(facts.value("missingTextures", nlohmann::json::array()).empty()) << member;
    }
    const nlohmann::json lift =
        nlohmann::json::parse(runGobreport({"show", "--json", demo, "LIFTRUN.VOC"}).out);
    // An endless loop is reported as a word where a number of plays would otherwise stand.
    EXPECT_EQ(lift["loops"][0]["plays"], "endless");
    const nlohmann::json crane =
        nlohmann::json::parse(runGobreport({"show", "--json", demo, "CRANE.VUE"}).out);
    // Four plain strings in braces make a JSON array, so the order of the ids is compared too.
    EXPECT_EQ(crane["ids"], nlohmann::json({"crane", "crane_back", "bell", "bell_back"}));
    const nlohmann::json tune =
        nlohmann::json::parse(runGobreport({"show", "--json", demo, "OUTPOST.GMD"}).out);
    EXPECT_EQ(tune["tracks"].size(), 2u);
}

}  // namespace
}  // namespace gob::test
