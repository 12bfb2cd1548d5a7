/*
 * Turns a text member of an archive into numbered, coloured HTML pages in two passes over the same
 * bytes. The first pass, layOutText, counts lines, decides where pages begin and notes whether the
 * member is binary or free of block comments. The second, writeTextPages, takes that layout, can
 * seek straight to a later page, and writes each line through the colouring code. Comment depth is
 * carried from line to line and page to page, so lines must be coloured in order. The layout must
 * come from the same file, archive and row, or page starts and offsets will not match.
 */
#include "report/html_source.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "archive/member_reader.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

// Lines up to this length are coloured; a longer one is written plain, piece by piece.
constexpr std::size_t ColouredLineLimit = 64 * 1024;

// Plain ASCII ranges, so the result does not depend on the locale, and bytes above 127 are never
// part of a word.
bool wordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool wordByte(char c) {
    return wordStart(c) || (c >= '0' && c <= '9');
}
// One lower-case letter rules a word out, and at least one capital is needed: "L1" passes, while
// "_12" and "Ab" do not.
bool upperWord(std::string_view w) {
    bool letter = false;
    for (const char c : w) {
        if (c >= 'a' && c <= 'z') return false;
        letter = letter || (c >= 'A' && c <= 'Z');
    }
    return letter;
}

// A line's bytes as the page holds them: escaped, or appended as they are when the whole
// line needs no escaping (most lines of a level), which saves looking at each piece again.
template <bool Plain>
void appendText(std::string& out, std::string_view bytes) {
    if constexpr (Plain)
        out += bytes;
    else
        appendArchiveHtml(out, bytes);
}

// The class name is written unescaped, so it must be a plain literal such as the "c" and "k" used
// below.
template <bool Plain>
void span(std::string& out, std::string_view cls, std::string_view bytes) {
    out += "<span class=\"";
    out += cls;
    out += "\">";
    appendText<Plain>(out, bytes);
    out += "</span>";
}

// Whether the two bytes at `i` are "/*" (or "*/" with `open` false).
bool marksComment(std::string_view line, std::size_t i, bool open = true) {
    // The length test comes first, so a lone "/" or "*" in the last byte is no mark and nothing
    // past the line is read.
    return i + 1 < line.size() && line[i] == (open ? '/' : '*') &&
           line[i + 1] == (open ? '*' : '/');
}

// The end of the comment text that starts at `i` (inside a comment of `depth` levels): just
// after the "*/" that closes the outermost, or the line's end.
std::size_t commentEnd(std::string_view line, std::size_t i, std::int32_t& depth) {
    while (i < line.size()) {
        if (marksComment(line, i, false)) {
            i += 2;
            if (--depth == 0) return i;
        } else if (marksComment(line, i)) {
            i += 2;
            if (depth < INT32_MAX) ++depth;
        } else {
            ++i;
        }
    }
    return i;
}

// A line's opening markup, in place of what `out` held: the pages hold a million of them.
void startLine(std::string& out, std::int32_t line) {
    // An int32_t needs at most 11 characters, so to_chars cannot run out of room and its error
    // code need not be checked.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    const std::string_view n(digits, static_cast<std::size_t>(end - digits));
    // The span opened here stays open for the line's text; writeTextPages closes it.
    out.assign("<span class=\"l\" id=\"L");
    out += n;
    out += "\"><a class=\"n\" href=\"#L";
    out += n;
    out += "\">";
    out += n;
    out += "</a>";
}

}  // namespace

std::int32_t TextLayout::pageOf(std::int32_t line) const {
    const auto later = std::upper_bound(pageStarts.begin(), pageStarts.end(), line);
    return static_cast<std::int32_t>(later - pageStarts.begin()) + 1;
}

// The first page has no suffix, so a link to a member works without knowing how many pages it has:
// row 7 gives "m/7.html", then "m/7-2.html".
std::string memberPage(std::int32_t row, std::int32_t page) {
    std::string name = "m/" + std::to_string(row);
    if (page > 1) name += "-" + std::to_string(page);
    return name + ".html";
}

