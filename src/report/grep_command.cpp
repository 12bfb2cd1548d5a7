// grep: the lines of text members that hold a text, matched case-blind by the search
// command's own matcher (or with --case, additionally as typed).
//
// One open archive for the whole command, small members read many at a time, and each
// member read once: the zero-byte test is the search's own (a line holding a zero byte, or
// the end-of-member line, makes the member binary), so no bytes are read for a test alone.
// Matched lines are kept for a member only while they are few and short, since a member
// that turns out binary shows nothing; past that the rest is searched for the test first
// and then again for the lines. Output is written as it is made.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "archive/line_search.h"
#include "archive/member_batches.h"
#include "archive/member_reader.h"
#include "archive/needle_finder.h"
#include "archive/text_search.h"
#include "base/text.h"
#include "report/json_stream.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

constexpr std::size_t KeptTextBudget = 1 << 20;  // matched text kept for a member in one pass

std::int32_t plusOne(std::int32_t count) {
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
}

// Writes the matches, as text lines or as the JSON document, as they come.
class GrepWriter {
  public:
    GrepWriter(Output& o, const Session& s, const GrepOptions& options)
        : o_(o), s_(s), options_(options), out_(o.out), json_(out_) {
        if (!o.json) {
            reached_ = rowsReachedByName(s.archive);
            return;
        }
        json_.beginObject();
        json_.key("archive");
        json_.value(utf8Of(s.archiveFileName));
        json_.key("text");
        json_.value(utf8Of(options.text));
        json_.key("matchCase");
        json_.value(options.matchCase);
        json_.key("members");
        json_.beginArray();
    }

    std::string reference(std::int32_t row) const {
        if (reached_.empty()) return memberReference(s_.archive, row);
        if (!reached_[static_cast<std::size_t>(row - 1)]) return "#" + std::to_string(row);
        return std::string(s_.archive.row(row).name);
    }

    void beginMember(std::int32_t row, std::int32_t count) {
        if (!o_.json) {
            member_ = shown(reference(row), o_.style);
            if (options_.countOnly) {
                std::string& text = out_.text();
                text += member_;
                text += ':';
                text += std::to_string(count);
                text += '\n';
                out_.poll();
            }
            return;
        }
        json_.beginObject();
        json_.key("row");
        json_.value(std::int64_t{row});
        json_.key("name");
        json_.value(utf8Of(s_.archive.row(row).name));
        json_.key("matchCount");
        json_.value(std::int64_t{count});
        if (options_.countOnly) return;
        json_.key("matches");
        json_.beginArray();
    }

    void endMember() {
        if (!o_.json) return;
        if (!options_.countOnly) json_.endArray();
        json_.endObject();
    }

    // A matched line held whole; its carriage return at the end is not written.
    void match(std::int32_t line, std::string_view text) {
        beginMatch(line);
        matchText(withoutLineEnd(text));
        endMatch();
    }

    // A matched line read again piece by piece from member offset `start`.
    bool matchAgain(std::int32_t line, MemberReader& reader, std::int64_t start) {
        beginMatch(line);
        bool heldReturn = false;  // a piece ended in a carriage return: it may end the line
        const bool read = takeLineAgain(reader, start, [&](std::string_view bytes) {
            if (heldReturn) matchText("\r");
            heldReturn = !bytes.empty() && bytes.back() == '\r';
            matchText(heldReturn ? bytes.substr(0, bytes.size() - 1) : bytes);
        });
        endMatch();
        return read;
    }

    // What was written so far goes out; a JSON document is left unclosed, so that it reads
    // as cut short.
    void abandon() { out_.flush(); }

    void finish() {
        if (o_.json) {
            json_.endArray();
            json_.endObject();
            json_.finish();
        }
        out_.flush();
    }

  private:
    void beginMatch(std::int32_t line) {
        if (!o_.json) {
            std::string& text = out_.text();
            text += member_;
            text += ':';
            text += std::to_string(line);
            text += ':';
            return;
        }
        json_.beginObject();
        json_.key("line");
        json_.value(std::int64_t{line});
        json_.key("text");
        json_.beginString();
    }

    void matchText(std::string_view bytes) {
        if (o_.json) {
            json_.stringPiece(utf8Of(bytes));
        } else {
            out_.text() += shown(bytes, o_.style);
            out_.poll();
        }
    }

    void endMatch() {
        if (!o_.json) {
            out_.text() += '\n';
            out_.poll();
            return;
        }
        json_.endString();
        json_.endObject();
    }

    Output& o_;
    const Session& s_;
    const GrepOptions& options_;
    BufferedOut out_;
    JsonStream json_;
    std::vector<bool> reached_;
    std::string member_;  // how the member being written is named in text lines
};

// Matched lines of one member, kept until the member is known to be text.
struct KeptMatches {
    std::vector<std::pair<std::int32_t, std::size_t>> lines;  // line number, end in `text`
    std::string text;

    bool fits(std::size_t bytes) const { return text.size() + bytes <= KeptTextBudget; }
    void clear() {
        lines.clear();
        text.clear();
    }
};

