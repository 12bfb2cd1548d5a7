#include "archive/member_reader.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/vocabulary.h"

namespace gob {
namespace {

constexpr auto ChunkSize = static_cast<std::size_t>(ReadChunkSize);
constexpr std::size_t WindowSize = 64;
static_assert(ChunkSize % WindowSize == 0, "a window never reaches past the chunk buffer");
constexpr std::size_t NoFeed = static_cast<std::size_t>(-1);

// Bit j set when byte j of the 64 is a line feed.
std::uint64_t feedMask(const std::uint8_t* p) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < WindowSize; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        mask |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)))}
                << i;
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < WindowSize; ++i) mask |= std::uint64_t{p[i] == '\n'} << i;
    return mask;
#endif
}

// A line collected across chunks may leave a large buffer behind; past this, give it back.
constexpr std::size_t CarryKeepCapacity = 4 * ChunkSize;

}  // namespace

void MemberReader::reset() {
    file_.reset();
    exhausted_ = true;
    memberOffset_ = 0;
    memberSize_ = 0;
    memberPos_ = 0;
    chunkPos_ = 0;
    chunkLen_ = 0;
    feeds_ = 0;
    windowEnd_ = 0;
    carryHandedOut_ = false;
    if (carry_.capacity() > CarryKeepCapacity)
        std::string().swap(carry_);
    else
        carry_.clear();
}

void MemberReader::openMember(std::string_view archivePath, const Archive& archive,
                              std::string_view memberName) {
    openRow(archivePath, archive, findMember(archive, memberName));
}

void MemberReader::openRow(std::string_view archivePath, const Archive& archive, std::int32_t row) {
    reset();
    ioError_.reset();
    // The archive is opened even for a missing member, so an unreadable archive shows up.
    Result<ReadOnlyFile> opened = ReadOnlyFile::open(archivePath);
    if (!opened) {
        ioError_ = opened.error().message;
        return;
    }
    file_.emplace(std::move(*opened));
    if (chunk_.size() != ChunkSize) chunk_.resize(ChunkSize);
    exhausted_ = false;
    const bool known = row >= 1 && row <= archive.memberCount &&
                       static_cast<std::size_t>(row) <= archive.members.size();
    if (!known) return;  // reads as an empty member
    const MemberEntry& entry = archive.row(row);
    memberOffset_ = std::max<std::int64_t>(entry.offset, 0);
    memberSize_ = std::max<std::int64_t>(entry.size, 0);
}

void MemberReader::closeMember() {
    reset();
}

// Loads the next chunk of the member. False when the member is used up or cannot be read;
// a chunk cut short by the file's end is an error, never taken for member data.
bool MemberReader::refill() {
    if (!file_ || memberPos_ >= memberSize_) return false;
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(ChunkSize, memberSize_ - memberPos_));
    const auto at = static_cast<std::uint64_t>(memberOffset_ + memberPos_);
    Result<std::size_t> got = file_->readAt(at, std::span<std::uint8_t>(chunk_.data(), count));
    if (!got) {
        ioError_ = got.error().message;
        return false;
    }
    if (*got != count) {
        ioError_ = "Cannot read " + file_->path() + ": the member ends past the end of the file";
        return false;
    }
    memberPos_ += static_cast<std::int64_t>(count);
    chunkPos_ = 0;
    chunkLen_ = count;
    feeds_ = 0;
    windowEnd_ = 0;
    return true;
}

// The chunk offset of the next line feed at or after chunkPos_, or NoFeed. The feeds are
// taken from a bit mask of 64 bytes at a time: most lines are short, and a library search
// per line costs more than the line's share of one mask.
std::size_t MemberReader::nextFeed() {
    static_assert(WindowSize == FeedWindow);
    while (feeds_ == 0) {
        if (windowEnd_ >= chunkLen_) return NoFeed;
        feeds_ = feedMask(chunk_.data() + windowEnd_);
        const std::size_t valid = chunkLen_ - windowEnd_;  // bytes past it are stale
        if (valid < WindowSize) feeds_ &= (std::uint64_t{1} << valid) - 1;
        windowEnd_ += WindowSize;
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

bool MemberReader::nextLineSlow(std::string_view& line) {
    if (carryHandedOut_) {
        carryHandedOut_ = false;
        if (carry_.capacity() > CarryKeepCapacity)
            std::string().swap(carry_);
        else
            carry_.clear();
    }
    while (!exhausted_) {
        if (chunkPos_ < chunkLen_) {
            const auto* start = chunk_.data() + chunkPos_;
            const std::size_t left = chunkLen_ - chunkPos_;
            if (const std::size_t feed = nextFeed(); feed != NoFeed) {
                const std::size_t length = feed - chunkPos_;
                chunkPos_ = feed + 1;
                const std::string_view piece(reinterpret_cast<const char*>(start), length);
                if (carry_.empty()) {
                    line = piece;
                    return true;
                }
                carry_ += piece;
                return handOutCarry(line);
            }
            // No line feed in the rest of the chunk: keep the start of the line.
            carry_.append(reinterpret_cast<const char*>(start), left);
            chunkPos_ = chunkLen_;
        }
        if (refill()) continue;
        exhausted_ = true;
        file_.reset();
        // The member's last line has no line feed, or the read failed part way through it.
        if (!carry_.empty() && !ioError_) return handOutCarry(line);
        carry_.clear();
    }
    line = EndOfMemberLine;
    return false;
}

}  // namespace gob
