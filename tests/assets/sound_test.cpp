// VOC: the worked example, a round trip through our writer of every block kind, one
// malformed sound per refusal, and the warnings of what is read leniently.
#include "assets/sound.h"

#include <gtest/gtest.h>

#include "assets/decode_limits.h"
#include "assets/hex_bytes.h"
#include "encoders/voc_encoder.h"

namespace gob::test {
namespace {

using assets::decodeVoc;
using encoders::VocWriter;

// The bytes are a 26-byte header, a sound block at 26, a silence block at 36 and the terminating
// zero at 43. The sound block's size of 6 covers the divisor, the codec and four samples. Divisor
// 0xA5 is 165, so the rate is 1,000,000 / (256 - 165) = 10989.01 Hz, which snappedRate takes to
// the standard 11025.
TEST(Voc, WorkedExampleGivesItsSamplesAndRate) {
    const auto bytes = hexBytes(
        "43 72 65 61 74 69 76 65 20 56 6F 69 63 65 20 46 69 6C 65 1A 1A 00 0A 01 29 11"
        "01 06 00 00 A5 00 80 FF 00 80"
        "03 03 00 00 63 00 A5"
        "00");
    ASSERT_EQ(bytes.size(), 44u);
    const Result<assets::Sound> s = decodeVoc(bytes);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_NEAR(s->rate, 1'000'000.0 / 91, 1e-9);
    EXPECT_EQ(assets::snappedRate(s->rate), 11025u);
    EXPECT_EQ(s->rateDivisor, 0xA5);
    EXPECT_EQ(s->version, 0x010A);
    EXPECT_EQ(s->format, assets::SampleFormat::Unsigned8);
    // Unsigned bytes are centred on 0x80 and scaled by 256: 0x80 gives 0, 0xFF gives 127 * 256 and
    // 0x00 gives -128 * 256.
    std::vector<std::int16_t> expected{0, 127 * 256, -128 * 256, 0};
    // The silence block stores its length less one, so 0x63 (99) adds 100 zero samples to the four
    // before it, 104 in all.
    expected.resize(104, 0);
    EXPECT_EQ(s->samples, expected);
    // The terminator is listed too, which makes three blocks although just two of them add frames.
    ASSERT_EQ(s->blocks.size(), 3u);
    EXPECT_EQ(s->blocks[1].type, 3);
    EXPECT_EQ(s->blocks[1].offset, 36u);
    EXPECT_EQ(s->blocks[1].firstFrame, 4u);
    EXPECT_EQ(s->blocks[1].frames, 100u);
    EXPECT_TRUE(s->warnings.empty());
    EXPECT_TRUE(s->loops.empty());
}

// Frames run on across blocks: five from a and two from b make 7, the silence fills 7 to 10 and
// the last sound 10 to 12. Loops are kept as ranges with an exclusive end and are not unrolled, so
// the total stays 12 although the second one plays twice.
TEST(Voc, RoundTripOfEveryBlockKind) {
    const std::vector<std::uint8_t> a{0x00, 0x40, 0x80, 0xC0, 0xFF}, b{0x10, 0x20};
    const auto bytes = VocWriter()
                           .text("hello")
                           .sound(0xA6, a)
                           .more(b)
                           .marker(7)
                           .repeat(encoders::EndlessRepeatCount)
                           .silence(3, 0xA6)
                           .repeatEnd()
                           .repeat(2)
                           .sound(0xA6, b)
                           .repeatEnd()
                           .finish();
    const Result<assets::Sound> s = decodeVoc(bytes);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_TRUE(s->warnings.empty());
    EXPECT_EQ(s->frames(), 12u);
    EXPECT_EQ(s->samples[1], (0x40 - 128) * 256);
    // Frame 6 is the second byte of b, so this fails if the continuation block is dropped or
    // starts at the wrong frame.
    EXPECT_EQ(s->samples[6], (0x20 - 128) * 256);
    ASSERT_EQ(s->loops.size(), 2u);
    EXPECT_EQ(s->loops[0].start, 7u);
    EXPECT_EQ(s->loops[0].end, 10u);
    EXPECT_TRUE(s->loops[0].endless());
    EXPECT_EQ(s->loops[1].start, 10u);
    EXPECT_EQ(s->loops[1].end, 12u);
    EXPECT_EQ(s->loops[1].plays(), 2u);
    EXPECT_EQ(s->blocks[0].text, "hello");
    // Text, sound, continuation and marker come in that order, which puts the marker at index 3.
    EXPECT_EQ(s->blocks[3].marker, 7u);

    // Stereo by an extended block; 16-bit, A-law and mu-law by the newer block.
    const std::vector<std::uint8_t> pairs{0x80, 0x80, 0xFF, 0x00};
    // The extended block sets the rate and the channels for the sound after it, whose own divisor
    // of 0 would give 3906.25 Hz. Here 65536 - 0xD23A is 11718, and 256,000,000 / (11718 * 2) is
    // about 10923.37 Hz. The four bytes interleave two channels and so make two frames.
    const Result<assets::Sound> stereo =
        decodeVoc(VocWriter().extended(0xD23A, true).sound(0, pairs).finish());
    ASSERT_TRUE(stereo) << stereo.error().message;
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->frames(), 2u);
    EXPECT_NEAR(stereo->rate, 256'000'000.0 / ((65536 - 0xD23A) * 2), 1e-9);
    EXPECT_EQ(stereo->timeConstant, 0xD23A);