struct FirstPass {
    bool binary = false;
    std::int32_t count = 0;
    std::int64_t notKeptAt = -1;  // member offset of the first match not kept, if any
    std::int32_t notKeptLine = 0;
};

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

// Where a member's bytes are: in memory, or in the archive file.
struct MemberBytes {
    std::optional<std::span<const std::uint8_t>> memory;
    const ReadOnlyFile* file = nullptr;
    std::int64_t offset = 0;  // in the file
    std::int64_t size = 0;
};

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

// The whole member once: the search, the zero-byte test, and the matches while they fit.
Result<FirstPass> searchMember(MemberReader& reader, TextSearch& search, bool keep,
                               KeptMatches& kept) {
    return searchLines(reader, search, keep, kept, FirstPass{}, 0);
}

// The matches from the first one not kept on, searched and written again.
Result<bool> writeRest(GrepWriter& w, MemberReader& reader, TextSearch& search,
                       const FirstPass& pass) {
    reader.seek(pass.notKeptAt);
    std::int32_t lineNumber = pass.notKeptLine - 1;
    LinePiece piece;
    for (;;) {
        const std::int64_t start = reader.offset();
        if (!reader.nextPiece(piece)) break;
        lineNumber = plusOne(lineNumber);
        const std::optional<LineVerdict> verdict = examineLine(search, reader, piece);
        if (!verdict || *verdict == LineVerdict::End || *verdict == LineVerdict::Binary) break;
        if (*verdict != LineVerdict::Match) continue;
        if (piece.endsLine) {
            w.match(lineNumber, piece.bytes);
        } else if (!w.matchAgain(lineNumber, reader, start)) {
            break;
        }
    }
    if (reader.ioError()) return Error{*reader.ioError()};
    return true;
}

// The rows to search: the named ones in the order given, or every member.
Result<std::vector<std::int32_t>> rowsToSearch(const Session& s, const GrepOptions& options) {
    std::vector<std::int32_t> rows;
    if (options.members.empty()) {
        rows.reserve(static_cast<std::size_t>(std::max(s.archive.memberCount, 0)));
        for (std::int32_t row = 1; row <= s.archive.memberCount; ++row) rows.push_back(row);
        return rows;
    }
    for (const std::string& reference : options.members) {
        const Result<std::int32_t> row = memberRow(s.archive, reference);
        if (!row) return row.error();
        rows.push_back(*row);
    }
    return rows;
}

}  // namespace

int runGrep(Output& o, const std::string& archive, const GrepOptions& options) {
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    const Session& s = *session;
    const Result<std::vector<std::int32_t>> rows = rowsToSearch(s, options);
    if (!rows) {
        complain(o.err, rows.error().message);
        return 1;
    }
    const Result<ReadOnlyFile> file = ReadOnlyFile::open(s.archivePath);
    if (!file) {
        complain(o.err, file.error().message);
        return 1;
    }
    GrepWriter writer(o, s, options);
    TextSearch search(options.text, options.matchCase);
    MemberBatches batches(*file, s.archive, *rows);
    MemberReader reader;
    KeptMatches kept;
    const bool whole = NeedleFinder::suits(search.searchText());
    const NeedleFinder finder(whole ? search.searchText() : std::string_view("?"));
    std::vector<std::uint8_t> buffer;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const std::int32_t row = (*rows)[i];
        MemberBytes bytes;
        if ((bytes.memory = batches.bytesOf(i))) {
            reader.openBytes(*bytes.memory);
        } else if (s.archive.hasRow(row)) {
            reader.openRow(*file, s.archive, row);
            const MemberEntry entry = s.archive.row(row);
            bytes.file = &*file;
            bytes.offset = std::max(entry.offset, 0);
            bytes.size = std::max(entry.size, 0);
        } else {
            reader.openRow(*file, s.archive, row);
            bytes.memory = std::span<const std::uint8_t>();
        }
        kept.clear();
        const Result<FirstPass> pass =
            whole ? WholeMemberPass(search, finder, !options.countOnly, kept, buffer).run(bytes, reader)
                  : searchMember(reader, search, !options.countOnly, kept);
        if (!pass) {
            writer.abandon();
            complain(o.err, pass.error().message);
            return 1;
        }
        if (pass->binary) {
            if (!options.members.empty())
                complain(o.err,
                         shown(writer.reference(row), MessageStyle) + ": binary member, not searched");
            continue;
        }
        writer.beginMember(row, pass->count);
        std::size_t from = 0;
        for (const auto& [line, end] : kept.lines) {
            writer.match(line, std::string_view(kept.text).substr(from, end - from));
            from = end;
        }
        if (pass->notKeptAt >= 0) {
            const Result<bool> rest = writeRest(writer, reader, search, *pass);
            if (!rest) {
                writer.abandon();
                complain(o.err, rest.error().message);
                return 1;
            }
        }
        writer.endMember();
    }
    reader.closeMember();
    writer.finish();
    return 0;
}

}  // namespace gob::report
