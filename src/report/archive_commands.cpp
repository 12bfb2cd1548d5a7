// summary, list, cat and extract: the archive and its members.
#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "archive/extraction.h"
#include "archive/file_layer.h"
#include "base/saturating_sum.h"
#include "base/terminal_text.h"
#include "base/vocabulary.h"
#include "report/json_stream.h"
#include "report/report_commands.h"
#include "report/report_context.h"

namespace gob::report {
namespace {

// The width in characters of the number as printed, a minus sign counted: 1234 gives 4, -5 gives
// 2, 0 gives 1. The text tables size their columns with it before a row is written.
std::size_t digitsOf(std::int64_t value) {
    return std::to_string(value).size();
}

// Adds two pairs to an object the caller has begun and will end, so a type's entry and the totals
// carry the same two keys.
void countsJson(JsonStream& json, std::int64_t members, std::int64_t bytes) {
    json.key("members");
    json.value(members);
    json.key("bytes");
    json.value(bytes);
}

// The levels in menu order: place, base name and title.
void levelsJson(JsonStream& json, const LevelCatalogue& catalogue) {
    json.beginArray();
    // Places count from 1 up to and including levelCount(). levelAt turns a place into the level
    // number that name() and title() take; the place itself must not be passed to them.
    for (std::int32_t place = 1; place <= catalogue.levelCount(); ++place) {
        const std::int32_t level = catalogue.levelAt(place);
        json.beginObject();
        json.key("place");
        json.value(std::int64_t{place});
        json.key("name");
        json.value(utf8Of(catalogue.name(level)));
        json.key("title");
        json.value(utf8Of(catalogue.title(level)));
        json.endObject();
    }
    json.endArray();
}

void summaryJson(Output& o, const Session& s) {
    // The JSON stream writes through this buffer, so the buffer is declared first and destroyed
    // last.
    BufferedOut out(o.out);
    JsonStream json(out);
    json.beginObject();
    json.key("archive");
    json.value(utf8Of(s.archiveFileName));
    json.key("archiveSize");
    // The braces permit a widening to 64 bits only: should the field's type ever become one that
    // does not fit, this stops compiling instead of cutting the number short.
    json.value(std::int64_t{s.archive.archiveSize});
    json.key("memberCount");
    json.value(std::int64_t{s.archive.memberCount});
    json.key("levelCount");
    json.value(std::int64_t{s.catalogue.levelCount()});
    json.key("types");
    json.beginArray();
    // The tallies run parallel to TypeExtensions: index t means the same type in the extensions,
    // the counts and the sizes. The text summary relies on this too.
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
        json.beginObject();
        json.key("extension");
        json.value(TypeExtensions[t]);
        countsJson(json, s.tallies.typeCounts[t], s.tallies.typeSizes[t]);
        json.endObject();
    }
    json.endArray();
    json.key("totals");
    json.beginObject();
    // The totals come from the same saturatingTotal calls as the TOT row of the text summary, so
    // both forms report the same numbers.
    countsJson(json, saturatingTotal(s.tallies.typeCounts), saturatingTotal(s.tallies.typeSizes));
    json.endObject();
    json.key("specialMembers");
    json.beginArray();
    for (std::size_t i = 0; i < SpecialFiles.size(); ++i) {
        json.beginObject();
        json.key("name");
        json.value(SpecialFiles[i]);
        json.key("present");
        json.value(bool{s.tallies.specialPresent[i]});
        json.endObject();
    }
    json.endArray();
    json.key("levels");
    levelsJson(json, s.catalogue);
    json.endObject();
    json.finish();
}

void summaryText(Output& o, const Session& s) {
    std::ostream& out = o.out;
    out << "Archive      : " << shown(s.archiveFileName, o.style) << '\n'
        << "Archive size : " << s.archive.archiveSize << " bytes\n"
        << "Members      : " << s.archive.memberCount << '\n'
        << "Levels       : " << s.catalogue.levelCount() << "\n\n";

    const std::int32_t memberTotal = saturatingTotal(s.tallies.typeCounts);
    const std::int32_t byteTotal = saturatingTotal(s.tallies.typeSizes);
    // 7 and 5 are the lengths of the headings "Members" and "Bytes", the least widths of their
    // columns. Measuring the totals is enough for the rows above them, as a sum of counts that are
    // not negative has no fewer digits than its parts.
    const std::size_t countWidth = std::max<std::size_t>(7, digitsOf(memberTotal));
    const std::size_t byteWidth = std::max<std::size_t>(5, digitsOf(byteTotal));
    // The blanks push each heading to the right edge of its numbers. With a byte total of 12345678
    // the width is 8, so three blanks come before "Bytes". The minimum widths above keep these
    // unsigned subtractions from wrapping.
    out << "Type  " << padRight("", countWidth - 7) << "Members  " << padRight("", byteWidth - 5)
        << "Bytes\n";
    for (std::size_t t = 0; t < TypeExtensions.size(); ++t) {
        out << padRight(TypeExtensions[t], 4) << "  "
            << numberRight(s.tallies.typeCounts[t], countWidth) << "  "
            << numberRight(s.tallies.typeSizes[t], byteWidth) << '\n';
    }
    // "TOT" and its three blanks take six columns, as the extension padded to 4 and its two blanks
    // do in the rows above.
    out << "TOT   " << numberRight(memberTotal, countWidth) << "  "
        << numberRight(byteTotal, byteWidth) << "\n\n";

    for (std::size_t i = 0; i < SpecialFiles.size(); ++i) {
        out << padRight(SpecialFiles[i], 12) << " : "
            << YesNoTexts[s.tallies.specialPresent[i] ? 1 : 0] << '\n';
    }

    const LevelCatalogue& c = s.catalogue;
    out << "\nPlace  Level     Title\n";
    for (std::int32_t place = 1; place <= c.levelCount(); ++place) {
        const std::int32_t level = c.levelAt(place);
        // Made displayable before it is padded, so that the padding counts the characters that are
        // printed.
        const std::string name = shown(c.name(level), o.style);
        // The columns match the heading: the place takes 5 and a gap of 2, the name 8 and a gap of
        // 2. A level without a title gets its bare name, which leaves no blanks at the end of the
        // row.
        out << numberRight(place, 5) << "  "
            << (c.title(level).empty() ? name
                                       : padRight(name, 8) + "  " + shown(c.title(level), o.style))
            << '\n';
    }
}

// Written as it is made: the same document as one built whole, in memory that does not grow
// with the member count.
void listJson(Output& o, const Session& s) {
    BufferedOut out(o.out);
    JsonStream json(out);
    json.beginObject();
    json.key("archive");
    json.value(utf8Of(s.archiveFileName));
    json.key("members");
    json.beginArray();
    // Rows are numbered from 1, and row() takes that same number.
    for (std::int32_t row = 1; row <= s.archive.memberCount; ++row) {
        const MemberEntry& m = s.archive.row(row);
        json.beginObject();
        json.key("row");
        json.value(std::int64_t{row});
        json.key("name");
        json.value(utf8Of(m.name));
        json.key("size");
        json.value(std::int64_t{m.size});
        json.key("offset");
        json.value(std::int64_t{m.offset});
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

// `value` right-aligned in `width` columns, appended.
void appendRight(std::string& text, std::int64_t value, std::size_t width) {
    // A 64-bit number needs at most 20 characters, sign included, so the conversion always fits
    // and its error code need not be looked at.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const auto count = static_cast<std::size_t>(end - digits.data());
    // A number wider than the column is written whole and shifts the row. Without the test the
    // unsigned subtraction would wrap to a huge count of blanks. Example: 42 in a width of 5 gets
    // three blanks first.
    if (count < width) text.append(width - count, ' ');
    text.append(digits.data(), count);
}

// `bytes` padded with blanks to `width`, appended.
void appendLeft(std::string& text, std::string_view bytes, std::size_t width) {
    text += bytes;
    if (bytes.size() < width) text.append(width - bytes.size(), ' ');
}

// The rows are formatted into one buffer, handed to the stream a block at a time. On a
// terminal the names are escaped, and kept so, since the widths need them first.
void listText(Output& o, const Session& s) {
    // Two passes: the first finds the widest entry of each column, the second writes the rows with
    // those widths.
    const Archive& a = s.archive;
    // The starting widths are the lengths of "Name", "Size" and "Offset", so the subtractions in
    // the heading cannot go below zero, and an archive of no members still gets a proper heading.
    std::size_t nameWidth = 4, sizeWidth = 4, offsetWidth = 6;
    std::vector<std::string> names;
    if (o.style.terminal) names.reserve(a.members.size());
    for (const MemberEntry& m : a.members) {
        std::size_t shownSize = m.name.size();
        if (o.style.terminal) {
            names.push_back(shown(m.name, o.style));
            shownSize = names.back().size();
        }
        nameWidth = std::max(nameWidth, shownSize);
        sizeWidth = std::max(sizeWidth, digitsOf(m.size));
        offsetWidth = std::max(offsetWidth, digitsOf(m.offset));
    }
    // The last row number is the widest one; 3 is the length of "Row".
    const std::size_t rowWidth = std::max<std::size_t>(3, digitsOf(a.memberCount));
    BufferedOut out(o.out);
    // A reference to the buffer's own string: rows are appended in place, not built apart and
    // copied.
    std::string& text = out.text();
    text.append(rowWidth - 3, ' ');
    text += "Row  ";
    appendLeft(text, "Name", nameWidth);
    text += "  ";
    text.append(sizeWidth - 4, ' ');
    text += "Size  ";
    text.append(offsetWidth - 6, ' ');
    text += "Offset\n";
    for (std::int32_t row = 1; row <= a.memberCount; ++row) {
        const MemberEntry& m = a.row(row);
        appendRight(text, row, rowWidth);
        text += "  ";
        // The escaped names were pushed in the order of a.members, from index 0, hence row - 1.
        // Off a terminal that vector is empty and the entry's own bytes are used, so both places
        // must test the same style flag.
        appendLeft(text,
                   o.style.terminal ? std::string_view(names[static_cast<std::size_t>(row - 1)])
                                    : m.name.view(),
                   nameWidth);
        text += "  ";
        appendRight(text, m.size, sizeWidth);
        text += "  ";
        appendRight(text, m.offset, offsetWidth);
        text += '\n';
        // Called between rows, when the text holds whole lines only.
        out.poll();
    }
    // Hands over the rows still held since the last block.
    out.flush();
}

}  // namespace

void complain(std::ostream& err, std::string_view message) {
    err << "gobreport: " << messageForTerminal(message) << '\n';
}

// Opens the archive, then leaves the work to the overload below, which a caller already holding a
// session can use directly. Status 1 means the archive could not be opened.
int runSummary(Output& o, const std::string& archive) {
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    return runSummary(o, *session);
}

int runSummary(Output& o, const Session& session) {
    if (o.json) {
        summaryJson(o, session);
    } else {
        summaryText(o, session);
    }
    return 0;
}

int runList(Output& o, const std::string& archive) {
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    return runList(o, *session);
}

int runList(Output& o, const Session& session) {
    if (o.json) {
        listJson(o, session);
    } else {
        listText(o, session);
    }
    return 0;
}

namespace {

// The member's bytes, unchanged, onto `o.out`.
int copyMember(Output& o, const Session& session, std::int32_t row) {
    // The member's place and size come from the session; its bytes are read from the file, opened
    // here by path.
    Result<ReadOnlyFile> file = ReadOnlyFile::open(session.archivePath);
    if (!file) {
        complain(o.err, file.error().message);
        return 1;
    }
    const MemberEntry& m = session.archive.row(row);
    // One buffer serves the whole copy, so memory use does not grow with the member's size.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(ReadChunkSize));
    std::int64_t done = 0;
    // A write that failed ends the copy; the command's end reports it.
    while (done < m.size && o.out) {
        // The last piece is cut to what remains. With a buffer of 1000 bytes, say, a member of
        // 2500 is asked for as 1000, 1000 and 500. An empty member never enters the loop and
        // succeeds with nothing written.
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(m.size - done, static_cast<std::int64_t>(chunk.size())));
        // `done` is 64 bits wide, so the sum is formed in 64 bits.
        const Result<std::size_t> got = file->readAt(static_cast<std::uint64_t>(m.offset + done),
                                                     std::span(chunk.data(), want));
        // A read of no bytes must end the copy: `done` would stand still and the loop would never
        // finish. Pieces already written stay in the output, so status 1 can follow a partial
        // copy.
        if (!got || *got == 0) {
            complain(o.err,
                     got ? std::string("the archive ends inside the member") : got.error().message);
            return 1;
        }
        o.out.write(reinterpret_cast<const char*>(chunk.data()),
                    static_cast<std::streamsize>(*got));
        // Advances by what was read, not by what was asked for, so a short read is simply
        // continued from where it stopped.
        done += static_cast<std::int64_t>(*got);
    }
    return 0;
}

}  // namespace

int runCat(Output& o, const std::string& archive, const std::string& member) {
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    const Result<std::int32_t> row = memberRow(session->archive, member);
    if (!row) {
        complain(o.err, row.error().message);
        return 1;
    }
    return copyMember(o, *session, *row);
}

int runExtract(Output& o, const std::string& archive, const ExtractOptions& options) {
    // The output path has three forms: "-" for standard output, empty for a file under the
    // member's own name, and anything else for the file to write.
    const bool toStandardOutput = options.outputPath == "-";
    // Decided from the options alone, before the archive is opened, and answered with the usage
    // status rather than the 1 of a failed run.
    if (toStandardOutput && o.style.terminal && !options.force) {
        complain(o.err,
                 "not writing a member's bytes onto a terminal: redirect standard output, or use "
                 "--force");
        return UsageStatus;
    }
    Result<Session> session = openReportArchive(archive);
    if (!session) {
        complain(o.err, session.error().message);
        return 1;
    }
    const Result<std::int32_t> row = memberRow(session->archive, options.member);
    if (!row) {
        complain(o.err, row.error().message);
        return 1;
    }
    // Leaves before the checks below, which concern a file name only.
    if (toStandardOutput) return copyMember(o, *session, *row);
    // A copy, so that options.outputPath stays empty when the name is taken from the member; the
    // replace rule further down tells the two cases apart by it.
    std::string target = options.outputPath;
    if (target.empty()) {
        const std::optional<std::string> safe = safeOutputName(session->archive.row(*row).name);
        if (!safe) {
            complain(o.err, "the member's name is no usable file name: name the file with -o");
            return 1;
        }
        target = *safe;
    }
    // Applies to a name given by the user and to one taken from the member alike.
    if (hasWildcard(target)) {
        complain(o.err, "Wildcards * and ? Not Allowed in Filename!");
        return 1;
    }
    // Comes after the target is settled and before anything is written, so a refusal here leaves
    // the disk as it was.
    const Result<Placement> exists = checkTarget(target, session->archivePath);
    if (!exists) {
        complain(o.err, exists.error().message);
        return 1;
    }
    // A file named with -o is replaced; the member's own name is not, without --force.
    if (*exists == Placement::Replaces && !options.force && options.outputPath.empty()) {
        complain(o.err, target + " already exists, left alone (--force replaces it)");
        return 1;
    }
    const Result<std::int64_t> written =
        extractMember(session->archivePath, session->archive, *row, target);
    if (!written) {
        complain(o.err, written.error().message);
        return 1;
    }
    // This line can go to standard output because the member's bytes went to a file; the "-" case
    // has already returned.
    o.out << shown(target, o.style) << ": " << *written << " bytes\n";
    return 0;
}

}  // namespace gob::report
