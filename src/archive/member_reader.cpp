#include "archive/member_reader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "archive/member_span.h"
#include "base/simd.h"
#include "base/vocabulary.h"

namespace gob {
namespace {

constexpr auto ChunkSize = static_cast<std::size_t>(ReadChunkSize);
constexpr std::size_t WindowSize = 64;
static_assert(ChunkSize % WindowSize == 0, "a window never reaches past the chunk buffer");
constexpr std::size_t NoFeed = static_cast<std::size_t>(-1);

// Bit j set when byte j of the 64 is a line feed.
std::uint64_t feedMask(const std::uint8_t* p) {
    static_assert(WindowSize == 64);
    return bytesEqual64(p, '\n');
}

// feedMask over the `valid` (< 64) bytes at `p`, which may be all there is.
[[gnu::noinline]] std::uint64_t tailFeedMask(const std::uint8_t* p, std::size_t valid) {
    std::array<std::uint8_t, WindowSize> tail{};
    std::copy_n(p, valid, tail.begin());
    return feedMask(tail.data());
}

// A line collected across chunks may leave a large buffer behind; past this, give it back.
constexpr std::size_t CarryKeepCapacity = 4 * ChunkSize;

}  // namespace

void MemberReader::reset() {
    file_.reset();
    borrowed_ = nullptr;
    exhausted_ = true;
    memberOffset_ = 0;
    memberSize_ = 0;
    memberPos_ = 0;
    chunkStart_ = 0;
    data_ = chunk_.data();
    chunkPos_ = 0;
    chunkLen_ = 0;
    feeds_ = 0;
    windowEnd_ = 0;
    dropCarry();
}

void MemberReader::openMember(std::string_view archivePath, const Archive& archive,
                              std::string_view memberName) {
    openRow(archivePath, archive, findMember(archive, memberName));
}

void MemberReader::openRow(std::string_view archivePath, const Archive& archive, std::int32_t row) {
    reset();
    file_ = openMemberArchive(archivePath, ioError_);
    if (!file_) return;
    startRow(archive, row);
}

void MemberReader::openRow(const ReadOnlyFile& file, const Archive& archive, std::int32_t row) {
    reset();
    ioError_.reset();
    borrowed_ = &file;
    startRow(archive, row);
}

void MemberReader::startRow(const Archive& archive, std::int32_t row) {
    if (chunk_.size() != ChunkSize) chunk_.resize(ChunkSize);
    data_ = chunk_.data();
    exhausted_ = false;
    const MemberSpan span = memberSpanOf(archive, row);
    memberOffset_ = span.offset;
    memberSize_ = span.size;
}

void MemberReader::openBytes(std::span<const std::uint8_t> bytes) {
    reset();
    ioError_.reset();
    exhausted_ = false;
    memberSize_ = static_cast<std::int64_t>(bytes.size());
    memberPos_ = memberSize_;  // all loaded: nothing is ever read
    data_ = bytes.data();
    chunkLen_ = bytes.size();
}

void MemberReader::closeMember() {
    reset();
}

// Loads the next chunk of the member. False when the member is used up or cannot be read;
// a chunk cut short by the file's end is an error, never taken for member data.
bool MemberReader::refill() {
    const ReadOnlyFile* from = source();
    if (from == nullptr || memberPos_ >= memberSize_) return false;
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(ChunkSize, memberSize_ - memberPos_));
    const auto at = static_cast<std::uint64_t>(memberOffset_ + memberPos_);
    if (auto failed = readMemberBytes(*from, at, std::span<std::uint8_t>(chunk_.data(), count))) {
        ioError_ = std::move(failed);
        return false;
    }
    chunkStart_ = memberPos_;
    memberPos_ += static_cast<std::int64_t>(count);
    chunkPos_ = 0;
    chunkLen_ = count;
    feeds_ = 0;
    windowEnd_ = 0;
    return true;
}

// The feeds of the window that holds chunk offset `from`, those before `from` left out.
void MemberReader::loadWindows(std::size_t from) {
    windowEnd_ = from - from % WindowSize;
    feeds_ = 0;
    if (windowEnd_ >= chunkLen_) return;
    const std::size_t before = from - windowEnd_;
    feeds_ = nextWindow() & ~((std::uint64_t{1} << before) - 1);
}

