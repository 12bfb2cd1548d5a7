// grep: the lines of text members that hold a text, matched case-blind by the search
// command's own matcher (or with --case, additionally as typed).
//
// One open archive for the whole command, small members read many at a time, and each
// member read once: the zero-byte test is the search's own (a line holding a zero byte, or
// the end-of-member line, makes the member binary), so no bytes are read for a test alone.
// Matched lines are kept for a member only while they are few and short, since a member
// that turns out binary shows nothing; past that the rest is searched for the test first
// and then again for the lines. Output is written as it is made.
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "archive/line_search.h"
#include "archive/member_reader.h"
#include "archive/text_search.h"
#include "base/text.h"
#include "report/json_stream.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

constexpr std::int32_t SmallMember = 64 * 1024;  // members up to this size are read in batches
constexpr std::int64_t BatchBytes = 1 << 20;     // the most one batch read covers
constexpr std::size_t KeptTextBudget = 1 << 20;  // matched text kept for a member in one pass

std::int32_t plusOne(std::int32_t count) {
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
}

// A member name upper-cased into two words, its length in the last byte: equal keys for
// names that are equal in any letter case.
struct NameKey {
    std::uint64_t low = 0, high = 0;
    bool operator==(const NameKey&) const = default;
};

NameKey keyOf(const MemberName& name) {
    std::array<char, 16> bytes{};
    for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = asciiUpper(name[i]);
    bytes[15] = static_cast<char>(name.size());
    NameKey key;
    std::memcpy(&key.low, bytes.data(), 8);
    std::memcpy(&key.high, bytes.data() + 8, 8);
    return key;
}

// Whether each row is reached by its name (the first row of that name in any letter case,
// and not empty), for all rows at once: memberReference's rule without a search per row.
// The names seen go into an open hash table of their keys.
std::vector<bool> rowsReachedByName(const Archive& archive) {
    const auto rows = static_cast<std::size_t>(std::min<std::int64_t>(
        archive.memberCount, static_cast<std::int64_t>(archive.members.size())));
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < 2 * rows) ++bits;
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    std::vector<NameKey> keys(rows);
    std::vector<std::uint32_t> slots(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        keys[i] = keyOf(archive.members[i].name);
        // The top bits of a product depend on every bit of the key.
        slots[i] = static_cast<std::uint32_t>(
            ((keys[i].low ^ std::rotl(keys[i].high, 29)) * 0x9E3779B97F4A7C15u) >> (64 - bits));
    }
    // A large table misses the caches on every lookup; asking for the slots a few rows
    // ahead lets those misses overlap.
    constexpr std::size_t Ahead = 16;
    std::vector<NameKey> table(mask + 1);  // a zero key is no name: names have a length
    std::vector<bool> reached(rows, false);
    for (std::size_t i = 0; i < rows; ++i) {
        if (i + Ahead < rows) __builtin_prefetch(&table[slots[i + Ahead]], 1);
        if (archive.members[i].name.empty()) continue;
        for (std::size_t slot = slots[i];; slot = (slot + 1) & mask) {
            NameKey& entry = table[slot];
            if (entry == NameKey{}) {
                entry = keys[i];
                reached[i] = true;
                break;
            }
            if (entry == keys[i]) break;
        }
    }
    return reached;
}

// The bytes of small members, read for many rows at once with one read of the span of the
// archive that holds them. Rows are taken in the order they are searched.
class MemberBatches {
  public:
    MemberBatches(const ReadOnlyFile& file, const Archive& archive,
                  const std::vector<std::int32_t>& rows)
        : file_(file), archive_(archive), rows_(rows) {}

    // The bytes of rows_[index], or nothing when the member is read on its own.
    std::optional<std::span<const std::uint8_t>> bytesOf(std::size_t index) {
        if (index >= end_) load(index);
        if (index < first_ || index >= end_) return std::nullopt;
        const MemberEntry& m = archive_.row(rows_[index]);
        return std::span<const std::uint8_t>(buffer_.data() + (m.offset - from_),
                                             static_cast<std::size_t>(m.size));
    }

  private:
    bool small(std::size_t index) const {
        const MemberEntry& m = archive_.row(rows_[index]);
        return m.size >= 0 && m.size <= SmallMember && m.offset >= 0;
    }

    // A batch from rows_[index] on: as many rows as fit one read; none when it is not small.
    void load(std::size_t index) {
        first_ = end_ = index;
        std::int64_t from = 0, to = 0;
        for (std::size_t i = index; i < rows_.size() && small(i); ++i) {
            const MemberEntry& m = archive_.row(rows_[i]);
            const std::int64_t lo = i == index ? m.offset : std::min<std::int64_t>(from, m.offset);
            const std::int64_t hi =
                i == index ? m.offset + m.size : std::max<std::int64_t>(to, m.offset + m.size);
            if (hi - lo > BatchBytes) break;
            from = lo;
            to = hi;
            end_ = i + 1;
        }
        if (end_ == index) {
            end_ = index + 1;  // read on its own
            first_ = end_;
            return;
        }
        from_ = from;
        buffer_.resize(static_cast<std::size_t>(to - from));
        const Result<std::size_t> got =
            file_.readAt(static_cast<std::uint64_t>(from), std::span<std::uint8_t>(buffer_));
        // A failed or short read: each of these members is read on its own, which says why.
        if (!got || *got != buffer_.size()) first_ = end_;
    }

    const ReadOnlyFile& file_;
    const Archive& archive_;
    const std::vector<std::int32_t>& rows_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t from_ = 0;  // archive offset of buffer_[0]
    std::size_t first_ = 0, end_ = 0;  // the rows (indexes into rows_) in buffer_
};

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
        const std::string_view name = s_.archive.row(row).name;
        const bool byName = o_.json ? findMember(s_.archive, name) == row
                                    : reached_[static_cast<std::size_t>(row - 1)];
        return byName ? std::string(name) : "#" + std::to_string(row);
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

// The whole member once: the search, the zero-byte test, and the matches while they fit.
Result<FirstPass> searchMember(MemberReader& reader, TextSearch& search, bool keep,
                               KeptMatches& kept) {
    FirstPass pass;
    std::int32_t lineNumber = 0;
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
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const std::int32_t row = (*rows)[i];
        if (const auto bytes = batches.bytesOf(i)) {
            reader.openBytes(*bytes);
        } else {
            reader.openRow(*file, s.archive, row);
        }
        kept.clear();
        const Result<FirstPass> pass = searchMember(reader, search, !options.countOnly, kept);
        if (!pass) {
            writer.finish();
            complain(o.err, pass.error().message);
            return 1;
        }
        if (pass->binary) {
            if (!options.members.empty())
                complain(o.err, shown(writer.reference(row), o.style) + ": binary member, not searched");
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
                writer.finish();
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
