/*
 * Plays scripted keys into runExtract and checks both the files it leaves and the rows it draws.
 * The fixture moves into a temporary folder and builds an archive in its subfolder "arc", which
 * gives the Session the screen works on. A test then prepares existing entries, fills a
 * ScriptedConsole, runs the screen once and reads the folder and the final screen back. The key
 * scripts have to match the prompts exactly, which the checks of exhaustedWaits() and pending()
 * against zero hold them to.
 */
#include "screens/extract_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_archive.h"

namespace gob {
namespace {

namespace fs = std::filesystem;

// Extraction writes to the current directory: each test runs inside its own folder.
class ExtractTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    // Leaves the folder before dir_ is destroyed, and gives later tests in the process their old
    // working directory back.
    void TearDown() override { fs::current_path(previous_); }

    // Keeps the archive in "arc", away from the files that extraction writes. A failed load is
    // recorded with EXPECT, because ASSERT cannot be used in a function that returns a value; the
    // session then comes back with an empty archive.
    Session sessionWith(const std::vector<GobMemberSource>& members) {
        fs::create_directory(dir_.file("arc"));
        Session session;
        session.archivePath = test::writeArchive(dir_, members, "arc/TEST.GOB");
        auto archive = loadDirectory(session.archivePath);
        EXPECT_TRUE(archive) << archive.error().detail;
        if (archive) session.archive = *archive;
        return session;
    }

    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names in the working folder, without the archive's own folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            if (entry.path().filename() != "arc") names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to be comparable with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A row left of the box, which stays on the screen after "Overwrite".
    static std::string leftOfBox(const Screen& screen, int row) {
        // Keeps the first 48 columns and cuts trailing blanks. On a blank row find_last_not_of
        // gives npos, and npos + 1 wraps to 0, so the result is empty.
        const std::string text = screen.rowText(row).substr(0, 48);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    test::TempDir dir_;
    fs::path previous_;
};

// The explicit length 11 keeps the zero byte, at which a plain literal would end: 4 + 1 + 2 + 4
// characters. With 20000 more the member has the 20011 bytes shown as its length. Zero byte and
// line end would reveal a text-mode copy.
const std::string MemberBytes = std::string("head\0\r\nbody", 11) + std::string(20000, 'x');

TEST_F(ExtractTest, FreeNameWritesTheMemberAndReportsEachStep) {
    const Session session = sessionWith({{"DATA.BIN", MemberBytes}});
    // The first Enter picks the member, the second answers "Press any key".
    ScriptedConsole console{keys::Enter, keys::Enter};
    runExtract(console, session);
    EXPECT_EQ(contents("DATA.BIN"), MemberBytes);
    const Screen& s = console.screen();
    EXPECT_EQ(s.rowTextTrimmed(1), "Extracting DATA.BIN");
    EXPECT_EQ(s.rowTextTrimmed(2), "Length: 20011");
    // The untrimmed row shows that the text begins in the first column: 13 characters and one
    // blank.
    EXPECT_EQ(s.rowText(2).substr(0, 14), "Length: 20011 ");
    EXPECT_EQ(s.rowTextTrimmed(3), "Finished... Press any key");
    EXPECT_EQ(console.exhaustedWaits(), 0);
    EXPECT_EQ(console.pending(), 0u);
}

TEST_F(ExtractTest, ExistingNameIsWarnedAboutAndReplacedOnlyOnOverwrite) {
    // At 30025 bytes it is longer than the member's 20011, so overwriting without truncation would
    // leave a tail and fail the comparison.
    const std::string old = "an older and longer file " + std::string(30000, 'o');
    // The first Enter picks the member and raises the box, which opens on "Abort". Two Downs reach
    // "Overwrite", and its last Enter answers the closing prompt. The other ways out end without a
    // prompt, so they need no further key.
    const struct {
        const char* choice;
        std::vector<Key> keys;
        bool replaced;
    } cases[] = {
        {"Abort", {keys::Enter, keys::Enter}, false},
        {"Esc", {keys::Enter, keys::Esc}, false},
        {"Left", {keys::Enter, keys::Left}, false},
        {"command key", {keys::Enter, keys::plain('e')}, false},
        {"Overwrite", {keys::Enter, keys::Down, keys::Down, keys::Enter, keys::Enter}, true},
    };
    const Session session = sessionWith({{"DATA.BIN", MemberBytes}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The existing entry differs in case: it is the one warned about and replaced.
        std::ofstream("data.bin", std::ios::binary) << old;
        ScriptedConsole console;
        for (Key key : c.keys) console.push(key);
        runExtract(console, session);
        EXPECT_EQ(contents("data.bin"), c.replaced ? MemberBytes : old);
        // A single entry in the old spelling shows that no DATA.BIN was created beside data.bin.
        EXPECT_EQ(entries(), std::vector<std::string>{"data.bin"});
        const Screen& s = console.screen();
        EXPECT_EQ(s.rowTextTrimmed(1), "WARNING!! DATA.BIN Already Exist in Directory!");
        EXPECT_NE(s.rowText(7).find("* File Exists *"), std::string::npos);
        if (c.replaced) {
            // The lines follow at the cursor the box left, below "Overwrite".
            EXPECT_EQ(leftOfBox(s, 12), "Extracting DATA.BIN");
            // Row 13 between the two holds the length, as in the run without a box.
            EXPECT_EQ(leftOfBox(s, 14), "Finished... Press any key");
        }
        EXPECT_EQ(console.exhaustedWaits(), 0);
        EXPECT_EQ(console.pending(), 0u);
    }
}

TEST_F(ExtractTest, ChangeFilenameAsksAgainUntilTheNameIsFree) {
    const Session session = sessionWith({{"DATA.BIN", MemberBytes}});
    std::ofstream("DATA.BIN") << "keep";
    std::ofstream("TAKEN.BIN") << "keep too";
    // Enter picks the member; Down and Enter choose the entry below "Abort", which asks for a new
    // name.
    ScriptedConsole console{keys::Enter, keys::Down, keys::Enter};
    // Leading blanks and letter case do not make this name free: it meets TAKEN.BIN, so the box
    // comes up again and needs Down and Enter once more.
    console.type("  taken.bin\r");
    console.push(keys::Down);
    console.push(keys::Enter);
    // The quotes are dropped and the blank inside is kept, so the file is called new one.bin.
    console.type("\"new one.bin\"\r");
    console.push(keys::Enter);
    runExtract(console, session);
    EXPECT_EQ(contents("DATA.BIN"), "keep");
    EXPECT_EQ(contents("TAKEN.BIN"), "keep too");
    EXPECT_EQ(contents("new one.bin"), MemberBytes);
    // The free name was found on a cleared screen; the line still names the member.
    EXPECT_EQ(console.screen().rowTextTrimmed(1), "Extracting DATA.BIN");
    EXPECT_EQ(console.exhaustedWaits(), 0);
}

TEST_F(ExtractTest, UnusableNamesAndFailuresAreAnsweredInOneLine) {
    const Session session =
        sessionWith({{"DATA.BIN", MemberBytes}, {"C:", "drive only"}, {"..", "dots"}});
    // A wildcard cannot be created.
    {
        std::ofstream("DATA.BIN") << "keep";
        ScriptedConsole console{keys::Enter, keys::Down, keys::Enter};
        // The pattern would match the existing DATA.BIN, yet it is refused as a name and the file
        // stays alone in the folder.
        console.type("d*.bin\r");
        console.push(keys::Enter);
        runExtract(console, session);
        EXPECT_EQ(console.screen().rowTextTrimmed(1), "Wildcards * and ? Not Allowed in Filename!");
        EXPECT_EQ(entries(), std::vector<std::string>{"DATA.BIN"});
        EXPECT_EQ(console.exhaustedWaits(), 0);
        EXPECT_EQ(console.pending(), 0u);
        // Each block removes its file, so the next starts from an empty folder.
        fs::remove("DATA.BIN");
    }
    // A member name that is no file name: the user names the file first.
    {
        // Down moves to the second member, "C:". No box comes up, so the name is typed right after
        // Enter.
        ScriptedConsole console{keys::Down, keys::Enter};
        console.type("drive.txt\r");
        console.push(keys::Enter);
        runExtract(console, session);
        EXPECT_EQ(contents("drive.txt"), "drive only");
        EXPECT_EQ(console.exhaustedWaits(), 0);
        fs::remove("drive.txt");
    }
    // An empty typed name cannot be created: one line says so, and nothing is written.
    {
        // Two Downs reach the third member, "..", whose four bytes "dots" give the length checked
        // below.
        ScriptedConsole console{keys::Down, keys::Down, keys::Enter};
        console.type("\r");
        console.push(keys::Enter);
        runExtract(console, session);
        const Screen& s = console.screen();
        EXPECT_EQ(s.rowTextTrimmed(1), "Extracting ..");
        EXPECT_EQ(s.rowTextTrimmed(2), "Length: 4");
        // The wording of the failure is left open; the row must only hold some text other than the
        // success line.
        EXPECT_NE(s.rowTextTrimmed(3), "");
        EXPECT_NE(s.rowTextTrimmed(3), "Finished... Press any key");
        EXPECT_TRUE(entries().empty());
        EXPECT_EQ(console.exhaustedWaits(), 0);
        EXPECT_EQ(console.pending(), 0u);
    }
    // A file of that name without any write bit: "Overwrite" is refused in one line, also
    // when the superuser runs the program.
    {
        std::ofstream("DATA.BIN") << "keep";
        fs::permissions("DATA.BIN", fs::perms(0444));
        ScriptedConsole console{keys::Enter, keys::Down, keys::Down, keys::Enter, keys::Enter};
        runExtract(console, session);
        EXPECT_EQ(leftOfBox(console.screen(), 14), "DATA.BIN is read-only");
        EXPECT_EQ(contents("DATA.BIN"), "keep");
        EXPECT_EQ(entries(), std::vector<std::string>{"DATA.BIN"});
        EXPECT_EQ(console.exhaustedWaits(), 0);
        // Works on a read-only file because removal depends on the folder's permissions, not on
        // the file's.
        fs::remove("DATA.BIN");
    }
    // A directory of that name raises the warning; "Overwrite" is then refused in one line.
    fs::create_directory("DATA.BIN");
    // Same keys as for the read-only file: pick the member, go down to "Overwrite", confirm, then
    // answer the closing prompt.
    ScriptedConsole console{keys::Enter, keys::Down, keys::Down, keys::Enter, keys::Enter};
    runExtract(console, session);
    const Screen& s = console.screen();
    EXPECT_EQ(leftOfBox(s, 12), "Extracting DATA.BIN");
    EXPECT_NE(leftOfBox(s, 14), "");
    EXPECT_NE(leftOfBox(s, 14), "Finished... Press any key");
    // The row after the refusal is empty, so the answer took one line only.
    EXPECT_EQ(leftOfBox(s, 15), "");
    EXPECT_TRUE(fs::is_directory("DATA.BIN"));
    // The directory has to survive untouched, with nothing written inside it either.
    EXPECT_TRUE(fs::is_empty("DATA.BIN"));
    EXPECT_EQ(entries(), std::vector<std::string>{"DATA.BIN"});
    EXPECT_EQ(console.exhaustedWaits(), 0);
    EXPECT_EQ(console.pending(), 0u);
}

TEST_F(ExtractTest, RepeatedNamesWriteTheChosenRow) {
    const Session session = sessionWith({{"TWIN.TXT", "first"}, {"twin.txt", "second"}});
    // Down picks the second row. The names differ only in case, so a lookup by name could end at
    // the first; the length 6 of "second", against 5 for "first", tells the rows apart.
    ScriptedConsole console{keys::Down, keys::Enter, keys::Enter};
    runExtract(console, session);
    EXPECT_EQ(contents("twin.txt"), "second");
    EXPECT_EQ(console.screen().rowTextTrimmed(2), "Length: 6");
}

}  // namespace
}  // namespace gob
