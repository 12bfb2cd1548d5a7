// GMD: the worked example, a round trip through our writer, one malformed tune per refusal
// and the lenient readings.
#include "assets/music.h"

#include <gtest/gtest.h>

#include "assets/hex_bytes.h"
#include "encoders/gmd_encoder.h"

namespace gob::test {
namespace {

using assets::decodeGmd;
using encoders::MidiTrackWriter;

// The outer length 0x22 = 34 covers everything after the first 8 bytes, 42 in all. The empty MDpg
// chunk takes bytes 8 to 15, so the MIDI data starts at 16 and runs for 14 + 12 = 26 bytes. The
// track's four bytes are a time of 0 and the end-of-track event, which counts as an event but not
// as a note.
TEST(Gmd, WorkedExampleHasOneEmptyTrack) {
    const auto bytes = hexBytes(
        "4D 49 44 49 00 00 00 22  4D 44 70 67 00 00 00 00"
        "4D 54 68 64 00 00 00 06 00 02 00 01 01 E0"
        "4D 54 72 6B 00 00 00 04 00 FF 2F 00");
    ASSERT_EQ(bytes.size(), 42u);
    const Result<assets::Music> m = decodeGmd(bytes);
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->format, 2);
    EXPECT_EQ(m->division, 480);
    EXPECT_EQ(m->midiOffset, 16u);
    EXPECT_EQ(m->midiLength, 26u);
    // The chunks inside MIDI are counted, not MIDI itself: MDpg, MThd and MTrk.
    ASSERT_EQ(m->chunks.size(), 3u);
    EXPECT_EQ(m->chunks[0].id, "MDpg");
    ASSERT_EQ(m->tracks.size(), 1u);
    EXPECT_EQ(m->tracks[0].events, 1u);
    EXPECT_EQ(m->tracks[0].notes, 0u);
    EXPECT_TRUE(m->tracks[0].ended);
    EXPECT_TRUE(m->warnings.empty());
}

TEST(Gmd, RoundTripKeepsNotesTimesAndCommands) {
    // Both tracks last 1920 ticks but have different tempos, so their lengths in seconds show
    // whether each track is timed by its own tempo.
    MidiTrackWriter calm, action;
    calm.tempo(600'000).program(0, 48).engineCommand(0, "calm");
    for (std::uint8_t k = 60; k < 64; ++k) calm.note(0, 0, k, 96, 480);
    calm.end();
    action.tempo(250'000)
        .engineCommand(0, "action")
        .note(0, 1, 40, 100, 960)
        .note(480, 1, 0, 0, 0)
        .end(480);
    const Result<assets::Music> m = decodeGmd(encoders::encodeGmd({calm.bytes(), action.bytes()}));
    ASSERT_TRUE(m) << m.error().message;
    ASSERT_EQ(m->tracks.size(), 2u);
    EXPECT_EQ(m->declaredTracks, 2);
    EXPECT_EQ(m->tracks[0].notes, 4u);
    EXPECT_EQ(m->tracks[0].ticks, 4u * 480);
    // 1920 ticks at 480 a quarter note are 4 quarters; at 600,000 microseconds each that is 2.4 s.
    // The other track's 4 quarters at 250,000 make 1.0 s.
    EXPECT_DOUBLE_EQ(m->tracks[0].seconds, 2.4);
    EXPECT_EQ(m->tracks[0].commands, (std::vector<std::string>{"calm"}));
    EXPECT_EQ(m->tracks[1].notes, 1u);  // a note-on of velocity 0 is a note-off
    EXPECT_EQ(m->tracks[1].ticks, 960u + 480 + 480);
    EXPECT_DOUBLE_EQ(m->tracks[1].seconds, 1.0);
    EXPECT_EQ(m->tracks[1].commands, (std::vector<std::string>{"action"}));
    EXPECT_TRUE(m->warnings.empty());
}

// Builds a MIDI chunk holding one MThd and one MTrk. With the usual 6-byte header, MThd starts at
// 8 and its data at 16, MTrk starts at 22 and its events at 30; the tests patch bytes and quote
// offsets by this layout. Another headerLength cuts or zero-fills the header and moves the track.
std::vector<std::uint8_t> wrapped(std::vector<std::uint8_t> track, std::uint32_t headerLength = 6) {
    std::vector<std::uint8_t> inner;
    std::vector<std::uint8_t> header{0, 2, 0, 1, 1, 0xE0};
    header.resize(headerLength);
    encoders::appendChunk(inner, "MThd", header);
    encoders::appendChunk(inner, "MTrk", track);
    std::vector<std::uint8_t> out;
    encoders::appendChunk(out, "MIDI", inner);
    return out;
}

TEST(Gmd, MalformedTunesAreRefusedSayingWhy) {
    auto oversized = wrapped({0x00, 0xFF, 0x2F, 0x00});
    // Byte 7 is the low byte of the MIDI chunk's length, raised from 26 to 27 with no byte added.
    oversized[7] += 1;
    auto pastParent = wrapped({0x00, 0xFF, 0x2F, 0x00});
    // Both tunes are 34 bytes long, so this is index 29, the low byte of MTrk's length. Nine bytes
    // from 30 would end at 39, past 34.
    pastParent[oversized.size() - 5] = 0x09;  // the MTrk's length
    std::vector<std::uint8_t> noHeader;
    encoders::appendChunk(noHeader, "MIDI", {'M', 'D', 'p', 'g', 0, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The event cases start with a time of 0, except the long one, whose first four bytes all have
    // the continuation bit set, more than a MIDI time may take. 90 3C is a note-on with one of its
    // two data bytes. 3C alone is data with no earlier status to reuse. FF 01 05 announces five
    // bytes where one follows, and F2 = 242 does not occur as an event in MIDI files.
    const std::vector<Case> cases = {
        {"no MIDI chunk", textBytes("RIFF\0\0\0\0"), "GMD: does not begin with the MIDI chunk"},
        {"declared size", oversized, "declares 27 bytes after its header, 26 follow"},
        {"chunk past parent", pastParent,
         "chunk MTrk at 22 claims 9 bytes, past the end of the MIDI chunk at 34"},
        {"no MThd", noHeader, "GMD: holds no MThd chunk"},
        {"MThd length", wrapped({0x00, 0xFF, 0x2F, 0x00}, 4), "MThd at 8 is 4 bytes long, not 6"},
        {"event past end", wrapped({0x00, 0x90, 0x3C}),
         "track 1, event at 30: its data runs past the track's end"},
        {"no status", wrapped({0x00, 0x3C, 0x40}), "data byte 60 without a status"},
        {"long time", wrapped({0x81, 0x81, 0x81, 0x81, 0x00}),
         "its time runs past the track's end"},
        {"meta past end", wrapped({0x00, 0xFF, 0x01, 0x05, 'a'}),
         "its data runs past the track's end"},
        {"system common", wrapped({0x00, 0xF2, 0x00, 0x00}), "status 242 is no file event"},
    };
    for (const Case& c : cases) {
        const Result<assets::Music> m = decodeGmd(c.bytes);
        ASSERT_FALSE(m) << c.name;
        EXPECT_NE(m.error().message.find(c.message), std::string::npos)
            << c.name << ": " << m.error().message;
    }
}

TEST(Gmd, LenientReadingsWarn) {
    auto miscounted = wrapped({0x00, 0xFF, 0x2F, 0x00});
    // MThd's data starts at 16 with two bytes of format, so the low byte of the count is at 19.
    miscounted[19] = 3;  // MThd's track count
    // An odd-length chunk followed by a pad byte.
    std::vector<std::uint8_t> inner;
    // The length of MDpg stays 3 while the pad adds a byte to the MIDI chunk around it. A reader
    // that went by the length alone would look for MThd one byte too early.
    encoders::appendChunk(inner, "MDpg", {1, 2, 3});
    inner.push_back(0);
    encoders::appendChunk(inner, "MThd", {0, 2, 0, 1, 1, 0xE0});
    encoders::appendChunk(inner, "MTrk", {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> padded;
    encoders::appendChunk(padded, "MIDI", inner);
    const Result<assets::Music> pad = decodeGmd(padded);
    ASSERT_TRUE(pad) << pad.error().message;
    EXPECT_TRUE(pad->warnings.empty());
    EXPECT_EQ(pad->tracks.size(), 1u);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* warning;
    };
    // In the last case the end-of-track event is complete and a single byte is left over. That
    // byte is reported, not read as another event.
    const std::vector<Case> cases = {
        {"track count", miscounted, "MThd declares 3 tracks, 1 follow"},
        {"no end of track", wrapped({0x00, 0x90, 0x3C, 0x40}), "track 1 has no end-of-track event"},
        {"after the end", wrapped({0x00, 0xFF, 0x2F, 0x00, 0x00}),
         "track 1: 1 bytes after its end"},
    };
    for (const Case& c : cases) {
        const Result<assets::Music> m = decodeGmd(c.bytes);
        ASSERT_TRUE(m) << c.name << ": " << m.error().message;
        ASSERT_EQ(m->warnings.size(), 1u) << c.name;
        EXPECT_NE(m->warnings[0].find(c.warning), std::string::npos)
            << c.name << ": " << m->warnings[0];
    }
}

}  // namespace
}  // namespace gob::test
