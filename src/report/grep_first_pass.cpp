// The first pass of grep. Each member is searched whole for the text's two rarest bytes
// (NeedleFinder), and only around a possible match is a line found and judged by the search
// command's line rule; between matches no line is split, and line numbers are counted only
// once a kept match needs one. What the whole-member search cannot take (an empty text, a
// line longer than its buffer, a read that fails) goes line by line through the reader.
#include "report/grep_first_pass.h"

#include <algorithm>
#include <cstring>

#include "archive/line_search.h"

namespace gob::report {
namespace {

// Lines from the reader's place on, as the first pass takes them: the search, the zero-byte
// test, and the matches while they fit. `lineNumber` is the number of the line before.
Result<FirstPass> searchLines(MemberReader& reader, TextSearch& search, bool keep,
                              KeptMatches& kept, FirstPass pass, std::int32_t lineNumber) {
    LinePiece piece;
    for (;;) {
        const std::int64_t start = reader.offset();
        if (!reader.nextPiece(piece)) break;
        lineNumber = plusOne(lineNumber);
        const std::optional<LineVerdict> verdict = examineLine(search, reader, piece);
        if (!verdict) break;
        if (*verdict == LineVerdict::End || *verdict == LineVerdict::Binary) {
            pass.binary = true;
            return pass;
        }
        if (*verdict != LineVerdict::Match) continue;
        pass.count = plusOne(pass.count);
        if (!keep || pass.notKeptAt >= 0) continue;
        if (piece.endsLine && kept.fits(piece.bytes.size())) {
            kept.text += piece.bytes;
            kept.lines.emplace_back(lineNumber, kept.text.size());
            continue;
        }
        pass.notKeptAt = start;
        pass.notKeptLine = lineNumber;
    }
    if (reader.ioError()) return Error{*reader.ioError()};
    return pass;
}

// The line feeds in [from, to).
std::int64_t feedsIn(const std::uint8_t* from, const std::uint8_t* to) {
    return std::count(from, to, static_cast<std::uint8_t>('\n'));
}

// The first pass over the whole member's bytes at once: the finder skips to the next place
// where the text may start or a zero byte stands, and only there is the line around it
// found and judged by the line rule. Line numbers are counted only once a match needs one.
// A line longer than the read buffer, or a read that fails, hands the rest to searchLines
// from the start of that line (which then says what failed, as it always has).
class WholeMemberPass {
  public:
    static constexpr std::size_t BufferBytes = 1 << 20;

    WholeMemberPass(TextSearch& search, const NeedleFinder& finder, bool keep, KeptMatches& kept,
                    std::vector<std::uint8_t>& buffer)
        : search_(search), finder_(finder), keep_(keep), kept_(kept), buffer_(buffer) {}

    Result<FirstPass> run(const MemberBytes& m, MemberReader& reader) {
        member_ = &m;
        if (m.memory) {
            stretch(m.memory->data(), m.memory->data() + m.memory->size(), 0);
            return pass_;
        }
        if (buffer_.size() != BufferBytes) buffer_.resize(BufferBytes);
        std::size_t held = 0;   // bytes of an unfinished line at the buffer's start
        std::int64_t read = 0;  // member bytes read so far
        while (!pass_.binary) {
            const std::int64_t heldAt = read - static_cast<std::int64_t>(held);
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(m.size - read, static_cast<std::int64_t>(BufferBytes - held)));
            if (want == 0 && held == 0) break;
            if (want == 0) return rest(reader, heldAt);  // a line longer than the buffer
            const Result<std::size_t> got =
                m.file->readAt(static_cast<std::uint64_t>(m.offset + read),
                               std::span<std::uint8_t>(buffer_.data() + held, want));
            if (!got || *got != want) return rest(reader, heldAt);
            read += static_cast<std::int64_t>(want);
            const std::uint8_t* begin = buffer_.data();
            const std::uint8_t* filled = begin + held + want;
            const std::uint8_t* end = filled;
            if (read < m.size) {
                const void* feed = memrchr(begin, '\n', static_cast<std::size_t>(filled - begin));
                if (feed == nullptr) {
                    held += want;
                    continue;
                }
                end = static_cast<const std::uint8_t*>(feed) + 1;
            }
            stretch(begin, end, heldAt);
            held = static_cast<std::size_t>(filled - end);
            std::memmove(buffer_.data(), end, held);
        }
        return pass_;
    }

  private:
    TextSearch& search_;
    const NeedleFinder& finder_;
    bool keep_;
    KeptMatches& kept_;
    std::vector<std::uint8_t>& buffer_;
    const MemberBytes* member_ = nullptr;
    FirstPass pass_;
    bool counting_ = false;   // line numbers are needed: lines_ counts up to counted_
    std::int64_t lines_ = 0;  // line feeds before counted_
    std::int64_t counted_ = 0;  // member offset

