/*
 * Decodes two sprite formats: an FME, which is one frame with its cell, and a WAX, a tree of
 * offsets running from action slots through views, sequences and frames down to cells. Offsets
 * count from the start of the bytes. WaxReader walks the tree depth first and stores sequences,
 * frames and cells in flat lists that refer to one another by index; maps from offset to index
 * make a shared part decode once. Parts that do not fit are errors, while odd flips and wrong
 * header counts end up as notes.
 */
#include "assets/sprite.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "assets/decode_limits.h"
#include "base/byte_cursor.h"

namespace gob::assets {

namespace {

constexpr std::size_t OffFrameCell = 12;
constexpr std::size_t OffWaxActions = 32;
constexpr std::size_t OffActionViews = 28;
constexpr std::size_t OffSequenceFrames = 16;

std::string where(std::uint32_t offset) {
    return std::to_string(offset);
}

struct FrameHeader {
    std::int32_t insertX, insertY, flip;
    std::uint32_t cell;
};

// Reads a 32-byte frame header at `offset` when it fits.
std::optional<FrameHeader> frameHeader(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
    // Summed in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass the test.
    if (std::uint64_t{offset} + FrameHeaderBytes > bytes.size()) return std::nullopt;
    ByteCursor cursor(bytes);
    cursor.seek(offset);
    // The braces matter: they fix the reads to left-to-right order, which the arguments of an
    // ordinary call would not.
    FrameHeader header{*cursor.i32(), *cursor.i32(), *cursor.i32(), 0};
    cursor.seek(offset + OffFrameCell);
    header.cell = *cursor.u32();
    return header;
}

// The last field, the cell index, starts at 0. WaxReader::frame() overwrites it, while an FME
// leaves it, having a single cell.
SpriteFrame spriteFrame(const FrameHeader& header, std::uint32_t offset) {
    return {offset, header.insertX, header.insertY, (header.flip & 1) != 0, 0};
}

// True where taking the lowest bit hides something: 2 reads as not flipped and 3 as flipped, and
// both deserve a note.
bool oddFlip(const FrameHeader& header) {
    return header.flip != 0 && header.flip != 1;
}

// Dereferences without a test, so the caller must first make sure that four bytes lie at this
// position.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    ByteCursor cursor(bytes);
    cursor.seek(at);
    return *cursor.u32();
}

}  // namespace

Result<Fme> decodeFme(std::span<const std::uint8_t> bytes) {
    std::optional<FrameHeader> header = frameHeader(bytes, 0);
    if (!header)
        return Error{"FME: " + std::to_string(bytes.size()) +
                     " bytes, shorter than the 32-byte header"};
    // A smaller offset, 0 included, would read the cell out of the frame header itself.
    if (header->cell < FrameHeaderBytes)
        return Error{"FME: the cell header offset is " + where(header->cell) +
                     ", inside the 32-byte frame header"};
    Fme fme;
    fme.frame = spriteFrame(*header, 0);
    if (oddFlip(*header))
        fme.notes.push_back("flip is " + std::to_string(header->flip) + ": its lowest bit taken");
    Result<Cell> cell = decodeCell(bytes, header->cell, "FME");
    if (!cell) return cell.error();
    fme.cell = std::move(*cell);
    return fme;
}

namespace {

// Expects at least the full WAX header, which decodeWax() checks, because read() takes the header
// fields and the slot table untested. Good for one read(), which moves the result out.
class WaxReader {
  public:
    explicit WaxReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    Result<Wax> read() {
        ByteCursor header(bytes_);
        wax_.version = *header.u32();
        wax_.declaredSequences = *header.i32();
        wax_.declaredFrames = *header.i32();
        wax_.declaredCells = *header.i32();
        if (wax_.version != WaxVersion)
            wax_.notes.push_back("version " + hex(wax_.version) + ", not " + hex(WaxVersion));
        for (std::uint32_t slot = 0; slot < WaxSlots; ++slot) {
            const std::uint32_t at = u32At(bytes_, OffWaxActions + 4 * slot);
            // Empty slots may lie between filled ones, so the walk goes on; each action carries
            // its slot number because its place in the list need not match it.
            if (at == 0) continue;
            if (auto wrong = action(slot, at)) return *wrong;
        }
        if (wax_.actions.empty()) wax_.notes.push_back("no action slot is filled");
        if (oddFlips_ > 0)
            wax_.notes.push_back(std::to_string(oddFlips_) +
                                 " frames have a flip other than 0 and 1 (the first at " +
                                 where(firstOddFlip_) + "): their lowest bit taken");
        // Runs after the walk, when the lists are complete. Shared parts count once, so the header
        // is compared with distinct offsets reached.
        countNote("sequences", wax_.declaredSequences, wax_.sequences.size());
        countNote("frames", wax_.declaredFrames, wax_.frames.size());
        countNote("cells", wax_.declaredCells, wax_.cells.size());
        return std::move(wax_);
    }

  private:
    static std::string hex(std::uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", v);
        return text;
    }

