/*
 * Holds decodeBitmap against hand-written bytes, against members built by encodeBitmap and
 * encodeMultipleBitmap, and against malformed members whose refusal text is compared. Input is
 * kept as a std::string and viewed through span; decoded unwraps the Result where success is
 * expected, while the refusal test inspects the Result itself. Pictures list their pixels row by
 * row from the top, whereas the members store columns from the bottom up, so expected lists look
 * turned beside the bytes. plainHeader, table and multipleOf assemble the malformed members. The
 * tests share no state and can run in any order.
 */
#include "assets/bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_bytes.h"
#include "encoders/bitmap_encoder.h"
#include "encoders/byte_writer.h"

namespace gob::assets {
namespace {

using testing::clearMap;
using testing::hexBytes;
using testing::span;

// Narrows the ints to bytes for comparison with a picture's pixels; a value above 255 would wrap.
std::vector<std::uint8_t> px(std::initializer_list<int> values) {
    return {values.begin(), values.end()};
}

// A failed decode is recorded without stopping the test, and an empty Bitmap comes back. Callers
// therefore assert frames.size() or use at(), which throws, before they index frames.
Bitmap decoded(const std::string& bytes) {
    Result<Bitmap> bm = decodeBitmap(span(bytes));
    EXPECT_TRUE(bm) << bm.error().message;
    return bm ? *bm : Bitmap{};
}

// The single pictures have a 32-byte header with width at 4, height at 6, the transparent byte at
// 12 and compression at 14, low byte first. In the plain one, column 0 is 01 02 03 04 going up and
// column 1 is 05 to 08, so the top row reads 04 08.
TEST(Bitmap, WorkedExamplesDecodeToTheirPixels) {
    const Bitmap plain = decoded(hexBytes(
        "42 4D 20 1E 02 00 04 00 02 00 04 00 36 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 01 02 03 04 05 06 07 08"));
    ASSERT_EQ(plain.frames.size(), 1u);
    EXPECT_EQ(plain.frames[0].picture.pixels, px({0x04, 0x08, 0x03, 0x07, 0x02, 0x06, 0x01, 0x05}));
    EXPECT_EQ(plain.frames[0].picture.seeThrough, SeeThrough::None);
    EXPECT_TRUE(plain.notes.empty());

    // Nine bytes of codes are followed by the column starts 0 and 4. Column 0 is 82, skip two
    // pixels, then 02, two literals 11 12; column 1 is 04 and four literals. The skipped pixels
    // are the lowest two of the left column, entries 4 and 6 of the row-wise list.
    const Bitmap rle0 = decoded(hexBytes(
        "42 4D 20 1E 02 00 04 00 02 00 04 00 3E 02 02 00 09 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 82 02 11 12 04 21 22 23 24 00 00 00 00 04 00 00 00"));
    EXPECT_EQ(rle0.compression, BmCompression::Rle0);
    const Picture& t = rle0.frames.at(0).picture;
    EXPECT_EQ(t.pixels, px({0x12, 0x24, 0x11, 0x23, 0x00, 0x22, 0x00, 0x21}));
    EXPECT_EQ(clearMap(t), (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 0}));