// The feeds of the 64 bytes at windowEnd_, and windowEnd_ moved past them. The chunk buffer
// is whole windows long; the caller's bytes end where they end, so their last window is
// read from a copy.
[[gnu::always_inline]] inline std::uint64_t MemberReader::nextWindow() {
    const std::size_t valid = chunkLen_ - windowEnd_;
    std::uint64_t mask = valid >= WindowSize || data_ == chunk_.data()
                             ? feedMask(data_ + windowEnd_)
                             : tailFeedMask(data_ + windowEnd_, valid);
    if (valid < WindowSize) mask &= (std::uint64_t{1} << valid) - 1;  // bytes past it are stale
    windowEnd_ += WindowSize;
    return mask;
}

void MemberReader::seek(std::int64_t at) {
    if (ioError_) return;  // a failed read is not tried again
    carryHandedOut_ = false;
    carry_.clear();
    exhausted_ = false;
    at = std::clamp<std::int64_t>(at, 0, memberSize_);
    if (at >= chunkStart_ && at <= chunkStart_ + static_cast<std::int64_t>(chunkLen_)) {
        chunkPos_ = static_cast<std::size_t>(at - chunkStart_);
        loadWindows(chunkPos_);
        return;
    }
    memberPos_ = at;
    chunkStart_ = at;
    chunkPos_ = 0;
    chunkLen_ = 0;
    feeds_ = 0;
    windowEnd_ = 0;
}

// The chunk offset of the next line feed at or after chunkPos_, or NoFeed. The feeds are
// taken from a bit mask of 64 bytes at a time: most lines are short, and a library search
// per line costs more than the line's share of one mask.
[[gnu::always_inline]] inline std::size_t MemberReader::nextFeed() {
    static_assert(WindowSize == FeedWindow);
    while (feeds_ == 0) {
        if (windowEnd_ >= chunkLen_) return NoFeed;
        feeds_ = nextWindow();
    }
    const std::size_t at =
        windowEnd_ - WindowSize + static_cast<std::size_t>(std::countr_zero(feeds_));
    feeds_ &= feeds_ - 1;
    return at;
}

bool MemberReader::handOutCarry(std::string_view& line) {
    line = carry_;
    carryHandedOut_ = true;
    return true;
}

void MemberReader::dropCarry() {
    carryHandedOut_ = false;
    if (carry_.capacity() > CarryKeepCapacity)
        std::string().swap(carry_);
    else
        carry_.clear();
}

bool MemberReader::nextPieceSlow(LinePiece& piece) {
    if (carryHandedOut_) dropCarry();
    while (!exhausted_) {
        if (chunkPos_ < chunkLen_) {
            const auto* start = reinterpret_cast<const char*>(data_) + chunkPos_;
            if (const std::size_t feed = nextFeed(); feed != NoFeed) {
                piece = {std::string_view(start, feed - chunkPos_), true};
                chunkPos_ = feed + 1;
                            return true;
            }
            // No line feed in the rest of the chunk: the line goes on in the next one,
            // unless the member has no more bytes.
            const std::size_t left = chunkLen_ - chunkPos_;
            chunkPos_ = chunkLen_;
            const bool last = memberPos_ >= memberSize_;
            piece = {std::string_view(start, left), last};
            return true;
        }
        if (refill()) continue;
        exhausted_ = true;
    }
    // At the end of the member, or the read failed (perhaps part way through a line).
    piece = {EndOfMemberLine, true};
    return false;
}

bool MemberReader::nextLineSlow(std::string_view& line) {
    if (carryHandedOut_) dropCarry();
    // Most often the line ends in the next window of the chunk: no piece to collect.
    if (chunkPos_ < chunkLen_) {
        if (const std::size_t feed = nextFeed(); feed != NoFeed) {
            line = {reinterpret_cast<const char*>(data_) + chunkPos_, feed - chunkPos_};
            chunkPos_ = feed + 1;
            return true;
        }
        // No feed in the rest of the chunk (nextFeed found it so): the pieces below.
    }
    LinePiece piece;
    if (!nextPiece(piece)) {
        line = EndOfMemberLine;
        return false;
    }
    if (piece.endsLine) {
        line = piece.bytes;
        return true;
    }
    carry_.assign(piece.bytes);
    while (nextPiece(piece)) {
        carry_ += piece.bytes;
        if (piece.endsLine) return handOutCarry(line);
    }
    // The read failed part way through the line: what was collected is no line.
    carry_.clear();
    line = EndOfMemberLine;
    return false;
}

}  // namespace gob