TextLayout layOutText(const ReadOnlyFile& file, const Archive& archive, std::int32_t row) {
    TextLayout layout;
    MemberReader reader;
    reader.openRow(file, archive, row);
    LinePiece piece;
    std::int32_t onPage = 0;
    std::int64_t pageStart = 0;
    bool lineOpen = false;
    bool slashBefore = false;  // the piece before ended with "/"
    layout.noComments = true;
    // `at` is taken before the piece is read, so it is the offset to seek to later; inside the
    // loop reader.offset() has already moved on.
    for (std::int64_t at = reader.offset(); reader.nextPiece(piece); at = reader.offset()) {
        // A zero byte marks the member as binary and ends the pass at once, so the line and page
        // counts are then only partial.
        if (std::memchr(piece.bytes.data(), 0, piece.bytes.size()) != nullptr) {
            layout.binary = true;
            return layout;
        }
        const std::string_view bytes = piece.bytes;
        if (layout.noComments && ((slashBefore && !bytes.empty() && bytes.front() == '*') ||
                                  bytes.find("/*") != std::string_view::npos))
            layout.noComments = false;
        slashBefore = !bytes.empty() && bytes.back() == '/';
        // Pages break only where a line begins, so a line in several pieces is never divided
        // between pages. The size test needs a line already on the page; otherwise an oversized
        // first line would leave an empty page before it.
        if (!lineOpen) {
            // A new line: it starts a page when the page so far is full.
            if (onPage == PageLines || (onPage > 0 && reader.offset() - pageStart > PageBytes)) {
                // The line is not counted yet, hence the + 1. Both lists grow together, so entry p
                // - 2 of each belongs to page p.
                layout.pageStarts.push_back(layout.lines + 1);
                layout.pageOffsets.push_back(at);
                onPage = 0;
            }
            if (onPage == 0)
                pageStart = reader.offset() - static_cast<std::int64_t>(piece.bytes.size());
            if (layout.lines < INT32_MAX) ++layout.lines;
            ++onPage;
        }
        lineOpen = !piece.endsLine;
    }
    // A read error ends the loop just as the member's end does, so it has to be asked for
    // afterwards.
    if (reader.ioError()) layout.readError = *reader.ioError();
    return layout;
}

namespace {

// Comments get class "c" and capital words class "k". A word counts as a keyword when a colon
// follows, or when it is the line's first token and longer than one letter: in "NAME: FOO" only
// "NAME:" is marked, and in "A 5" nothing is.
template <bool Plain>
void colourLine(std::string& out, std::string_view line, std::int32_t& depth) {
    bool firstToken = true;
    std::size_t i = 0;
    while (i < line.size()) {
        if (depth > 0) {
            const std::size_t end = commentEnd(line, i, depth);
            span<Plain>(out, "c", line.substr(i, end - i));
            i = end;
            continue;
        }
        const char c = line[i];
        if (c == '#') {
            span<Plain>(out, "c", line.substr(i));
            return;
        }
        if (marksComment(line, i)) {
            depth = 1;
            const std::size_t end = commentEnd(line, i + 2, depth);
            span<Plain>(out, "c", line.substr(i, end - i));
            i = end;
            continue;
        }
        if (wordStart(c)) {
            std::size_t j = i;
            while (j < line.size() && wordByte(line[j])) ++j;
            const std::string_view word = line.substr(i, j - i);
            const bool colon = j < line.size() && line[j] == ':';
            if (upperWord(word) && (colon || (firstToken && word.size() > 1))) {
                span<Plain>(out, "k", line.substr(i, j - i + (colon ? 1 : 0)));
                j += colon ? 1 : 0;
            } else {
                appendText<Plain>(out, word);
            }
            firstToken = false;
            i = j;
            continue;
        }
        // A run up to the next word, comment or end, escaped at once.
        std::size_t j = i;
        // The first byte is taken without a test, so the loop always moves on, even at a lone "/".
        // Blanks do not use up the first token, but a digit or a sign does.
        do {
            if (line[j] != ' ' && line[j] != '\t') firstToken = false;
            ++j;
        } while (j < line.size() && !wordStart(line[j]) && line[j] != '#' &&
                 !marksComment(line, j));
        appendText<Plain>(out, line.substr(i, j - i));
        i = j;
    }
}

}  // namespace

void appendColouredLine(std::string& out, std::string_view line, std::int32_t& depth) {
    if (plainHtml(line))
        colourLine<true>(out, line, depth);
    else
        colourLine<false>(out, line, depth);
}

