#include "ui/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gob {
namespace {

using keys::function;
using keys::plain;

// What one burst from the terminal (the bytes of a key press, or of a paste) turns into.
TEST(KeyDecoder, BurstsGiveOneKeyPerPress) {
    struct Case {
        const char* bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"a", {plain('a')}},
        {"Az9 ", {plain('A'), plain('z'), plain('9'), keys::Space}},
        {"\r", {keys::Enter}},
        {"\n", {keys::Enter}},
        {"\x7f", {keys::Backspace}},
        {"\b", {keys::Backspace}},
        {"\t", {keys::Tab}},
        {"\x03", {plain('\x03')}},
        {"\x1b", {keys::Esc}},
        // Cursor keys in normal (CSI) and application (SS3) mode.
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {keys::Up, keys::Down, keys::Right, keys::Left}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {keys::Up, keys::Down, keys::Right, keys::Left}},
        // Home and End in their xterm, VT220 and rxvt spellings.
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {keys::Home, keys::Home, keys::Home, keys::Home}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {keys::End, keys::End, keys::End, keys::End}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {keys::Insert, keys::Delete, keys::PageUp, keys::PageDown}},
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {function(1), function(2), function(3), function(4)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
         {function(1), function(5), function(6), function(10), function(11), function(12)}},
        {"\x1b[[A\x1b[[E", {function(1), function(5)}},  // Linux console
        // Modified keys give the plain key.
        {"\x1b[1;5A\x1b[1;2P\x1b[5;3~", {keys::Up, function(1), keys::PageUp}},
        {"\x1b[Z", {keys::ShiftTab}},
        {"\x1bOM", {keys::Enter}},
        // Alt+key, unknown and private sequences vanish whole; what follows still counts.
        {"\x1bx", {}},
        {"\x1b\x1b", {}},
        {"\x1b\x1b[A", {}},
        {"\x1b"
         "\xc3\xa9",
         {}},
        {"\x1b[200~q", {plain('q')}},
        {"\x1b[<0;12;5Mq", {plain('q')}},
        {"\x1b[12;40Rq", {plain('q')}},
        {"\x1b[1;2;3;4;5;6;7;8;9;10;11~q", {plain('q')}},
        {"\x1bOzq", {plain('q')}},
        // A sequence broken off by a new Esc gives way to it.
        {"\x1b[1\x1b[B", {keys::Down}},
        // UTF-8 input becomes the code page byte, or nothing.
        {"\xc3\xa9\xc3\x9f", {Key{0x82, 0}, Key{0xE1, 0}}},
        {"\xe2\x82\xac", {}},
        {"\xe2\x94\x82", {Key{0xB3, 0}}},
        {"\xa9x", {plain('x')}},
        {"\xc3x", {plain('x')}},
        {"\x00", {}},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        if (bytes.empty()) bytes.push_back('\0');
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::vector<Key> got = decodeBurst(bytes);
        ASSERT_EQ(got.size(), c.keys.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.keys[i].code) << i;
            EXPECT_EQ(got[i].scan, c.keys[i].scan) << i;
        }
    }
}

// Esc and a letter typed one after the other are two keys: the letter came after the wait.
TEST(KeyDecoder, EscIsDeliveredWhenTheWaitRunsOut) {
    KeyDecoder d;
    EXPECT_EQ(d.followUpDelayMs(), 0);
    EXPECT_EQ(d.feed(27), std::nullopt);
    EXPECT_EQ(d.followUpDelayMs(), KeyDecoder::EscapeDelayMs);
    EXPECT_EQ(d.expire(), keys::Esc);
    EXPECT_EQ(d.feed('x'), plain('x'));

    EXPECT_EQ(d.feed(27), std::nullopt);
    EXPECT_EQ(d.feed('['), std::nullopt);
    EXPECT_EQ(d.followUpDelayMs(), KeyDecoder::SequenceDelayMs);
    EXPECT_EQ(d.expire(), std::nullopt);  // a cut-off sequence is no key
    EXPECT_EQ(d.followUpDelayMs(), 0);
    EXPECT_EQ(d.feed('A'), plain('A'));
}

}  // namespace
}  // namespace gob
