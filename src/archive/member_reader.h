// Reads one archive member as lines, one chunk of ReadChunkSize bytes at a time.
// A line never holds its line feed; a carriage return before it stays. After the last
// line the reader gives the end-of-member line (the bytes 255, 0) on every call.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"

namespace gob {

inline constexpr std::string_view EndOfMemberLine{"\xFF\0", 2};

class MemberReader {
  public:
    // Opens the first member of that name (case-blind). A missing name reads as empty.
    void openMember(std::string_view archivePath, const Archive& archive,
                    std::string_view memberName);
    // Opens member row `row` (1-based); 0 or out of range reads as empty.
    void openRow(std::string_view archivePath, const Archive& archive, std::int32_t row);

    // The next line, valid until the next call. Returns false once the member is exhausted,
    // and then sets `line` to EndOfMemberLine; callers stop on the return value.
    bool nextLine(std::string_view& line) {
        // The usual case, inline: the next line ends at a line feed already found in the
        // loaded chunk, and no collected line is pending (a found feed implies none is).
        if (feeds_ != 0 && !carryHandedOut_) {
            const std::size_t feed =
                windowEnd_ - FeedWindow + static_cast<std::size_t>(std::countr_zero(feeds_));
            feeds_ &= feeds_ - 1;
            line = {reinterpret_cast<const char*>(chunk_.data()) + chunkPos_, feed - chunkPos_};
            chunkPos_ = feed + 1;
            return true;
        }
        return nextLineSlow(line);
    }
    bool exhausted() const { return exhausted_; }

    void closeMember();

    // Set when the archive could not be opened or read; the member then reads as ended.
    const std::optional<std::string>& ioError() const { return ioError_; }

  private:
    // implementation state is the reader's own
    bool exhausted_ = true;
    std::optional<std::string> ioError_;
    std::optional<ReadOnlyFile> file_;
    std::int64_t memberOffset_ = 0;
    std::int64_t memberSize_ = 0;
    std::int64_t memberPos_ = 0;  // member offset of the byte after the loaded chunk
    std::vector<std::uint8_t> chunk_;
    std::size_t chunkPos_ = 0;
    std::size_t chunkLen_ = 0;
    // The line feeds of one 64-byte window of the chunk, a bit each, not yet handed out;
    // the window ends at chunk offset windowEnd_.
    static constexpr std::size_t FeedWindow = 64;
    std::uint64_t feeds_ = 0;
    std::size_t windowEnd_ = 0;
    std::string carry_;            // a line that crosses chunk boundaries, collected whole
    bool carryHandedOut_ = false;  // carry_ was the last line returned; clear it on the next call

    void reset();
    bool refill();
    bool handOutCarry(std::string_view& line);
    std::size_t nextFeed();
    bool nextLineSlow(std::string_view& line);
};

// The number after the first blank of the line (see the reading rule in numeric_field.cpp),
// rounded half to even and saturated to the 32-bit range.
std::int32_t numericField(std::string_view line);

}  // namespace gob
