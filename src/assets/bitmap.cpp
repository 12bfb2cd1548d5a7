/*
 * Turns the bytes of a BM member into a Bitmap holding one or more row-major pictures.
 * decodeBitmap reads the 32-byte header and picks one of three paths: decodeMultiple for a member
 * with a table of frames, decodePlain for raw columns, decodeCompressed for run-coded ones. Each
 * path takes over the half-filled Bitmap, adds its frames and hands it back, or returns an Error
 * in its place. Claimed sizes are compared with the bytes at hand before the pixels are read.
 * Oddities that do not stop the decoding end up in the notes.
 */
#include "assets/bitmap.h"

#include <optional>

#include "assets/columns.h"
#include "assets/decode_limits.h"
#include "base/byte_cursor.h"

namespace gob::assets {

namespace {

// The Off values count from the start of the member, except OffSubTransparent, which counts from a
// frame's own 28-byte header.
constexpr std::size_t OffSizeX = 4;
constexpr std::size_t OffFrameRate = 32;
constexpr std::size_t OffMultipleMark = 33;
constexpr std::size_t OffFrameTable = 34;
constexpr std::uint8_t MultipleMark = 2;
constexpr std::int16_t MultipleIdemX = -2;
constexpr std::size_t OffSubTransparent = 24;

// decodeMultiple cuts this four-character prefix off again with substr(4), so the two must change
// together.
Error fault(const std::string& what) {
    return Error{"BM: " + what};
}

std::string size(std::uint64_t w, std::uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The caps every picture passes before its pixels are allocated.
std::optional<Error> checkSize(std::uint32_t w, std::uint32_t h, const std::string& what) {
    if (w == 0 || h == 0) return fault(what + " is " + size(w, h) + " pixels");
    // The product is taken in std::size_t, not 32 bits. 4096 x 4096 is exactly 16 MiB, so with the
    // present caps a picture that passes the side test also passes the area test.
    if (w > MaxPictureSide || h > MaxPictureSide || std::size_t{w} * h > MaxPictureBytes)
        return fault(what + " claims " + size(w, h) + " pixels, more than the " +
                     std::to_string(MaxPictureSide) + " a side and 16 MiB a picture decoded here");
    return std::nullopt;
}

// Expects a size that checkSize has passed. The pixels start as index 0 and the mask stays empty;
// decodeCompressed adds one where it needs it.
Picture blank(std::uint32_t w, std::uint32_t h, std::uint8_t transparentByte) {
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(std::size_t{w} * h);
    picture.seeThrough =
        (transparentByte & BmSeeThroughBit) ? SeeThrough::IndexZero : SeeThrough::None;
    return picture;
}

// Compares the stored logarithm with the height and at most leaves a note. A height of 64 expects
// 6, a height of 100 is no power of two and expects 0; a stored 0 is accepted for either. It runs
// after checkSize, so the loop ends at 12 at the latest.
void noteLogSize(Bitmap& bm) {
    std::uint32_t log = 0;
    while ((1u << log) < bm.height) ++log;
    const bool power = (1u << log) == bm.height;
    if (power ? bm.logSizeY != log && bm.logSizeY != 0 : bm.logSizeY != 0)
        bm.notes.push_back("logSizeY is " + std::to_string(bm.logSizeY) + " for a height of " +
                           std::to_string(bm.height));
}

Result<Bitmap> decodePlain(std::span<const std::uint8_t> bytes, Bitmap bm) {
    // Counted in 64 bits: a 64 x 64 picture needs 32 + 4096 = 4128 bytes. A shorter member is
    // refused, a longer one only noted.
    const std::uint64_t need = BmHeaderBytes + std::uint64_t{bm.width} * bm.height;
    if (need > bytes.size())
        return fault(size(bm.width, bm.height) + " pixels need " + std::to_string(need) +
                     " bytes, the member has " + std::to_string(bytes.size()));
    if (need < bytes.size())
        bm.notes.push_back(std::to_string(bytes.size() - need) + " bytes after the pixels ignored");
    BmFrame frame{0, bm.transparentByte, blank(bm.width, bm.height, bm.transparentByte)};
    copyColumns(bytes.data() + BmHeaderBytes, bm.width, bm.height, frame.picture.pixels.data());
    bm.frames.push_back(std::move(frame));
    return bm;
}

Result<Bitmap> decodeCompressed(std::span<const std::uint8_t> bytes, Bitmap bm) {
    // The column table lies behind the pixel data, so its place depends on dataSize. With 640
    // bytes of data and 64 columns it starts at 672 and ends at 928.
    const std::uint64_t tableAt = BmHeaderBytes + std::uint64_t{bm.dataSize};
    const std::uint64_t need = tableAt + 4ull * bm.width;
    if (need > bytes.size())
        return fault("its " + std::to_string(bm.dataSize) + " bytes of pixel data and a table of " +
                     std::to_string(bm.width) + " columns need " + std::to_string(need) +
                     " bytes, the member has " + std::to_string(bytes.size()));
    const std::span<const std::uint8_t> pool = bytes.subspan(BmHeaderBytes, bm.dataSize);
    const RunMode mode = bm.compression == BmCompression::Rle ? RunMode::Rle : RunMode::Rle0;
    BmFrame frame{0, bm.transparentByte, blank(bm.width, bm.height, bm.transparentByte)};
    Picture& picture = frame.picture;
    // RLE0 skips pixels by writing index 0. When the header does not make index 0 see-through, a
    // skipped pixel could not be told from a drawn pixel of index 0, so the mask records the skips
    // with a 1.
    if (mode == RunMode::Rle0 && picture.seeThrough == SeeThrough::None) {
        picture.seeThrough = SeeThrough::Mask;
        picture.mask.assign(picture.pixels.size(), 0);
    }
    ByteCursor table(bytes);
    table.seek(tableAt);
    std::vector<std::uint32_t> starts(bm.width);
    for (std::uint32_t x = 0; x < bm.width; ++x) {
        starts[x] = *table.u32();
        // Starts count from the first byte after the header, that is from the pool and not from
        // the member. decodeColumns relies on each of them lying inside the pool; with a dataSize
        // of 0 the first column already fails here.
        if (starts[x] >= bm.dataSize)
            return fault("column " + std::to_string(x) + " starts at " + std::to_string(starts[x]) +
                         ", past the " + std::to_string(bm.dataSize) + " bytes of pixel data");
    }
    if (auto wrong = decodeColumns(pool, starts, bm.height, mode, picture.pixels.data(),
                                   picture.mask.empty() ? nullptr : picture.mask.data()))
        return fault("column " + std::to_string(wrong->column) + " " + wrong->what);
    if (need < bytes.size())
        bm.notes.push_back(std::to_string(bytes.size() - need) +
                           " bytes after the column table ignored");
    bm.frames.push_back(std::move(frame));
    return bm;
}

// The frames of a multiple BM at one offset base, or why they do not fit.
Result<std::vector<BmFrame>> framesAt(std::span<const std::uint8_t> bytes,
                                      const std::vector<std::uint32_t>& offsets,
                                      std::uint32_t base) {
    std::vector<BmFrame> frames;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Added in 64 bits, so that a large stored offset cannot wrap round to a small position
        // that would pass the test below.
        const std::uint64_t at = std::uint64_t{base} + offsets[i];
        ByteCursor sub(bytes);
        if (at + SubBmHeaderBytes > bytes.size() || !sub.seek(at))
            return fault("frame " + std::to_string(i) + " at " + std::to_string(at) +
                         " passes the end of the " + std::to_string(bytes.size()) + " bytes");
        const std::uint32_t w = *sub.u16();
        const std::uint32_t h = *sub.u16();
        if (auto wrong = checkSize(w, h, "frame " + std::to_string(i))) return *wrong;
        const std::uint64_t end = at + SubBmHeaderBytes + std::uint64_t{w} * h;
        if (end > bytes.size())
            return fault("frame " + std::to_string(i) + " at " + std::to_string(at) + " (" +
                         size(w, h) + ") ends at " + std::to_string(end) + ", past the " +
                         std::to_string(bytes.size()) + " bytes");
        // Each frame carries its own transparency byte; the one in the member's header is not used
        // for frames.
        const std::uint8_t transparent = bytes[at + OffSubTransparent];
        BmFrame frame{static_cast<std::uint32_t>(at), transparent, blank(w, h, transparent)};
        copyColumns(bytes.data() + at + SubBmHeaderBytes, w, h, frame.picture.pixels.data());
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The count is the header field at byte 10, which decodeBitmap passes in signed, so a negative
// value is refused here before it becomes a size.
Result<Bitmap> decodeMultiple(std::span<const std::uint8_t> bytes, Bitmap bm, std::int16_t count) {
    if (count <= 0 || std::uint32_t(count) > MaxBmFrames)
        return fault("a multiple BM of " + std::to_string(count) + " frames (1 to 256 are read)");
    const std::size_t n = static_cast<std::size_t>(count);
    if (OffFrameTable + 4 * n > bytes.size())
        return fault("the table of " + std::to_string(n) + " frame offsets passes the end of the " +
                     std::to_string(bytes.size()) + " bytes");
    bm.frameRate = bytes[OffFrameRate];
    ByteCursor table(bytes);
    table.seek(OffFrameTable);
    std::vector<std::uint32_t> offsets(n);
    for (std::uint32_t& offset : offsets) offset = *table.u32();

    // Which base the offsets count from is not settled: the table's start (34) or the
    // member's (0). The first offset tells, when it points just past the table.
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(4 * n);
    // With 3 frames the table takes 12 bytes and ends at 34 + 12 = 46. A first offset of 12 means
    // base 34, a first offset of 46 means base 0, and both put the first frame at 46. Any other
    // value leaves both bases to be tried, 34 first.
    std::vector<std::pair<std::uint32_t, std::string>> readings;
    if (offsets[0] == tableBytes) {
        readings = {{34, "34: the first frame follows the offset table"}};
    } else if (offsets[0] == OffFrameTable + tableBytes) {
        readings = {{0, "0: the first offset points just past the offset table"}};
    } else {
        readings = {{34, "34: every frame fits when counted from the offset table"},
                    {0, "0: the frames fit only when counted from the start of the member"}};
    }
    std::optional<Error> first;
    // The first base at which all frames fit wins, and its reason is kept with the result. One
    // misfitting frame rejects the whole base, so frames of different bases never mix.
    for (auto& [base, why] : readings) {
        Result<std::vector<BmFrame>> frames = framesAt(bytes, offsets, base);
        if (frames) {
            bm.offsetBase = base;
            bm.baseReading = why;
            bm.frames = std::move(*frames);
            return bm;
        }
        // Only the error of the first base tried is kept; when both fail it is quoted inside the
        // combined message.
        if (!first) first = frames.error();
    }
    if (readings.size() == 1) return *first;
    return fault("the frame offsets fit neither from the offset table nor from the start (" +
                 first->message.substr(4) + ")");
}

}  // namespace

const char* compressionName(BmCompression compression) {
    switch (compression) {
        case BmCompression::None:
            return "none";
        case BmCompression::Rle:
            return "RLE";
        case BmCompression::Rle0:
            return "RLE0";
    }
    return "?";
}

// The length test comes first because the header reads below dereference their results unchecked,
// and because the length minus 32 further down must not wrap below zero.
Result<Bitmap> decodeBitmap(std::span<const std::uint8_t> bytes) {
    ByteCursor header(bytes);
    if (bytes.size() < BmHeaderBytes)
        return fault(std::to_string(bytes.size()) + " bytes, shorter than the 32-byte header");
    if (*header.u32() != BmMagic) return fault("no BM magic (42 4D 20 1E) at the start");
    Bitmap bm;
    bm.width = *header.u16();
    bm.height = *header.u16();
    header.i16();  // a copy of the width, or -2 in a multiple BM
    const std::int16_t idemY = *header.i16();
    bm.transparentByte = *header.u8();
    bm.logSizeY = *header.u8();
    const std::uint16_t compressed = *header.u16();
    bm.dataSize = *header.u32();

    // A plain one-pixel-wide picture meets this test too: 1 x 64 uncompressed is 32 + 64 = 96
    // bytes long. The size therefore only raises the question, and the two marks decide it.
    if (bm.width == 1 && bm.height != 1 && bm.height == bytes.size() - BmHeaderBytes) {
        header.seek(OffSizeX + 4);
        const bool idemXMarks = *header.i16() == MultipleIdemX;
        const bool byteMarks =
            bytes.size() > OffMultipleMark && bytes[OffMultipleMark] == MultipleMark;
        // Both marks together are what a plain one-pixel-wide texture never carries.
        if (idemXMarks && byteMarks) {
            bm.multiple = true;
            // Leaves before the compression and size checks: the height here is a byte count that
            // may well exceed 4096, and framesAt checks the size of each frame instead.
            return decodeMultiple(bytes, std::move(bm), idemY);
        }
        // Byte 33 of a plain one is a pixel, 2 as often as any other; -2 is never a width.
        if (idemXMarks)
            bm.notes.push_back(
                "sized like a multiple BM, with -2 at 8 but not 2 at 33: read as one "
                "1-pixel-wide picture");
    }
    // Must come before the cast, so that compression only ever holds one of the three named
    // values.
    if (compressed > 2)
        return fault("compression " + std::to_string(compressed) + " (0, 1 and 2 are known)");
    bm.compression = static_cast<BmCompression>(compressed);
    if (auto wrong = checkSize(bm.width, bm.height, "the picture")) return *wrong;
    noteLogSize(bm);
    if (bm.compression == BmCompression::None) return decodePlain(bytes, std::move(bm));
    return decodeCompressed(bytes, std::move(bm));
}

}  // namespace gob::assets
