// Reads one archive member as lines, one chunk of ReadChunkSize bytes at a time.
// A line never holds its line feed; a carriage return before it stays. After the last
// line the reader gives the end-of-member line (the bytes 255, 0) on every call.
//
// Lines come whole (nextLine) or in pieces (nextPiece). A piece read from the archive never
// holds more than one chunk, so a caller that reads pieces needs no memory for a line of any
// length; a caller that must look at a line twice remembers offset() before its first piece and
// seeks back.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"

namespace gob {

inline constexpr std::string_view EndOfMemberLine{"\xFF\0", 2};

// A part of a line: the pieces of one line, in order, make the line; the last has endsLine.
struct LinePiece {
    std::string_view bytes;
    bool endsLine = false;
};

class MemberReader {
  public:
    // Opens the first member of that name (case-blind). A missing name reads as empty.
    void openMember(std::string_view archivePath, const Archive& archive,
                    std::string_view memberName);
    // Opens member row `row` (1-based); 0 or out of range reads as empty.
    void openRow(std::string_view archivePath, const Archive& archive, std::int32_t row);
    // The same over an archive file the caller keeps open (one open file for many members);
    // the file must outlive the reading.
    void openRow(const ReadOnlyFile& file, const Archive& archive, std::int32_t row);
    // Reads bytes already in memory as a member; they must outlive the reading. A line
    // comes as one piece then.
    void openBytes(std::span<const std::uint8_t> bytes);

    // The next line, valid until the next call. Returns false once the member is exhausted,
    // and then sets `line` to EndOfMemberLine; callers stop on the return value.
    bool nextLine(std::string_view& line) {
        // The usual case, inline: the next line ends at a line feed already found in the
        // loaded chunk, and no collected line is pending (a found feed implies none is).
        if (feeds_ != 0 && !carryHandedOut_) {
            const std::size_t feed =
                windowEnd_ - FeedWindow + static_cast<std::size_t>(std::countr_zero(feeds_));
            feeds_ &= feeds_ - 1;
            line = {reinterpret_cast<const char*>(data_) + chunkPos_, feed - chunkPos_};
            chunkPos_ = feed + 1;
            return true;
        }
        return nextLineSlow(line);
    }

    // The next piece of the current line, or the first of the next line; valid until the
    // next call. A line that fits the rest of the loaded chunk comes as one piece. Returns
    // false once the member is exhausted (piece: EndOfMemberLine, endsLine set), and also
    // when a read fails part way through a line: ioError() says so, and the pieces already
    // handed out are no line. Do not mix nextLine and nextPiece within one line.
    bool nextPiece(LinePiece& piece) {
        // As nextLine: a line that ends at a line feed already found comes inline, whole.
        if (feeds_ != 0 && !carryHandedOut_) {
            const std::size_t feed =
                windowEnd_ - FeedWindow + static_cast<std::size_t>(std::countr_zero(feeds_));
            feeds_ &= feeds_ - 1;
            piece = {{reinterpret_cast<const char*>(data_) + chunkPos_, feed - chunkPos_}, true};
            chunkPos_ = feed + 1;
            return true;
        }
        return nextPieceSlow(piece);
    }

    // The member offset of the next byte to hand out: between lines, where the next starts.
    std::int64_t offset() const { return chunkStart_ + static_cast<std::int64_t>(chunkPos_); }
    // Goes on from member offset `at` (one offset() gave) as if a line started there; the
    // bytes are read again when they are no longer loaded.
    void seek(std::int64_t at);

    bool exhausted() const { return exhausted_; }

    void closeMember();

    // Set when the archive could not be opened or read; the member then reads as ended.
    const std::optional<std::string>& ioError() const { return ioError_; }

  private:
    // implementation state is the reader's own
    bool exhausted_ = true;
    std::optional<std::string> ioError_;
    std::optional<ReadOnlyFile> file_;        // the archive when the reader opened it itself
    const ReadOnlyFile* borrowed_ = nullptr;  // the caller's archive file otherwise
    std::int64_t memberOffset_ = 0;
    std::int64_t memberSize_ = 0;
    std::int64_t memberPos_ = 0;   // member offset of the byte after the loaded chunk
    std::int64_t chunkStart_ = 0;  // member offset of the loaded chunk's first byte
    std::vector<std::uint8_t> chunk_;
    const std::uint8_t* data_ = nullptr;  // the loaded bytes: chunk_, or the caller's bytes
    std::size_t chunkPos_ = 0;
    std::size_t chunkLen_ = 0;
    // The line feeds of one 64-byte window of the chunk, a bit each, not yet handed out;
    // the window ends at chunk offset windowEnd_.
    static constexpr std::size_t FeedWindow = 64;
    std::uint64_t feeds_ = 0;
    std::size_t windowEnd_ = 0;
    std::string carry_;            // a line that crosses chunk boundaries, collected whole
    bool carryHandedOut_ = false;  // carry_ was the last line returned; clear it on the next call

    // Where chunks come from; none for bytes in memory. Found anew on each use, so that a
    // moved reader reads its own file.
    const ReadOnlyFile* source() const { return file_ ? &*file_ : borrowed_; }
    void reset();
    void startRow(const Archive& archive, std::int32_t row);
    bool refill();
    std::uint64_t nextWindow();
    void loadWindows(std::size_t from);
    bool handOutCarry(std::string_view& line);
    void dropCarry();
    std::size_t nextFeed();
    bool nextLineSlow(std::string_view& line);
    bool nextPieceSlow(LinePiece& piece);
};

// Hands `piece` and the rest of its line to `take`, piece by piece. False when the reading
// failed inside the line.
template <class Take>
bool takeLine(MemberReader& reader, LinePiece piece, Take&& take) {
    for (;;) {
        take(piece.bytes);
        if (piece.endsLine) return true;
        if (!reader.nextPiece(piece)) return false;
    }
}

// Hands the pieces of the line at member offset `start` (an offset() taken before its first
// piece) to `take` once more, read again. False when the reading failed.
template <class Take>
bool takeLineAgain(MemberReader& reader, std::int64_t start, Take&& take) {
    reader.seek(start);
    LinePiece piece;
    return reader.nextPiece(piece) && takeLine(reader, piece, take);
}

}  // namespace gob
