#include "archive/member_regions.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "archive/member_span.h"

namespace gob {
namespace {

// A buffer that held a long line is given back when the member is closed.
constexpr std::size_t KeepCapacity = RegionReadSize + RegionPadding;

const std::uint8_t* findLast(const std::uint8_t* from, std::size_t count) {
    return static_cast<const std::uint8_t*>(::memrchr(from, '\n', count));
}

const std::uint8_t* findFirst(const std::uint8_t* from, std::size_t count) {
    return static_cast<const std::uint8_t*>(std::memchr(from, '\n', count));
}

}  // namespace

void MemberRegions::openMember(std::string_view archivePath, const Archive& archive,
                               std::string_view memberName) {
    openRow(archivePath, archive, findMember(archive, memberName));
}

void MemberRegions::openRow(std::string_view archivePath, const Archive& archive,
                            std::int32_t row) {
    closeMember();
    file_ = openMemberArchive(archivePath, ioError_);
    if (!file_) return;
    ended_ = false;
    const MemberSpan span = memberSpanOf(archive, row);
    memberOffset_ = span.offset;
    memberSize_ = span.size;
}

void MemberRegions::openBytes(std::string_view bytes, std::string_view paddingFill) {
    closeMember();
    ioError_.reset();
    bytes_ = bytes;
    paddingFill_ = paddingFill;
    memberSize_ = static_cast<std::int64_t>(bytes.size());
    ended_ = false;
}

void MemberRegions::closeMember() {
    file_.reset();
    bytes_ = {};
    paddingFill_ = {};
    ended_ = true;
    memberOffset_ = 0;
    memberSize_ = 0;
    memberPos_ = 0;
    keptFrom_ = 0;
    filled_ = 0;
    skipping_ = false;
    if (buffer_.capacity() > KeepCapacity) std::vector<std::uint8_t>().swap(buffer_);
}

// Reads `count` member bytes to buffer offset `at`. A read cut short by the file's end is an
// error, never taken for member data.
bool MemberRegions::read(std::size_t at, std::size_t count) {
    if (buffer_.size() < at + count + RegionPadding) buffer_.resize(at + count + RegionPadding);
    if (!file_) {
        std::memcpy(buffer_.data() + at, bytes_.data() + memberPos_, count);
        memberPos_ += static_cast<std::int64_t>(count);
        return true;
    }
    const auto offset = static_cast<std::uint64_t>(memberOffset_ + memberPos_);
    if (auto failed = readMemberBytes(*file_, offset, std::span(buffer_.data() + at, count))) {
        ioError_ = std::move(failed);
        return false;
    }
    memberPos_ += static_cast<std::int64_t>(count);
    return true;
}

// The buffer's bytes up to `end` as the next region; the bytes from keptFrom_ on wait for
// the next one.
std::string_view MemberRegions::handOut(std::size_t end) {
    if (!paddingFill_.empty()) {
        // Repeats of the fill, copied whole: the same bytes as one at a time.
        std::uint8_t* padding = buffer_.data() + filled_;
        for (std::size_t i = 0; i < RegionPadding; i += paddingFill_.size())
            std::memcpy(padding + i, paddingFill_.data(),
                        std::min(paddingFill_.size(), RegionPadding - i));
    }
    return {reinterpret_cast<const char*>(buffer_.data()), end};
}

bool MemberRegions::next(std::string_view& region) {
    region = {};
    if (ended_) return false;
    // The unfinished line moves to the front; it holds no line feed.
    if (keptFrom_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + keptFrom_, filled_ - keptFrom_);
        filled_ -= keptFrom_;
        keptFrom_ = 0;
    }
    for (;;) {
        if (memberPos_ >= memberSize_) {
            ended_ = true;
            file_.reset();
            // The member's last line has no line feed.
            if (filled_ == 0 || skipping_) return false;
            keptFrom_ = filled_;
            region = handOut(std::min(filled_, LongLineLimit));
            return true;
        }
        const std::size_t start = filled_;
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(RegionReadSize, memberSize_ - memberPos_));
        if (!read(start, count)) {
            ended_ = true;
            file_.reset();
            return false;
        }
        filled_ += count;
        const std::uint8_t* data = buffer_.data();
        if (skipping_) {
            // Still inside a line longer than LongLineLimit: drop it up to its line feed.
            const std::uint8_t* feed = findFirst(data + start, count);
            if (feed == nullptr) {
                filled_ = start;
                continue;
            }
            const auto after = static_cast<std::size_t>(feed - data) + 1;
            std::memmove(buffer_.data() + start, data + after, filled_ - after);
            filled_ -= after - start;
            skipping_ = false;
            if (filled_ == start) continue;
        }
        const std::uint8_t* first = findFirst(data + start, filled_ - start);
        if (first == nullptr) {
            if (filled_ < LongLineLimit) continue;
            // A long line without its end in sight: its first bytes stand for it.
            skipping_ = true;
            keptFrom_ = filled_;
            region = handOut(LongLineLimit);
            return true;
        }
        const auto firstEnd = static_cast<std::size_t>(first - data);
        if (firstEnd > LongLineLimit) {
            // The first line is long: it alone makes this region, cut.
            keptFrom_ = firstEnd + 1;
            region = handOut(LongLineLimit);
            return true;
        }
        const std::uint8_t* last = findLast(data + firstEnd, filled_ - firstEnd);
        keptFrom_ = static_cast<std::size_t>(last - data) + 1;
        region = handOut(keptFrom_);
        return true;
    }
}

}  // namespace gob