    // Both ends of the 16-bit range and the two values around zero show a wrong byte order, a lost
    // sign or any scaling. The newer block stores its rate in plain Hz, so the comparison can be
    // exact.
    const std::vector<std::int16_t> wide{-32768, -1, 0, 32767};
    const Result<assets::Sound> s16 =
        decodeVoc(VocWriter().soundNew(22050, 16, 1, 4, encoders::littleEndian16(wide)).finish());
    ASSERT_TRUE(s16) << s16.error().message;
    EXPECT_EQ(s16->format, assets::SampleFormat::Signed16);
    EXPECT_EQ(s16->samples, wide);
    EXPECT_EQ(s16->rate, 22050);

    // A-law inverts every other bit, so 0xD5 and 0x55 are the smallest positive and negative
    // steps, 8 and -8; the law has no code for zero. 0x2A becomes 0x7F once the inversion is
    // undone, the largest negative value.
    const std::vector<std::uint8_t> codes{0xD5, 0x55, 0x2A};
    const Result<assets::Sound> alaw =
        decodeVoc(VocWriter().soundNew(8000, 8, 1, 6, codes).finish());
    ASSERT_TRUE(alaw) << alaw.error().message;
    EXPECT_EQ(alaw->samples, (std::vector<std::int16_t>{8, -8, -32256}));
    // Mu-law inverts all the bits: 0xFF is zero, and 0x80 and 0x00 are the two extremes.
    const std::vector<std::uint8_t> mu{0xFF, 0x80, 0x00};
    const Result<assets::Sound> ulaw = decodeVoc(VocWriter().soundNew(8000, 8, 1, 7, mu).finish());
    ASSERT_TRUE(ulaw) << ulaw.error().message;
    EXPECT_EQ(ulaw->samples, (std::vector<std::int16_t>{0, 32124, -32124}));
}

// The block is a 4-byte head and a 3-byte body. As the 16-bit length is stored less one, 65536 is
// the most that one block can hold, stored as 0xFFFF.
TEST(Voc, SevenBytesOfSilenceMake65536Samples) {
    const Result<assets::Sound> s = decodeVoc(VocWriter().silence(65536, 0xA5).finish(false));
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->frames(), 65536u);
}

// Takes the bytes by value, so a caller can patch one good sound many times without changing it.
// The index is not checked and must lie inside the bytes.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t v) {
    bytes[at] = v;
    return bytes;
}