// The comment depth starts at 0 whatever the first page is. A range that begins after page 1 is
// therefore coloured correctly only if no comment is open at that point, which `layout.noComments`
// guarantees.
Status writeTextPages(const HtmlTemplates& templates, ReportFolder& folder,
                      const ReadOnlyFile& file, const Archive& archive, std::int32_t row,
                      const TextLayout& layout, const mustache::data& facts, PageRange range) {
    MemberReader reader;
    reader.openRow(file, archive, row);
    const std::string name = archiveUtf8(archive.row(row).name);
    const std::int32_t lastPage =
        range.last <= 0 ? layout.pages() : std::min(range.last, layout.pages());
    std::int32_t line = 0;
    if (range.first > 1 && range.first <= layout.pages()) {
        const std::size_t start = static_cast<std::size_t>(range.first - 2);
        if (start >= layout.pageOffsets.size()) return Error{"no offset for a page of " + name};
        reader.seek(layout.pageOffsets[start]);
        line = layout.pageStarts[start] - 1;
    }
    std::int32_t depth = 0;
    std::string collected;
    LinePiece piece;
    // One piece is always read ahead. `piece`, `more`, `line` and `depth` outlive each page, so
    // the next page continues where the last one stopped.
    bool more = reader.nextPiece(piece);
    for (std::int32_t page = std::max(range.first, 1); page <= lastPage; ++page) {
        const std::int32_t first =
            page == 1 ? 1 : layout.pageStarts[static_cast<std::size_t>(page - 2)];
        const std::int32_t last = page == layout.pages()
                                      ? layout.lines
                                      : layout.pageStarts[static_cast<std::size_t>(page - 1)] - 1;
        // A fresh copy for each page keeps a "previous" or "next" link from carrying over to a
        // page that has none.
        mustache::data d = facts;
        if (layout.pages() > 1) {
            d.set("paged", flag(true));
            d.set("page", std::to_string(page));
            d.set("pages", std::to_string(layout.pages()));
            d.set("firstLine", groupedNumber(first));
            d.set("lastLine", groupedNumber(last));
            // Dropping "m/" makes the link relative to the folder both pages are in.
            if (page > 1) d.set("previous", memberPage(row, page - 1).substr(2));
            if (page < layout.pages()) d.set("next", memberPage(row, page + 1).substr(2));
        }
        // Named, not bound: the lambda below writes them.
        const std::pair<std::string, std::string> halves =
            templates.renderAround("text", "lines", d);
        const std::string& before = halves.first;
        const std::string& after = halves.second;
        PageFrame frame{name, "../", "text", {}};
        if (layout.pages() > 1) frame.title += " (page " + std::to_string(page) + ")";
        Status written =
            templates.writePage(folder, memberPage(row, page), frame, [&](ReportFolder::File& out) {
                out.write(before);
                out.write("<pre class=\"source\">");
                std::string html;
                while (more && line < last) {
                    ++line;
                    startLine(html, line);
                    collected.clear();
                    bool plain = false;  // the line outgrew the colouring limit
                    for (;;) {
                        std::string_view bytes = piece.bytes;
                        // The "\r" of a CRLF line end is dropped, but one at the end of a piece
                        // inside a line is kept as text.
                        if (piece.endsLine && !bytes.empty() && bytes.back() == '\r')
                            bytes.remove_suffix(1);
                        // With 60,000 bytes collected, a piece of 10,000 passes the limit of
                        // 65,536. What was collected goes out uncoloured, and from then on each
                        // piece is written at once, so a huge line is never held whole in memory.
                        if (!plain && collected.size() + bytes.size() > ColouredLineLimit) {
                            plain = true;
                            appendArchiveHtml(html, collected);
                            collected.clear();
                        }
                        if (plain) {
                            appendArchiveHtml(html, bytes);
                            out.write(html);
                            html.clear();
                        } else {
                            collected += bytes;
                        }
                        // This must be saved first, since nextPiece overwrites `piece`.
                        const bool ended = piece.endsLine;
                        more = reader.nextPiece(piece);
                        if (ended || !more) break;
                    }
                    if (!plain) appendColouredLine(html, collected, depth);
                    html += "\n</span>";
                    out.write(html);
                }
                out.write("</pre>");
                out.write(after);
            });
        if (!written) return written;
        // Checked once a page, so an interrupted run stops after a finished page and not in the
        // middle of one.
        if (ReportFolder::interrupted()) return Error{"interrupted"};
    }
    // A read error also makes `more` false, so the pages get written, possibly short, before it is
    // reported here.
    if (reader.ioError()) return Error{*reader.ioError()};
    return Success;
}

}  // namespace gob::report
