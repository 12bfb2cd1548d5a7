// grep: the lines of text members that hold a text, matched case-blind by the search
// command's own matcher (or with --case, additionally as typed).
//
// One open archive for the whole command, small members read many at a time, and each
// member read once: the zero-byte test is the search's own (a line holding a zero byte, or
// the end-of-member line, makes the member binary), so no bytes are read for a test alone.
// Matched lines are kept for a member only while they are few and short, since a member
// that turns out binary shows nothing; past that the rest is searched for the test first
// and then again for the lines. Output is written as it is made. The first pass over a member
// is grep_first_pass.h's.
#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/file_layer.h"
#include "archive/line_search.h"
#include "archive/member_batches.h"
#include "archive/member_reader.h"
#include "archive/text_search.h"
#include "base/text.h"
#include "report/grep_first_pass.h"
#include "report/json_stream.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {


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



// The matches from the first one not kept on, searched and written again.
Status writeRest(GrepWriter& w, MemberReader& reader, TextSearch& search, const FirstPass& pass) {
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
    return Success;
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
    return runGrep(o, *session, options);
}

int runGrep(Output& o, const Session& s, const GrepOptions& options) {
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
    FirstPassReader firstPass(search, !options.countOnly);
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
        const Result<FirstPass> pass = firstPass.run(reader, bytes, kept);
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
            const Status rest = writeRest(writer, reader, search, *pass);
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
