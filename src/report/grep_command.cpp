// grep: the lines of text members that hold a text, matched case-blind by the search
// command's own matcher (or with --case, additionally as typed).
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/text.h"
#include "archive/binary_test.h"
#include "archive/member_reader.h"
#include "report/report_commands.h"
#include "report/report_context.h"
#include "archive/text_search.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;

struct Match {
    std::int32_t line = 0;
    std::string text;  // the line as stored, without a carriage return that ends it
};

struct MemberMatches {
    std::int32_t row = 0;
    std::vector<Match> matches;
};

// The rows to search: the named ones in the order given, or every text member.
Result<std::vector<std::int32_t>> rowsToSearch(Output& o, const Session& s,
                                               const GrepOptions& options) {
    std::vector<std::int32_t> rows;
    if (options.members.empty()) {
        for (std::int32_t row = 1; row <= s.archive.memberCount; ++row) {
            const Result<bool> binary = testBinaryMember(s.archivePath, s.archive, row);
            if (!binary) return binary.error();
            if (!*binary) rows.push_back(row);
        }
        return rows;
    }
    for (const std::string& reference : options.members) {
        const Result<std::int32_t> row = memberRow(s.archive, reference);
        if (!row) return row.error();
        const Result<bool> binary = testBinaryMember(s.archivePath, s.archive, *row);
        if (!binary) return binary.error();
        if (*binary) {
            complain(o.err, shown(memberReference(s.archive, *row), MessageStyle) +
                                ": binary member, not searched");
            continue;
        }
        rows.push_back(*row);
    }
    return rows;
}

// The matching lines of one member; an Error when the archive cannot be read.
Result<MemberMatches> searchRow(const Session& s, std::int32_t row, const GrepOptions& options) {
    MemberMatches result{row, {}};
    TextSearch search(options.text);
    MemberReader reader;
    reader.openRow(s.archivePath, s.archive, row);
    std::string_view line;
    std::int32_t lineNumber = 0;
    while (reader.nextLine(line)) {
        if (lineNumber < std::numeric_limits<std::int32_t>::max()) ++lineNumber;
        const LineVerdict verdict = search.examine(line);
        if (verdict == LineVerdict::End || verdict == LineVerdict::Binary) break;
        if (verdict != LineVerdict::Match) continue;
        // A match as typed is also a case-blind match, so the matcher's verdict comes first.
        if (options.matchCase &&
            trimLeadingBlanks(line).find(options.text) == std::string_view::npos)
            continue;
        result.matches.push_back({lineNumber, std::string(withoutLineEnd(line))});
    }
    const std::optional<std::string> failure = reader.ioError();
    reader.closeMember();
    if (failure) return Error{*failure};
    return result;
}

void grepJson(Output& o, const Session& s, const GrepOptions& options,
              const std::vector<MemberMatches>& found) {
    Json members = Json::array();
    for (const MemberMatches& m : found) {
        Json member = {{"row", m.row},
                       {"name", utf8Of(s.archive.row(m.row).name)},
                       {"matchCount", static_cast<std::int32_t>(m.matches.size())}};
        if (!options.countOnly) {
            Json lines = Json::array();
            for (const Match& match : m.matches)
                lines.push_back({{"line", match.line}, {"text", utf8Of(match.text)}});
            member["matches"] = lines;
        }
        members.push_back(member);
    }
    o.out << Json{{"archive", utf8Of(s.archiveFileName)},
                  {"text", utf8Of(options.text)},
                  {"matchCase", options.matchCase},
                  {"members", members}}
                 .dump(2)
          << '\n';
}

void grepText(Output& o, const Session& s, const GrepOptions& options,
              const std::vector<MemberMatches>& found) {
    for (const MemberMatches& m : found) {
        const std::string member = shown(memberReference(s.archive, m.row), o.style);
        if (options.countOnly) {
            o.out << member << ':' << m.matches.size() << '\n';
            continue;
        }
        for (const Match& match : m.matches)
            o.out << member << ':' << match.line << ':' << shown(match.text, o.style) << '\n';
    }
}

}  // namespace

int runGrep(Output& o, const std::string& archive, const GrepOptions& options) {
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    const Result<std::vector<std::int32_t>> rows = rowsToSearch(o, *session, options);
    if (!rows) {
        complain(o.err, rows.error().message);
        return 1;
    }
    std::vector<MemberMatches> found;
    for (const std::int32_t row : *rows) {
        Result<MemberMatches> matches = searchRow(*session, row, options);
        if (!matches) {
            complain(o.err, matches.error().message);
            return 1;
        }
        found.push_back(std::move(*matches));
    }
    if (o.json) {
        grepJson(o, *session, options, found);
    } else {
        grepText(o, *session, options, found);
    }
    return 0;
}

}  // namespace gob::report