TEST(Voc, MalformedSoundsAreRefusedSayingWhy) {
    const std::vector<std::uint8_t> one{0x80};
    // The base sound is 34 bytes: the header, a 4-byte block head, divisor, codec, one sample and
    // the terminator. The messages below quote offsets and sizes that follow from this.
    const auto good = VocWriter().sound(0xA5, one).finish();
    std::vector<std::uint8_t> cut = good;
    // Drops the terminator and the sample, so the block still claims 3 bytes while 2 are left.
    cut.resize(cut.size() - 2);
    VocWriter tooLong;
    // The limit is 67108864 samples, or 1024 full silences. The <= adds a 1025th, the first block
    // to pass the limit, in a file of little more than 7 KB.
    for (std::size_t i = 0; i <= assets::MaxSoundSamples / 65536; ++i) tooLong.silence(65536, 0xA5);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The first block's offset is a little-endian word at bytes 20 and 21, normally 0x001A.
    // Setting byte 20 to 10 points it into the header, and setting byte 21 to 9 makes it 0x091A,
    // or 2330. The channel change carries no samples, so the mismatch is refused even when the
    // block would add nothing.
    const std::vector<Case> cases = {
        {"short header",
         {good.begin(), good.begin() + 20},
         "VOC: 20 bytes, shorter than the 26-byte header"},
        {"signature", withByte(good, 0, 'c'), "VOC: the first 20 bytes are not the signature"},
        {"first block in header", withByte(good, 20, 10), "VOC: the first block is at 10, inside"},
        {"first block past end", withByte(good, 21, 9),
         "the first block is at 2330, past the end of the 34 bytes"},
        {"body past end", cut, "VOC: block at 26 (sound) claims 3 bytes, only 2 follow"},
        {"sound too short", VocWriter().block(1, one).finish(), "fewer than its 2 parameters"},
        {"silence size", VocWriter().block(3, one).finish(), "(silence) holds 1 bytes, not 3"},
        {"extended size", VocWriter().block(8, one).finish(), "(extended) holds 1 bytes, not 4"},
        {"new sound size", VocWriter().block(9, one).finish(), "fewer than its 12 bytes"},
        {"low rate", VocWriter().soundNew(999, 8, 1, 0, one).finish(),
         "a rate of 999 Hz is below 1000 Hz"},
        {"odd 16-bit", VocWriter().soundNew(8000, 16, 1, 4, one).finish(),
         "not whole frames of 2 bytes"},
        {"nested repeat", VocWriter().repeat(2).repeat(3).finish(),
         "the repeat block at 32 lies inside the repeat at 26"},
        {"adpcm", VocWriter().sound(0xA5, one, 1).finish(), "4-bit ADPCM, which is not decoded"},
        {"multi-DAC", VocWriter().sound(0xA5, one, 4).finish(), "codec 4 is not a sound codec"},
        {"new codec", VocWriter().soundNew(8000, 8, 1, 3, one).finish(),
         "codec 3 is not a sound codec"},
        {"continued nothing", VocWriter().more(one).finish(),
         "continues a sound that has not started"},
        {"channels change",
         VocWriter().sound(0xA5, one).soundNew(8000, 8, 2, 0, {one.data(), 0}).finish(),
         "has 2 channels, the sound before it 1"},
        {"no sound", VocWriter().text("x").finish(), "VOC: holds no sound block"},
        {"too long", tooLong.finish(), "makes the sound longer than 67108864 samples"},
    };
    for (const Case& c : cases) {
        const Result<assets::Sound> s = decodeVoc(c.bytes);
        // Stops the test if a case decodes, because the next line reads the error.
        ASSERT_FALSE(s) << c.name;
        EXPECT_NE(s.error().message.find(c.message), std::string::npos)
            << c.name << ": " << s.error().message;
    }
}

TEST(Voc, LenientReadingsWarn) {
    const std::vector<std::uint8_t> one{0x80};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* warning;
    };
    // Each sound has one oddity and still decodes. Byte 24 is the low half of the header's check
    // word. The unknown block needs a real sound after it, since a file without one is refused. In
    // the rate change the second block stands at 26 + 4 + 3 = 33, and the first block's rate stays
    // that of the whole sound.
    const std::vector<Case> cases = {
        {"check word", withByte(VocWriter().sound(0xA5, one).finish(), 24, 0), "check word"},
        {"unknown type", VocWriter().block(42, one).sound(0xA5, one).finish(),
         "unknown type 42: skipped"},
        {"rate change", VocWriter().sound(0xA5, one).sound(0xA6, one).finish(),
         "block at 33 is at 11111.11 Hz, the sound at 10989.01 Hz"},
        {"stray end", VocWriter().repeatEnd().sound(0xA5, one).finish(), "ends no repeat"},
        {"open repeat", VocWriter().repeat(2).sound(0xA5, one).finish(), "has no end"},
    };
    for (const Case& c : cases) {
        const Result<assets::Sound> s = decodeVoc(c.bytes);
        ASSERT_TRUE(s) << c.name << ": " << s.error().message;
        // Exactly one warning shows that the oddity sets off no others, and makes reading element
        // 0 valid.
        ASSERT_EQ(s->warnings.size(), 1u) << c.name;
        EXPECT_NE(s->warnings[0].find(c.warning), std::string::npos)
            << c.name << ": " << s->warnings[0];
    }
}

}  // namespace
}  // namespace gob::test