    void countNote(const char* what, std::int32_t declared, std::size_t found) {
        // The sign is tested before the conversion, since a negative count would turn into a huge
        // unsigned one. A negative count therefore always earns a note.
        if (declared >= 0 && std::size_t(declared) == found) return;
        wax_.notes.push_back("the header counts " + std::to_string(declared) + " " + what + ", " +
                             std::to_string(found) + " are reached");
    }

    Error fault(const std::string& what) const { return Error{"WAX: " + what}; }

    bool fits(std::uint32_t at, std::size_t size) const {
        return std::uint64_t{at} + size <= bytes_.size();
    }

    std::string pastEnd() const {
        return "passes the end of the " + std::to_string(bytes_.size()) + " bytes";
    }

    // Follows the view table of one action. The action is added after its views have resolved, and
    // an error from any level below ends the whole decode. An action without views is kept, with a
    // note.
    std::optional<Error> action(std::uint32_t slot, std::uint32_t at) {
        if (!fits(at, WaxActionBytes))
            return fault("action " + std::to_string(slot) + " at " + where(at) + " " + pastEnd());
        ByteCursor cursor(bytes_);
        cursor.seek(at);
        WaxAction action{slot, at, *cursor.i32(), *cursor.i32(), *cursor.i32(), {}};
        for (std::uint32_t view = 0; view < WaxSlots; ++view) {
            const std::uint32_t seq = u32At(bytes_, at + OffActionViews + 4 * view);
            if (seq == 0) continue;
            Result<std::size_t> index = sequence(seq, slot, view);
            if (!index) return index.error();
            action.views.push_back({view, *index});
        }
        if (action.views.empty())
            wax_.notes.push_back("action " + std::to_string(slot) + " has no view");
        wax_.actions.push_back(std::move(action));
        return std::nullopt;
    }

    // Returns the index of the sequence at this offset, reading it on the first visit. The slot
    // and view serve the error text alone, so for a shared sequence they name the view that
    // reached it first.
    Result<std::size_t> sequence(std::uint32_t at, std::uint32_t slot, std::uint32_t view) {
        if (auto known = sequences_.find(at); known != sequences_.end()) return known->second;
        if (!fits(at, WaxSequenceBytes))
            return fault("view " + std::to_string(view) + " of action " + std::to_string(slot) +
                         " at " + where(at) + " " + pastEnd());
        WaxSequence seq{at, {}};
        for (std::uint32_t i = 0; i < WaxSlots; ++i) {
            const std::uint32_t frameAt = u32At(bytes_, at + OffSequenceFrames + 4 * i);
            // Unlike the slot and view tables, a zero here ends the list: entries 5, 9, 0, 7 would
            // give two frames.
            if (frameAt == 0) break;
            Result<std::size_t> index = frame(frameAt);
            if (!index) return index.error();
            seq.frames.push_back(*index);
        }
        wax_.sequences.push_back(std::move(seq));
        return sequences_[at] = wax_.sequences.size() - 1;
    }

    // Resolves the cell before storing the frame, so a stored frame always has a valid index into
    // cells.
    Result<std::size_t> frame(std::uint32_t at) {
        if (auto known = frames_.find(at); known != frames_.end()) return known->second;
        std::optional<FrameHeader> header = frameHeader(bytes_, at);
        if (!header) return fault("frame at " + where(at) + " " + pastEnd());
        SpriteFrame frame = spriteFrame(*header, at);
        // The count goes up just for odd flips, as && skips the increment otherwise. Shared frames
        // return above, so each is counted once, and the offset noted is the first met in the
        // walk, not the lowest.
        if (oddFlip(*header) && oddFlips_++ == 0) firstOddFlip_ = at;
        Result<std::size_t> index = cell(header->cell);
        if (!index) return index.error();
        frame.cell = *index;
        wax_.frames.push_back(frame);
        return frames_[at] = wax_.frames.size() - 1;
    }

    Result<std::size_t> cell(std::uint32_t at) {
        if (auto known = cells_.find(at); known != cells_.end()) return known->second;
        if (at == 0) return fault("a frame has no cell");
        Result<Cell> decoded = decodeCell(bytes_, at, "WAX");
        if (!decoded) return decoded.error();
        // Adds up over the distinct cells of the sprite, so many cells of modest size reach the
        // limit as surely as one large one. The test follows the decoding of the cell that crosses
        // it.
        decodedBytes_ += decoded->picture.pixels.size();
        if (decodedBytes_ > MaxPictureBytes)
            return fault("its cells decode to more than the 16 MiB a sprite may take here");
        wax_.cells.push_back(std::move(*decoded));
        // Stored after the push, so the index is that of the new last element; a failed cell
        // leaves no entry.
        return cells_[at] = wax_.cells.size() - 1;
    }

    std::span<const std::uint8_t> bytes_;
    Wax wax_;
    std::map<std::uint32_t, std::size_t> sequences_, frames_, cells_;  // offset -> index
    std::size_t decodedBytes_ = 0;
    std::uint32_t oddFlips_ = 0;
    std::uint32_t firstOddFlip_ = 0;
};

}  // namespace

Result<Wax> decodeWax(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < WaxHeaderBytes)
        return Error{"WAX: " + std::to_string(bytes.size()) +
                     " bytes, shorter than the 160-byte header"};
    return WaxReader(bytes).read();
}

}  // namespace gob::assets
