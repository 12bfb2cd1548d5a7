/*
 * Decodes one sprite cell found at a given offset of a larger member into a row-major picture. It
 * reads the cell header, checks the size, then either copies raw columns or reads a column table
 * and lets decodeColumns unpack the runs. Every offset and length is tested against the member, or
 * against the cell's own data, before it is used. The first misfit ends the call with an Error
 * that names the kind and the cell's offset.
 */
#include "assets/cell.h"

#include <string>
#include <vector>

#include "assets/columns.h"
#include "assets/decode_limits.h"
#include "base/byte_cursor.h"

namespace gob::assets {

// Lets decodeCell check the sides alone: 2048 x 2048 is 4 MiB, below the cap for a picture.
// Raising MaxCellSide too far stops the build here.
static_assert(std::size_t{MaxCellSide} * MaxCellSide <= MaxPictureBytes);

Result<Cell> decodeCell(std::span<const std::uint8_t> bytes, std::uint32_t offset,
                        const char* kind) {
    const std::string at = std::string(kind) + ": cell at " + std::to_string(offset);
    auto fault = [&](const std::string& what) { return Error{at + " " + what}; };
    const std::size_t length = bytes.size();
    // Widened to 64 bits so that an offset near the top of the 32-bit range cannot wrap. The
    // unchecked header reads below depend on this test.
    if (std::uint64_t{offset} + CellHeaderBytes > length)
        return fault("passes the end of the " + std::to_string(length) + " bytes");
    ByteCursor header(bytes);
    header.seek(offset);
    const std::int32_t w = *header.i32();
    const std::int32_t h = *header.i32();
    const std::int32_t compressed = *header.i32();
    const std::int32_t dataSize = *header.i32();
    if (w <= 0 || h <= 0 || w > MaxCellSide || h > MaxCellSide)
        return fault("is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels (1 to 2048 a side are read)");
    if (compressed != 0 && compressed != 1)
        return fault("has compression " + std::to_string(compressed) + " (0 and 1 are known)");
    const std::uint32_t width = static_cast<std::uint32_t>(w);
    const std::uint32_t height = static_cast<std::uint32_t>(h);
    const std::size_t pixels = std::size_t{width} * height;
    const std::uint64_t dataAt = std::uint64_t{offset} + CellHeaderBytes;

    Cell cell;
    cell.offset = offset;
    cell.compressed = compressed == 1;
    // A negative stored size is kept as 0. For an uncompressed cell the field is otherwise
    // ignored, since width times height gives the length.
    cell.dataSize = static_cast<std::uint32_t>(dataSize < 0 ? 0 : dataSize);
    Picture& picture = cell.picture;
    if (!cell.compressed) {
        if (dataAt + pixels > length)
            return fault("(" + std::to_string(w) + " x " + std::to_string(h) + ") needs " +
                         std::to_string(pixels) + " bytes of pixels, past the end of the " +
                         std::to_string(length) + " bytes");
        picture.pixels.resize(pixels);
        copyColumns(bytes.data() + dataAt, width, height, picture.pixels.data());
    } else {
        const std::uint64_t tableEnd = dataAt + 4ull * width;
        if (tableEnd > length)
            return fault("has a table of " + std::to_string(w) +
                         " column offsets that passes the end of the " + std::to_string(length) +
                         " bytes");
        // The size counts from the cell's header, so it covers the header, the table and the
        // codes. This test is what makes the subspan below valid.
        if (dataSize <= 0 || std::uint64_t{offset} + cell.dataSize > length)
            return fault("claims " + std::to_string(dataSize) +
                         " bytes of data, past the end of the " + std::to_string(length) +
                         " bytes");
        // Column starts count from the cell's header too, unlike those of a BM. A cell 10 wide has
        // its first possible code at 24 + 40 = 64; a smaller start would point into the header or
        // table.
        const std::uint32_t first = CellHeaderBytes + 4 * width;
        const std::span<const std::uint8_t> pool = bytes.subspan(offset, cell.dataSize);
        picture.pixels.resize(pixels);
        ByteCursor table(bytes);
        table.seek(dataAt);
        std::vector<std::uint32_t> starts(width);
        for (std::uint32_t x = 0; x < width; ++x) {
            starts[x] = *table.u32();
            if (starts[x] < first || starts[x] >= cell.dataSize)
                return fault("column " + std::to_string(x) + " starts at " +
                             std::to_string(starts[x]) + ", outside its data (" +
                             std::to_string(first) + " to " + std::to_string(cell.dataSize) + ")");
        }
        // No mask is asked for: skipped pixels come out as index 0, which is see-through in every
        // cell.
        if (auto wrong =
                decodeColumns(pool, starts, height, RunMode::Rle0, picture.pixels.data(), nullptr))
            return fault("column " + std::to_string(wrong->column) + " " + wrong->what);
    }
    picture.width = width;
    picture.height = height;
    picture.seeThrough = SeeThrough::IndexZero;
    return cell;
}

}  // namespace gob::assets
