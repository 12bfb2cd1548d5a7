/*
 * Checks the FME and WAX sprite decoders against hand-laid bytes, round trips through the encoders
 * and malformed input. The two worked examples fix the layout, and later tests patch them at fixed
 * offsets, so a change to either example moves the offsets and sizes quoted in the messages. A WAX
 * is followed from action to view, sequence, frame and cell, each step by an offset from the start
 * of the bytes. Refusals and notes are compared as whole texts, so their wording is part of what
 * is tested.
 */
#include "assets/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_bytes.h"
#include "encoders/byte_writer.h"
#include "encoders/sprite_encoder.h"

namespace gob::assets {
namespace {

using testing::clearMap;
using testing::hexBytes;
using testing::span;

// A 32-byte frame header (insert -1, -2, no flip, cell at 32), then a 24-byte cell header for a
// compressed 2 x 2 cell of 36 bytes. Column offsets count from the cell's start: 32 and 35, just
// after the header and the 8-byte table. Column 0 is 01 05 81, one literal pixel of 5 and a skip
// of 1; column 1 is 82, a skip of 2.
const std::string FmeExample = hexBytes(
    "FF FF FF FF FE FF FF FF 00 00 00 00 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 02 00 00 00 02 00 00 00 01 00 00 00 24 00 00 00 00 00 00 00 00 00 00 00 20 00 00 00 "
    "23 00 00 00 01 05 81 82");

// Builds the smallest useful WAX, 517 bytes, one structure after another: header and action slots
// to 160, action to 316, sequence to 460, frame to 492, cell header to 516 and one pixel. Each
// resize pads with zeros up to the next known offset, which also leaves the unused slots at 0,
// meaning absent.
std::string waxExample() {
    std::string out;
    encoders::putU32(out, WaxVersion);
    encoders::putU32(out, 1), encoders::putU32(out, 1), encoders::putU32(out, 1);
    out.resize(32, '\0');
    encoders::putU32(out, 160);
    out.resize(160, '\0');
    encoders::putU32(out, 0), encoders::putU32(out, 0), encoders::putU32(out, 10);
    out.resize(188, '\0');
    // The 32 view slots fill 188 to 316, so the sequence they all point to starts right after
    // them.
    for (int v = 0; v < 32; ++v) encoders::putU32(out, 316);
    out.resize(332, '\0');
    encoders::putU32(out, 460);
    out.resize(460, '\0');
    encoders::putI32(out, 0), encoders::putI32(out, -1), encoders::putI32(out, 0);
    encoders::putU32(out, 492);
    out.resize(492, '\0');
    encoders::putU32(out, 1), encoders::putU32(out, 1);
    // The zeros leave the compression field at 0, so the last byte is read as a raw pixel.
    out.resize(516, '\0');
    return out + "\x07";
}

TEST(Sprite, WorkedExamplesDecodeToTheirPixels) {
    Result<Fme> fme = decodeFme(span(FmeExample));
    ASSERT_TRUE(fme) << fme.error().message;
    EXPECT_EQ(fme->frame.insertX, -1);
    EXPECT_EQ(fme->frame.insertY, -2);
    EXPECT_FALSE(fme->frame.flip);
    EXPECT_TRUE(fme->cell.compressed);
    // Columns are stored from the bottom up and pictures are held in rows from the top, so the 5
    // that opens column 0 lands at the start of the second row.
    EXPECT_EQ(fme->cell.picture.pixels, (std::vector<std::uint8_t>{0, 0, 5, 0}));
    // The clear map tells skipped pixels from drawn ones, which the pixel values alone do not, as
    // a skipped pixel also reads 0.
    EXPECT_EQ(clearMap(fme->cell.picture), (std::vector<int>{1, 1, 0, 1}));

    const std::string bytes = waxExample();
    ASSERT_EQ(bytes.size(), 517u);
    Result<Wax> wax = decodeWax(span(bytes));
    ASSERT_TRUE(wax) << wax.error().message;
    ASSERT_EQ(wax->actions.size(), 1u);
    EXPECT_EQ(wax->actions[0].frameRate, 10);
    EXPECT_EQ(wax->actions[0].views.size(), 32u);
    ASSERT_EQ(wax->sequences.size(), 1u);  // all 32 views share one
    EXPECT_EQ(wax->sequences[0].frames.size(), 1u);
    ASSERT_EQ(wax->cells.size(), 1u);
    EXPECT_EQ(wax->frames.at(0).insertY, -1);
    EXPECT_EQ(wax->cells[0].picture.pixels, (std::vector<std::uint8_t>{7}));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(wax->notes.empty()) << wax->notes.front();
}

TEST(Sprite, FmeRoundTripsCompressedAndNot) {
    for (bool compressed : {true, false}) {
        // A run byte counts at most 127 pixels, so a column of 150 needs more than one run when
        // compressed.
        const encoders::CellSource cell{testing::mixedPicture(23, 150), compressed};
        const std::string bytes = encoders::encodeFme({-11, -150, true, 0}, cell);
        Result<Fme> fme = decodeFme(span(bytes));
        ASSERT_TRUE(fme) << fme.error().message;
        EXPECT_EQ(fme->cell.compressed, compressed);
        EXPECT_EQ(fme->cell.picture.pixels, cell.picture.pixels);
        EXPECT_EQ(fme->frame.insertX, -11);
        EXPECT_TRUE(fme->frame.flip);
        if (compressed) {
            // The data size covers the cell header, column table and streams, which is everything
            // after the 32-byte frame header.
            EXPECT_EQ(fme->cell.dataSize, bytes.size() - 32);
        }
    }
}

// Frames 1 and 2 show the same cell, one of them mirrored, and slot 5 reuses the action of slot 0.
// The decoder must keep each shared structure once: three sequences, four frames and three cells.
// Only filled action slots are listed, so entry 1 is slot 3.
TEST(Sprite, WaxRoundTripsWithSharedViewsFramesAndCells) {
    encoders::WaxSource source;
    for (int i = 0; i < 3; ++i)
        source.cells.push_back({testing::mixedPicture(10 + i, 20 + 5 * i), i != 1});
    source.frames = {
        {-5, -20, false, 0}, {-6, -25, false, 1}, {-6, -25, true, 1}, {-7, -30, false, 2}};
    source.sequences = {{0, 1, 3}, {0, 2}, {3}};
    encoders::ActionSource walk{65536, 65536, 8, encoders::emptySlots()};
    for (int v = 0; v < 32; ++v) walk.views[v] = v < 16 ? 0 : 1;
    encoders::ActionSource die{65536, 65536, 5, encoders::emptySlots()};
    die.views[0] = 2;
    source.actionList = {walk, die};
    source.actions[0] = 0;
    source.actions[3] = 1;
    source.actions[5] = 0;  // an action slot shares another's structure

    const std::string bytes = encoders::encodeWax(source);
    Result<Wax> wax = decodeWax(span(bytes));
    ASSERT_TRUE(wax) << wax.error().message;
    ASSERT_EQ(wax->actions.size(), 3u);
    EXPECT_EQ(wax->actions[1].slot, 3u);
    EXPECT_EQ(wax->actions[1].frameRate, 5);
    EXPECT_EQ(wax->actions[2].offset, wax->actions[0].offset);
    EXPECT_EQ(wax->sequences.size(), 3u);
    EXPECT_EQ(wax->frames.size(), 4u);
    ASSERT_EQ(wax->cells.size(), 3u);
    const WaxAction& first = wax->actions[0];
    ASSERT_EQ(first.views.size(), 32u);
    EXPECT_EQ(first.views[3].sequence, first.views[0].sequence);
    EXPECT_NE(first.views[16].sequence, first.views[0].sequence);
    // Follows the decoder's own indices, which need not match the source's order. View 16 plays
    // source sequence 1, whose second frame is the mirrored one on cell 1, the single cell stored
    // uncompressed.
    const WaxSequence& back = wax->sequences[first.views[16].sequence];
    ASSERT_EQ(back.frames.size(), 2u);
    const SpriteFrame& mirrored = wax->frames[back.frames[1]];
    EXPECT_TRUE(mirrored.flip);
    EXPECT_EQ(wax->cells[mirrored.cell].picture.pixels, source.cells[1].picture.pixels);
    EXPECT_FALSE(wax->cells[mirrored.cell].compressed);
    EXPECT_TRUE(wax->notes.empty()) << wax->notes.front();
}

TEST(Sprite, LenientReadingsAreNoted) {
    std::string fme = FmeExample;
    fme[8] = 2;  // flip 2: bit 0 taken
    Result<Fme> flipped = decodeFme(span(fme));
    ASSERT_TRUE(flipped);
    EXPECT_FALSE(flipped->frame.flip);
    EXPECT_EQ(flipped->notes, Notes{"flip is 2: its lowest bit taken"});

    std::string wax = waxExample();
    wax[0] = 9;
    // Offset 8 holds the header's frame count. The decoder goes by what the actions reach, so a
    // wrong count is noted and does not stop the reading.
    encoders::setU32(wax, 8, 5);
    Result<Wax> odd = decodeWax(span(wax));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->notes, (Notes{"version 0x00100109, not 0x00100100",
                                 "the header counts 5 frames, 1 are reached"}));
}

// Builds an FME whose cell header stands at 32 with the given fields, whether they make sense or
// not. It ends at 56, so the total size in a message is 56 plus the length of rest.
std::string cellAt32(std::int32_t w, std::int32_t h, std::int32_t compressed, std::int32_t dataSize,
                     const std::string& rest) {
    std::string out(12, '\0');
    encoders::putU32(out, 32);
    out.resize(32, '\0');
    encoders::putI32(out, w), encoders::putI32(out, h), encoders::putI32(out, compressed);
    encoders::putI32(out, dataSize), encoders::putI32(out, 0), encoders::putI32(out, 0);
    return out + rest;
}

// Offsets count from the cell's start, so a one-column cell has its stream at 24 + 4 = 28.
std::string columns(std::initializer_list<std::uint32_t> offsets) {
    std::string out;
    for (std::uint32_t o : offsets) encoders::putU32(out, o);
    return out;
}

struct Refusal {
    const char* name;
    std::string bytes;
    const char* message;
};

TEST(Sprite, FmeRefusals) {
    std::string inside = cellAt32(1, 1, 0, 0, "x");
    encoders::setU32(inside, 12, 8);
    // Most sizes sit right at a limit. A column may start from 28 up to but not at 29, so both 20
    // and 29 are refused. In the last case the skip at 28 is good, but the literal run at 29 has
    // no pixel byte left. The huge cell is refused for its size before its missing column table is
    // looked at.
    const std::vector<Refusal> cases = {
        {"short", std::string(31, '\0'), "FME: 31 bytes, shorter than the 32-byte header"},
        {"cell inside header", inside,
         "FME: the cell header offset is 8, inside the 32-byte frame header"},
        {"cell past end", cellAt32(1, 1, 0, 0, "").substr(0, 50),
         "FME: cell at 32 passes the end of the 50 bytes"},
        {"zero width", cellAt32(0, 4, 0, 0, "abcd"),
         "FME: cell at 32 is 0 x 4 pixels (1 to 2048 a side are read)"},
        {"huge", cellAt32(65535, 65535, 1, 0, "abcd"),
         "FME: cell at 32 is 65535 x 65535 pixels (1 to 2048 a side are read)"},
        {"compression 2", cellAt32(1, 1, 2, 0, "a"),
         "FME: cell at 32 has compression 2 (0 and 1 are known)"},
        {"pixels past end", cellAt32(2, 2, 0, 0, "abc"),
         "FME: cell at 32 (2 x 2) needs 4 bytes of pixels, past the end of the 59 bytes"},
        {"table past end", cellAt32(4, 1, 1, 40, "abcd"),
         "FME: cell at 32 has a table of 4 column offsets that passes the end of the 60 bytes"},
        {"data past end", cellAt32(1, 1, 1, 99, columns({28}) + "\x81"),
         "FME: cell at 32 claims 99 bytes of data, past the end of the 61 bytes"},
        {"column inside table", cellAt32(1, 1, 1, 29, columns({20}) + "\x81"),
         "FME: cell at 32 column 0 starts at 20, outside its data (28 to 29)"},
        {"column past data", cellAt32(1, 1, 1, 29, columns({29}) + "\x81"),
         "FME: cell at 32 column 0 starts at 29, outside its data (28 to 29)"},
        {"column underfills", cellAt32(1, 3, 1, 30, columns({28}) + "\x81\x01"),
         "FME: cell at 32 column 0 has a run of 1 literal pixels at byte 29 that passes the end of "
         "the 30 bytes of pixel data"},
    };
    for (const Refusal& c : cases) {
        Result<Fme> fme = decodeFme(span(c.bytes));
        ASSERT_FALSE(fme) << c.name;
        EXPECT_EQ(fme.error().message, c.message) << c.name;
    }
}

TEST(Sprite, WaxRefusals) {
    const std::string good = waxExample();
    // Patches a fresh copy of the good bytes, so no case sees another's change.
    auto with = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        encoders::setU32(bytes, at, value);
        return bytes;
    };
    // Five 2048 x 2048 cells whose columns all share one stream of skips: small bytes, 20 MiB
    // of pixels.
    std::string many = good;
    {
        std::string stream(16, '\xFF');
        stream += '\x90';  // 16 x 127 + 16 = 2048
        std::vector<std::uint32_t> cellAt;
        for (int c = 0; c < 5; ++c) {
            cellAt.push_back(static_cast<std::uint32_t>(many.size()));
            // The shared stream starts after the cell header and 2048 offsets, at 24 + 8192 =
            // 8216. With its 17 bytes each cell takes 8233 bytes and decodes to 4 MiB, so four
            // cells just fill the 16 MiB limit and the fifth passes it.
            const std::uint32_t first = 24 + 4 * 2048;
            encoders::putI32(many, 2048), encoders::putI32(many, 2048), encoders::putI32(many, 1);
            encoders::putI32(many, static_cast<std::int32_t>(first + stream.size()));
            encoders::putI32(many, 0), encoders::putI32(many, 0);
            for (int x = 0; x < 2048; ++x) encoders::putU32(many, first);
            many += stream;
        }
        const std::uint32_t frames = static_cast<std::uint32_t>(many.size());
        for (std::uint32_t at : cellAt) {
            std::string frame(12, '\0');
            encoders::putU32(frame, at);
            many += frame + std::string(16, '\0');
        }
        // Frames are 32 bytes each, hence the step. The first slot's old offset of 460 is
        // overwritten, so the example's own frame and cell are no longer reached.
        for (int f = 0; f < 5; ++f) encoders::setU32(many, 332 + 4 * f, frames + 32 * f);
    }
    // An action or a sequence must fit together with its table of 32 offsets: the action at 400
    // would end at 556 and the view at 500 would end at 644. The frame at 490 needs 32 bytes and
    // would end at 522. Offset 472 is the frame's cell offset, where 0 means none.
    const std::vector<Refusal> cases = {
        {"short", std::string(159, '\0'), "WAX: 159 bytes, shorter than the 160-byte header"},
        {"action past end", with(32 + 4 * 7, 400),
         "WAX: action 7 at 400 passes the end of the 517 bytes"},
        {"view past end", with(188 + 4 * 2, 500),
         "WAX: view 2 of action 0 at 500 passes the end of the 517 bytes"},
        {"frame past end", with(332, 490), "WAX: frame at 490 passes the end of the 517 bytes"},
        {"no cell", with(472, 0), "WAX: a frame has no cell"},
        {"cell fault", with(492, 3000),
         "WAX: cell at 492 is 3000 x 1 pixels (1 to 2048 a side are read)"},
        {"cells too big", many,
         "WAX: its cells decode to more than the 16 MiB a sprite may take here"},
    };
    for (const Refusal& c : cases) {
        Result<Wax> wax = decodeWax(span(c.bytes));
        ASSERT_FALSE(wax) << c.name;
        EXPECT_EQ(wax.error().message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace gob::assets
