// The words of short lines found from byte masks against the plain split, and the ".INF"
// reader that takes them against the one that splits every line the plain way.
#include "model/accel/short_words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/simd.h"
#include "model/generated_level.h"
#include "model/member_readers.h"

namespace gob::test {
namespace {

// The fast split may turn a line down, and its caller then has to use the plain one. Lines it
// turns down are skipped here; for those it takes, each word and each rest must agree with
// model::Words.
TEST(ShortWords, AreThoseOfThePlainSplit) {
    // Lines of blanks, colons, notes and word bytes, of every length around the bounds.
    std::mt19937 random(7);
    // Space and colon stand twice, so they are drawn twice as often as the others.
    constexpr std::string_view Alphabet = "  \t\r\v::#AbZ19-._";
    std::size_t taken = 0;
    for (int round = 0; round < 20000; ++round) {
        // Lengths up to 70 go beyond the 65 bytes that the fixed cases below show to be refused.
        std::string line(std::uniform_int_distribution<std::size_t>(0, 70)(random), ' ');
        const bool rare = random() % 2 == 0;  // most lines without "#" and inner colons
        for (char& c : line) {
            c = Alphabet[random() % Alphabet.size()];
            if (!rare && (c == '#' || c == ':')) c = 'x';
        }
        model::accel::ShortWords fast;
        if (!fast.split(line)) continue;
        ++taken;
        const model::Words plain(line);
        ASSERT_EQ(fast.size(), plain.size()) << '"' << line << '"';
        // The index runs one past the last word on purpose: both splits must also agree on what
        // they give there.
        for (std::size_t i = 0; i <= plain.size(); ++i) {
            EXPECT_EQ(fast[i], plain[i]) << '"' << line << "\" word " << i;
            EXPECT_EQ(fast.rest(i), plain.rest(i)) << '"' << line << "\" rest " << i;
        }
    }
    // With SSE2 at least one line must have been taken, or the comparison above would have checked
    // nothing; without it split must refuse them all.
    EXPECT_EQ(taken > 0, GOB_SSE2 != 0);
    // What is left to the plain split.
    for (const std::string& line : {std::string("  CLASS: ELEVATOR"), std::string(65, 'A'),
                                    std::string("  CLIENT: room1 # note"), std::string("  CLIENT:room1_2_3")}) {
        model::accel::ShortWords fast;
        // Just the first line has 17 bytes, so it alone is expected to be taken, and only with
        // SSE2. The others are refused for their length, for a note and for a colon inside a word.
        EXPECT_EQ(fast.split(line), line.size() == 17 && GOB_SSE2) << line;
    }
}

// The flag chooses between the reader that uses the short words and the one that splits plainly.
// Lines are passed without "\n" but with any "\r", as the CR cases need.
LevelModel readInf(std::string_view text, bool usual) {
    LevelModel m;
    m.memberNames = {"U.LEV", "U.O", "U.INF"};
    model::InfReader reader(m, usual);
    for (std::size_t at = 0; at < text.size();) {
        // Without a further line end, find gives npos and min turns it into the text's size, so
        // the last line is still read and the loop then ends.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        reader.line(text.substr(at, end - at));
        at = end + 1;
    }
    reader.finish();
    return m;
}

bool sameItem(const InfItem& a, const InfItem& b) {
    return a.kind == b.kind && a.kindName == b.kindName && a.name == b.name && a.wall == b.wall &&
           a.line == b.line && a.seqLine == b.seqLine && a.seqEndLine == b.seqEndLine &&
           a.firstClass == b.firstClass && a.classCount == b.classCount &&
           a.firstReference == b.firstReference && a.referenceCount == b.referenceCount;
}

TEST(ShortWords, InfReadAsThePlainReaderReadsIt) {
    // Lines close to the usual forms but off in one point, such as a missing blank after the
    // colon, lower case, a CR or a note. NUM: 2147483648 is one above the 32-bit limit, and the
    // last CLIENT line has 10 + 60 = 70 bytes, too long for the fast split.
    const std::string nearly =
        "INF 1.0\nITEMS 9\nITEM: SECTOR NAME: room1_2 NUM: 2147483648\n SEQ\n  CLASS: ELEVATOR MOVE_FLOOR  \n"
        "  CLASS:ELEVATOR\n  CLIENT: room2(3)\n  MESSAGE: 1.5 room3 M_TRIGGER\n  SOUND: 1 LIFT.VOC  \r\n"
        "  ADJOIN: 0 room1 x room2 2\n SEQEND\nITEM: LINE NAME: room1_2\nITEM: THING NAME: NUM: 3\n"
        "item: sector name: Room1_2 extra: 1 2\nITEM: LEVEL NAME: level1 # a note\n SEQ\n"
        "  TEXTURE: 0 FLAG room1_2\n  PAGE: PAGE.VOC\n  CLIENT: " + std::string(60, 'r') + "\n";
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        LevelGenerator generator(seed, 5, 4);
        const LevelTexts texts = generator.texts();
        for (const std::string& inf : {std::string(*texts.inf), nearly}) {
            const LevelModel usual = readInf(inf, true), plain = readInf(inf, false);
            // Sizes are asserted first, because the loop indexes both lists and would read past
            // the shorter one.
            ASSERT_EQ(usual.infItems.size(), plain.infItems.size());
            for (std::size_t i = 0; i < usual.infItems.size(); ++i)
                EXPECT_TRUE(sameItem(usual.infItems[i], plain.infItems[i])) << "seed " << seed << " item " << i;
            ASSERT_EQ(usual.infClasses.size(), plain.infClasses.size());
            for (std::size_t i = 0; i < usual.infClasses.size(); ++i) {
                const InfClass &a = usual.infClasses[i], &b = plain.infClasses[i];
                EXPECT_TRUE(a.kind == b.kind && a.kindName == b.kindName && a.className == b.className && a.line == b.line)
                    << "seed " << seed << " class " << i;
            }
            ASSERT_EQ(usual.infReferences.size(), plain.infReferences.size());
            for (std::size_t i = 0; i < usual.infReferences.size(); ++i) {
                const InfReference &a = usual.infReferences[i], &b = plain.infReferences[i];
                EXPECT_TRUE(a.kind == b.kind && a.name == b.name && a.wall == b.wall && a.line == b.line)
                    << "seed " << seed << " reference " << i;
            }
            // Only the number of entries is compared, not what they hold.
            EXPECT_EQ(usual.wideNumbers[2].size(), plain.wideNumbers[2].size());
            // Names are compared by position, so both readers must enter them in the same order,
            // not merely find the same set.
            ASSERT_EQ(usual.names.size(), plain.names.size());
            for (std::size_t i = 0; i < usual.names.size(); ++i)
                EXPECT_EQ(usual.text(static_cast<NameId>(i)), plain.text(static_cast<NameId>(i)));
            // The findings too must match in order, line and message, so a line taken the fast way
            // may not report anything earlier, later or in other words.
            ASSERT_EQ(usual.findings.all().size(), plain.findings.all().size());
            for (std::size_t i = 0; i < usual.findings.all().size(); ++i) {
                EXPECT_EQ(usual.findings.all()[i].line, plain.findings.all()[i].line);
                EXPECT_EQ(usual.findings.all()[i].message, plain.findings.all()[i].message);
            }
        }
    }
}

}  // namespace
}  // namespace gob::test
