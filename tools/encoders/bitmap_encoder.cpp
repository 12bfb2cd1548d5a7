/*
 * Builds BM files as byte strings: a 32-byte header, then pixels as columns, left to right and
 * bottom to top. A compressed picture puts a table of column offsets after its coded columns,
 * while a multiple one puts a table of frame offsets before its frames. In both cases the data is
 * built first, because the header holds its size.
 */
#include "encoders/bitmap_encoder.h"

#include "encoders/byte_writer.h"
#include "encoders/column_codes.h"

namespace gob::encoders {

namespace {

// Gives the exponent only for an exact power of two, otherwise 0: 64 gives 6, while 100 stops at 7
// and gives 0, since 128 is not 100.
std::uint8_t logSize(std::uint32_t height) {
    std::uint8_t log = 0;
    while ((1u << log) < height) ++log;
    return (1u << log) == height ? log : 0;
}

void header(std::string& out, std::uint32_t w, std::uint32_t h, std::int32_t idemX,
            std::int32_t idemY, std::uint8_t transparent, std::uint8_t log,
            assets::BmCompression compression, std::uint32_t dataSize) {
    putU32(out, assets::BmMagic);
    putU16(out, w);
    putU16(out, h);
    putU16(out, static_cast<std::uint32_t>(idemX));
    putU16(out, static_cast<std::uint32_t>(idemY));
    putU8(out, transparent);
    putU8(out, log);
    putU16(out, static_cast<std::uint32_t>(compression));
    putU32(out, dataSize);
    out.append(12, '\0');
}

}  // namespace

std::string encodeBitmap(const assets::Picture& picture, assets::BmCompression compression,
                         std::uint8_t transparentByte) {
    const std::uint32_t w = picture.width, h = picture.height;
    std::string out;
    if (compression == assets::BmCompression::None) {
        header(out, w, h, w, h, transparentByte, logSize(h), compression, 0);
        out += pictureColumns(picture);
        return out;
    }
    const assets::RunMode mode =
        compression == assets::BmCompression::Rle ? assets::RunMode::Rle : assets::RunMode::Rle0;
    std::string pool;
    std::string table;
    for (std::uint32_t x = 0; x < w; ++x) {
        // Taken before the column is added, so each offset counts from the start of the pool and
        // the first is 0.
        putU32(table, static_cast<std::uint32_t>(pool.size()));
        pool += encodeColumn(pictureColumn(picture, x), mode);
    }
    header(out, w, h, w, h, transparentByte, logSize(h), compression,
           static_cast<std::uint32_t>(pool.size()));
    return out + pool + table;
}

std::string encodeMultipleBitmap(const std::vector<BmFrameSource>& frames, std::uint8_t frameRate,
                                 std::uint32_t offsetBase) {
    std::string body;  // from offset 32 on
    putU8(body, frameRate);
    putU8(body, 2);
    const std::size_t tableAt = body.size();
    body.append(4 * frames.size(), '\0');
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const assets::Picture& p = frames[i].picture;
        // The body ends where this frame begins, and 32 is the header in front of it. With two
        // frames and offsetBase 34, the first entry is 32 + 10 - 34 = 8, just past the eight table
        // bytes.
        setU32(body, tableAt + 4 * i, static_cast<std::uint32_t>(32 + body.size() - offsetBase));
        putU16(body, p.width);
        putU16(body, p.height);
        putU16(body, p.width);
        putU16(body, p.height);
        putU32(body, 0);
        putU8(body, logSize(p.height));
        body.append(3, '\0');
        body.append(3, '\x01');  // filled in real files, of no known meaning
        body.append(5, '\0');
        putU8(body, frames[i].transparentByte);
        body.append(3, '\0');
        body += pictureColumns(p);
    }
    std::string out;
    // Needs at least one frame. In the header below, the height field carries the byte count after
    // the header, and -2 is stored as FE FF.
    const assets::Picture& first = frames.front().picture;
    // Bytes 12 to 31 repeat the first frame's, as in the files this layout comes from.
    header(out, 1, static_cast<std::uint32_t>(body.size()), -2,
           static_cast<std::int32_t>(frames.size()), frames.front().transparentByte,
           logSize(first.height), assets::BmCompression::None, 0);
    return out + body;
}

}  // namespace gob::encoders
