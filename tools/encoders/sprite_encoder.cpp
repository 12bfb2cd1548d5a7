/*
 * Serialises sprites from the smallest part up. encodeCell makes a self-contained cell, encodeFme
 * puts one behind a frame header, and encodeWax joins cells, frames, sequences and actions into
 * one string. encodeWax notes each structure's offset just before appending it, so whatever refers
 * to it must be written later. Those offsets count from the start of the WAX, but a cell's column
 * offsets count from the cell.
 */
#include "encoders/sprite_encoder.h"

#include "assets/sprite.h"
#include "encoders/byte_writer.h"
#include "encoders/column_codes.h"

namespace gob::encoders {

std::string encodeCell(const CellSource& cell) {
    const assets::Picture& p = cell.picture;
    std::string data;
    if (!cell.compressed) {
        data = pictureColumns(p);
    } else {
        std::string streams;
        std::string table;
        // The streams start after the header and a table of four bytes per column: a cell 10 wide
        // has its first stream at 24 + 40 = 64.
        const std::uint32_t first =
            static_cast<std::uint32_t>(assets::CellHeaderBytes + 4 * p.width);
        for (std::uint32_t x = 0; x < p.width; ++x) {
            // Read the size before the stream is appended, so that the entry marks where this
            // column begins.
            putU32(table, first + static_cast<std::uint32_t>(streams.size()));
            streams += encodeColumn(pictureColumn(p, x), assets::RunMode::Rle0);
        }
        data = table + streams;
    }
    std::string out;
    putI32(out, static_cast<std::int32_t>(p.width));
    putI32(out, static_cast<std::int32_t>(p.height));
    putI32(out, cell.compressed ? 1 : 0);
    // The stored size takes in header, table and streams; an uncompressed cell stores 0.
    putI32(out,
           cell.compressed ? static_cast<std::int32_t>(assets::CellHeaderBytes + data.size()) : 0);
    putI32(out, 0);
    putI32(out, 0);
    return out + data;
}

namespace {

// Writes 32 bytes: four 4-byte fields and 16 zeros. `cellAt` counts from the start of the
// enclosing file.
void frameHeader(std::string& out, const FrameSource& frame, std::uint32_t cellAt) {
    putI32(out, frame.insertX);
    putI32(out, frame.insertY);
    putI32(out, frame.flip ? 1 : 0);
    putU32(out, cellAt);
    out.append(16, '\0');
}

}  // namespace

std::string encodeFme(const FrameSource& frame, const CellSource& cell) {
    std::string out;
    // The cell follows directly, so its offset is the header's own length and `frame.cell` is not
    // read.
    frameHeader(out, frame, assets::FrameHeaderBytes);
    return out + encodeCell(cell);
}

std::string encodeWax(const WaxSource& wax) {
    std::string out;
    putU32(out, assets::WaxVersion);
    putI32(out, static_cast<std::int32_t>(wax.sequences.size()));
    putI32(out, static_cast<std::int32_t>(wax.frames.size()));
    putI32(out, static_cast<std::int32_t>(wax.cells.size()));
    out.append(16, '\0');
    // The 32 action slots are reserved as zeros here and filled in at the end, once the actions
    // have offsets.
    const std::size_t actionTable = out.size();
    out.append(4 * 32, '\0');

    // Cells first, then frames, sequences and actions, each pointing back at what it uses.
    std::vector<std::uint32_t> cellAt, frameAt, sequenceAt, actionAt;
    for (const CellSource& cell : wax.cells) {
        cellAt.push_back(static_cast<std::uint32_t>(out.size()));
        out += encodeCell(cell);
    }
    for (const FrameSource& frame : wax.frames) {
        frameAt.push_back(static_cast<std::uint32_t>(out.size()));
        // at() throws std::out_of_range for an index with no matching cell; the frame, sequence
        // and action lookups below do the same.
        frameHeader(out, frame, cellAt.at(frame.cell));
    }
    for (const auto& frames : wax.sequences) {
        sequenceAt.push_back(static_cast<std::uint32_t>(out.size()));
        out.append(16, '\0');
        // A sequence always has 32 slots, with 0 after its last frame, so each takes 16 + 128 =
        // 144 bytes.
        for (std::size_t i = 0; i < 32; ++i)
            putU32(out, i < frames.size() ? frameAt.at(frames[i]) : 0);
    }
    for (const ActionSource& action : wax.actionList) {
        actionAt.push_back(static_cast<std::uint32_t>(out.size()));
        putI32(out, action.worldWidth);
        putI32(out, action.worldHeight);
        putI32(out, action.frameRate);
        out.append(16, '\0');
        // 0 can stand for an empty view because offset 0 is the file header, never a sequence.
        for (int view : action.views)
            putU32(out, view == NoSlot ? 0 : sequenceAt.at(static_cast<std::size_t>(view)));
    }
    for (std::size_t slot = 0; slot < 32; ++slot)
        if (wax.actions[slot] != NoSlot)
            setU32(out, actionTable + 4 * slot,
                   actionAt.at(static_cast<std::size_t>(wax.actions[slot])));
    return out;
}

}  // namespace gob::encoders