    // The line feeds of the member before member offset `to`, read again from its start.
    std::int64_t feedsBefore(std::int64_t to) {
        if (member_->memory) return feedsIn(member_->memory->data(), member_->memory->data() + to);
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::int64_t>(to, 1 << 16)));
        std::int64_t feeds = 0;
        for (std::int64_t at = 0; at < to;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(to - at, static_cast<std::int64_t>(piece.size())));
            const Result<std::size_t> got =
                member_->file->readAt(static_cast<std::uint64_t>(member_->offset + at), std::span(piece.data(), n));
            if (!got || *got != n) return -1;
            feeds += feedsIn(piece.data(), piece.data() + n);
            at += static_cast<std::int64_t>(n);
        }
        return feeds;
    }

    // The number of the line starting at `at` (a pointer into the stretch that starts at
    // member offset `offset`); 0 when the bytes before it cannot be read again.
    std::int32_t lineAt(const std::uint8_t* begin, const std::uint8_t* at, std::int64_t offset) {
        const std::int64_t here = offset + (at - begin);
        if (!counting_) {
            // Before this stretch, read again; within it, counted here.
            const std::int64_t before = feedsBefore(offset);
            if (before < 0) return 0;
            counting_ = true;
            lines_ = before;
            counted_ = offset;
        }
        lines_ += feedsIn(begin + (counted_ - offset), at);
        counted_ = here;
        return static_cast<std::int32_t>(std::min<std::int64_t>(lines_ + 1, std::numeric_limits<std::int32_t>::max()));
    }

    // Whole lines from member offset `offset`; sets pass_.binary at a zero byte.
    void stretch(const std::uint8_t* begin, const std::uint8_t* end, std::int64_t offset) {
        for (const std::uint8_t* at = begin; at < end;) {
            const std::uint8_t* hit = finder_.next(at, end);
            if (hit == end) break;
            if (*hit == 0) {
                pass_.binary = true;
                return;
            }
            const void* before = memrchr(at, '\n', static_cast<std::size_t>(hit - at));
            const std::uint8_t* start = before ? static_cast<const std::uint8_t*>(before) + 1 : at;
            const void* after = std::memchr(hit, '\n', static_cast<std::size_t>(end - hit));
            const std::uint8_t* stop = after ? static_cast<const std::uint8_t*>(after) : end;
            const std::string_view line(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
            const LineVerdict verdict = search_.examine(line);
            if (verdict == LineVerdict::End || verdict == LineVerdict::Binary) {
                pass_.binary = true;
                return;
            }
            if (verdict == LineVerdict::Match) take(begin, start, line, offset);
            at = stop + 1;
        }
        if (counting_ && keep_ && pass_.notKeptAt < 0) {
            lines_ += feedsIn(begin + (counted_ - offset), end);
            counted_ = offset + (end - begin);
        }
    }

    void take(const std::uint8_t* begin, const std::uint8_t* start, std::string_view line,
              std::int64_t offset) {
        pass_.count = plusOne(pass_.count);
        if (!keep_ || pass_.notKeptAt >= 0) return;
        const std::int32_t number = lineAt(begin, start, offset);
        if (number > 0 && kept_.fits(line.size())) {
            kept_.text += line;
            kept_.lines.emplace_back(number, kept_.text.size());
            return;
        }
        // Not kept: written from here again by the second pass (which, should the bytes
        // before not be readable again, says so).
        pass_.notKeptAt = offset + (start - begin);
        pass_.notKeptLine = number;
    }

    // The rest of the member from member offset `at`, where a line starts, line by line.
    Result<FirstPass> rest(MemberReader& reader, std::int64_t at) {
        // Stretches end where lines do, and are counted to their ends once counting started.
        const std::int64_t feeds = counting_ ? lines_ : feedsBefore(at);
        reader.seek(at);
        return searchLines(reader, search_, keep_, kept_, pass_,
                           static_cast<std::int32_t>(std::clamp<std::int64_t>(feeds, 0, std::numeric_limits<std::int32_t>::max())));
    }
};

}  // namespace

FirstPassReader::FirstPassReader(TextSearch& search, bool keep)
    : search_(search),
      keep_(keep),
      whole_(NeedleFinder::suits(search.searchText())),
      finder_(whole_ ? search.searchText() : std::string_view("?")) {}

Result<FirstPass> FirstPassReader::run(MemberReader& reader, const MemberBytes& bytes,
                                       KeptMatches& kept) {
    if (!whole_) return searchLines(reader, search_, keep_, kept, FirstPass{}, 0);
    return WholeMemberPass(search_, finder_, keep_, kept, buffer_).run(bytes, reader);
}

}  // namespace gob::report