    // Here a code above 80 repeats the byte after it: 84 2A fills column 0 with four 2A. Column 1,
    // from byte 2, takes the literals 01 02 and then 82 09, two pixels of 09 at its top.
    const Bitmap rle = decoded(hexBytes(
        "42 4D 20 1E 02 00 04 00 02 00 04 00 36 02 01 00 07 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 84 2A 02 01 02 82 09 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(rle.frames.at(0).picture.pixels,
              px({0x2A, 0x09, 0x2A, 0x09, 0x2A, 0x02, 0x2A, 0x01}));

    // A frame header of 28 bytes, width 1 and height 2; two pixel bytes follow it, so a frame
    // takes 30 bytes.
    const std::string sub =
        "01 00 02 00 01 00 02 00 02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 36 00 00 00";
    // The word at 6 is 0x46 = 70, the member's 102 bytes less the 32 of the header. The marks are
    // FE FF (-2) at 8 and 02 at 33; between them, at 10, stands the frame count, and the frame
    // rate is the byte at 32.
    const Bitmap multiple = decoded(hexBytes(
        "42 4D 20 1E 01 00 46 00 FE FF 02 00 36 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 05 02 08 00 00 00 26 00 00 00" +
        sub + "0A 0B" + sub + "0C 0D"));
    EXPECT_TRUE(multiple.multiple);
    EXPECT_EQ(multiple.frameRate, 5);
    // The offsets 8 and 38 count from the table at 34, which puts the frames at 42 and 72, 30
    // bytes apart.
    EXPECT_EQ(multiple.offsetBase, 34u);
    ASSERT_EQ(multiple.frames.size(), 2u);
    EXPECT_EQ(multiple.frames[0].offset, 42u);
    EXPECT_EQ(multiple.frames[0].picture.pixels, px({0x0B, 0x0A}));
    EXPECT_EQ(multiple.frames[1].picture.pixels, px({0x0D, 0x0C}));
}

// One way to write a picture and the reading expected back. The bytes 0x3E and 0x08 share bit
// 0x08, which 0x36 lacks, and give IndexZero; Rle0 with 0x36 gives Mask.
struct Coding {
    BmCompression compression;
    std::uint8_t transparentByte;
    SeeThrough seeThrough;
};

TEST(Bitmap, RoundTripsEveryCompression) {
    // Wider than one strip of decoded columns; tall, and so short that one run's bytes pass
    // over several columns.
    for (const Picture& picture : {testing::mixedPicture(37, 300), testing::mixedPicture(70, 5)})
        for (const Coding& c : {Coding{BmCompression::None, 0x36, SeeThrough::None},
                                Coding{BmCompression::None, 0x3E, SeeThrough::IndexZero},
                                Coding{BmCompression::Rle, 0x36, SeeThrough::None},
                                Coding{BmCompression::Rle, 0x08, SeeThrough::IndexZero},
                                Coding{BmCompression::Rle0, 0x3E, SeeThrough::IndexZero},
                                Coding{BmCompression::Rle0, 0x36, SeeThrough::Mask}}) {
            // Twelve combinations pass through this body, so the trace names the coding that
            // failed. A failed ASSERT leaves the whole test, and the later combinations then do
            // not run.
            SCOPED_TRACE(compressionName(c.compression) + std::string(" ") +
                         std::to_string(c.transparentByte));
            const Bitmap bm =
                decoded(encoders::encodeBitmap(picture, c.compression, c.transparentByte));
            ASSERT_EQ(bm.frames.size(), 1u);
            const Picture& out = bm.frames[0].picture;
            EXPECT_EQ(bm.compression, c.compression);
            EXPECT_EQ(out.width, picture.width);
            EXPECT_EQ(out.pixels, picture.pixels);
            EXPECT_EQ(out.seeThrough, c.seeThrough);
            if (c.seeThrough == SeeThrough::Mask) {  // the skips are exactly the zeros
                // The source picture carries no marking of its own, so a copy is set to IndexZero
                // to get the expected map from its zeros.
                Picture zeros = picture;
                zeros.seeThrough = SeeThrough::IndexZero;
                EXPECT_EQ(clearMap(out), clearMap(zeros));
            }
        }
}

// With three frames the table takes 12 bytes, so the first offset is 12 when counted from 34 and
// 46 when counted from the start.
TEST(Bitmap, MultipleRoundTripsFromEitherOffsetBase) {
    std::vector<encoders::BmFrameSource> frames = {{testing::mixedPicture(8, 16), 0x36},
                                                   {testing::mixedPicture(4, 4), 0x3E},
                                                   {testing::mixedPicture(16, 8), 0x36}};
    for (std::uint32_t base : {34u, 0u}) {
        const Bitmap bm = decoded(encoders::encodeMultipleBitmap(frames, 0, base));
        EXPECT_TRUE(bm.multiple);
        EXPECT_EQ(bm.offsetBase, base);
        EXPECT_EQ(bm.frameRate, 0);
        ASSERT_EQ(bm.frames.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(bm.frames[i].picture.pixels, frames[i].picture.pixels);
            EXPECT_EQ(bm.frames[i].transparentByte, frames[i].transparentByte);
        }
        EXPECT_EQ(bm.frames[1].picture.seeThrough, SeeThrough::IndexZero);
    }
    // Offsets that match neither form of the first entry: the base every frame fits takes.
    std::string bytes = encoders::encodeMultipleBitmap(frames, 3, 0);
    // The table fills bytes 34 to 45. Six bytes put in at 46 move the frames but not the table,
    // and the first offset becomes 52, neither 12 nor 46.
    const std::string padded = bytes.substr(0, 46) + std::string(6, '\0') + bytes.substr(46);
    std::string shifted = padded;
    // The size word has to equal the new length less 32, or the member would no longer be sized
    // like a multiple BM.
    shifted[6] = static_cast<char>((shifted.size() - 32) & 0xFF);
    shifted[7] = static_cast<char>((shifted.size() - 32) >> 8);
    for (int i = 0; i < 3; ++i) {
        // Two bytes of each offset are enough while the fixture stays below 65536 bytes. Without
        // the casts, a byte above 0x7F could be sign-extended and spoil the sum.
        const std::uint32_t old = static_cast<std::uint8_t>(bytes[34 + 4 * i]) |
                                  static_cast<std::uint8_t>(bytes[35 + 4 * i]) << 8;
        encoders::setU32(shifted, 34 + 4 * i, old + 6);
    }
    const Bitmap byFit = decoded(shifted);
    EXPECT_EQ(byFit.offsetBase, 0u);
    // Counted from 34, the last frame would pass the end, so 0 is the one base left.
    EXPECT_NE(byFit.baseReading.find("only"), std::string::npos) << byFit.baseReading;
    EXPECT_EQ(byFit.frames.at(2).picture.pixels, frames[2].picture.pixels);
}

// A one-pixel-wide plain texture satisfies the multiple BM's size rule; without both of its
// marks it stays a plain picture, whatever its pixels.
TEST(Bitmap, OnePixelWideTextureIsNotAMultiple) {
    // Pixels are given from the top down; they go into a vector because an initializer_list cannot
    // be indexed.
    auto column = [](std::initializer_list<int> top) {
        std::vector<int> v(top);
        return testing::pictureOf(1, 5, [v](auto, auto y) { return v[y]; });
    };
    // Stored bottom first: 6, 2, ...: byte 33 is 2, as a multiple BM's would be.
    const Bitmap plain =
        decoded(encoders::encodeBitmap(column({7, 8, 9, 2, 6}), BmCompression::None, 0x36));
    // A plain picture of width 1 is 32 + height bytes long, which is the size rule of a multiple
    // BM. Bytes 8 and 9 hold the width 1 here, not -2, so one mark is missing and no note is made.
    EXPECT_FALSE(plain.multiple);
    EXPECT_EQ(plain.frames.at(0).picture.pixels, px({7, 8, 9, 2, 6}));
    EXPECT_TRUE(plain.notes.empty());

    // The other half of the marks: byte 33 is now 3, while FE FF at 8 reads as -2.
    std::string marked = encoders::encodeBitmap(column({7, 8, 9, 3, 6}), BmCompression::None, 0x36);
    marked[8] = '\xFE', marked[9] = '\xFF';
    const Bitmap halfMarked = decoded(marked);
    EXPECT_FALSE(halfMarked.multiple);
    EXPECT_EQ(halfMarked.notes,
              Notes{"sized like a multiple BM, with -2 at 8 but not 2 at 33: read "
                    "as one 1-pixel-wide picture"});
}

// The fields take 20 bytes and the 12 zeros complete the 32-byte header.
std::string plainHeader(std::uint32_t w, std::uint32_t h, std::uint16_t compression = 0,
                        std::uint32_t dataSize = 0) {
    std::string out;
    encoders::putU32(out, BmMagic);
    encoders::putU16(out, w);
    encoders::putU16(out, h);
    encoders::putU16(out, w);
    encoders::putU16(out, h);
    encoders::putU8(out, 0x36);
    encoders::putU8(out, 0);
    encoders::putU16(out, compression);
    encoders::putU32(out, dataSize);
    return out + std::string(12, '\0');
}

// Serves as column starts behind compressed data and as frame offsets at the front of a multiple
// BM's body.
std::string table(std::initializer_list<std::uint32_t> offsets) {
    std::string out;
    for (std::uint32_t o : offsets) encoders::putU32(out, o);
    return out;
}

// The size word is body + 2 because the frame rate and the mark 02 lie past the 32-byte header.
// The body begins at 34, the base its frame offsets count from.
std::string multipleOf(std::uint16_t frames, std::string body) {
    std::string out;
    encoders::putU32(out, BmMagic);
    encoders::putU16(out, 1);
    encoders::putU16(out, static_cast<std::uint32_t>(body.size() + 2));
    encoders::putU16(out, 0xFFFE);
    encoders::putU16(out, frames);
    out += std::string(20, '\0');
    return out + "\x05\x02" + body;
}

struct Refusal {
    const char* name;
    std::string bytes;
    const char* message;
};

TEST(Bitmap, RefusesWhatDoesNotHoldTogether) {
    // The numbers in a message follow from the bytes. Seven bytes of codes and one table entry
    // make 43 bytes, where 32 + 7 + 2 * 4 = 47 are needed. Frame offset 4 means 34 + 4 = 38, and a
    // 28-byte frame header from there would reach 66 of 58 bytes. Offset 99 lies past the 66 bytes
    // from either base. Zero-length codes do not advance a column, so the 400 zeros are stopped by
    // a limit on code bytes.
    const std::vector<Refusal> cases = {
        {"short", "BM \x1e", "BM: 4 bytes, shorter than the 32-byte header"},
        {"magic", "BM \x1f" + std::string(36, '\0'), "BM: no BM magic (42 4D 20 1E) at the start"},
        {"zero width", plainHeader(0, 4) + "abcd", "BM: the picture is 0 x 4 pixels"},
        {"huge claim", plainHeader(65535, 65535) + "12345678",
         "BM: the picture claims 65535 x 65535 pixels, more than the 4096 a side and 16 MiB a "
         "picture decoded here"},
        {"compression 3", plainHeader(2, 4, 3) + "12345678",
         "BM: compression 3 (0, 1 and 2 are known)"},
        {"pixels short", plainHeader(2, 4) + "1234567",
         "BM: 2 x 4 pixels need 40 bytes, the member has 39"},
        {"table past end", plainHeader(2, 4, 1, 7) + std::string(7, '\0') + table({0}),
         "BM: its 7 bytes of pixel data and a table of 2 columns need 47 bytes, the member has 43"},
        {"column past pool",
         plainHeader(4, 160, 2, 640) + std::string(640, '\x81') + table({0, 1, 2, 812}),
         "BM: column 3 starts at 812, past the 640 bytes of pixel data"},
        {"column overfills", plainHeader(1, 4, 2, 1) + "\x85" + table({0}),
         "BM: column 0 has a run of 5 pixels after 0 of its 4 pixels"},
        {"column literal overfills",
         plainHeader(1, 4, 1, 6) + "\x05\x01\x02\x03\x04\x05" + table({0}),
         "BM: column 0 has a run of 5 pixels after 0 of its 4 pixels"},
        {"column truncated", plainHeader(1, 4, 1, 3) + "\x02\x01\x02" + table({0}),
         "BM: column 0 ends after 2 of its 4 pixels, at the end of the 3 bytes of pixel data"},
        {"literals past pool", plainHeader(1, 4, 1, 3) + "\x04\x01\x02" + table({0}),
         "BM: column 0 has a run of 4 literal pixels at byte 0 that passes the end of the 3 bytes "
         "of pixel data"},
        {"run without value", plainHeader(1, 4, 1, 1) + "\x84" + table({0}),
         "BM: column 0 has a run of 4 pixels at byte 0 without its value"},
        {"zero-length runs", plainHeader(1, 1, 1, 400) + std::string(400, '\0') + table({0}),
         "BM: column 0 takes more than 258 bytes of codes for 1 pixels"},
        {"no frames", multipleOf(0, table({0}) + "xx"),
         "BM: a multiple BM of 0 frames (1 to 256 are read)"},
        {"too many frames", multipleOf(300, table({0}) + "xx"),
         "BM: a multiple BM of 300 frames (1 to 256 are read)"},
        {"frame table past end", multipleOf(3, "abcdefgh"),
         "BM: the table of 3 frame offsets passes the end of the 42 bytes"},
        {"frame past end", multipleOf(1, table({4}) + std::string(20, '\0')),
         "BM: frame 0 at 38 passes the end of the 58 bytes"},
        {"frames fit nowhere", multipleOf(1, table({99}) + std::string(28, '\0')),
         "BM: the frame offsets fit neither from the offset table nor from the start (frame 0 at "
         "133 passes the end of the 66 bytes)"},
    };
    for (const Refusal& c : cases) {
        Result<Bitmap> bm = decodeBitmap(span(c.bytes));
        // Checked with ASSERT because error() is read next.
        ASSERT_FALSE(bm) << c.name;
        EXPECT_EQ(bm.error().message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace gob::assets
