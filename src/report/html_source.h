// Text members as pages: every line numbered and an anchor of its own ("#L80"), comments
// and keywords lightly coloured, a long member split into pages. Lines are read and written
// a piece at a time, so memory stays flat in member size and in line length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "archive/gob_directory.h"
#include "report/html_output.h"
#include "report/html_pages.h"

namespace gob::report {

// A page ends after this many lines, or at the first line end past PageBytes of the member.
inline constexpr std::int32_t PageLines = 2000;
inline constexpr std::int64_t PageBytes = 1024 * 1024;

// How a text member falls into pages: the first line of each page after the first.
struct TextLayout {
    bool binary = false;  // the member holds a zero byte: it is no text
    std::int32_t lines = 0;
    std::vector<std::int32_t> pageStarts;   // empty for a member of one page
    std::vector<std::int64_t> pageOffsets;  // where each of those lines starts in the member
    bool noComments = false;  // no "/*" in the member: no page starts inside a comment
    std::string readError;    // the archive could not be read

    std::int32_t pages() const { return static_cast<std::int32_t>(pageStarts.size()) + 1; }
    // The page (1-based) that holds line `line`.
    std::int32_t pageOf(std::int32_t line) const;
};

// Reads the member once: text or binary, its lines and its pages.
TextLayout layOutText(const ReadOnlyFile& file, const Archive& archive, std::int32_t row);

// The file of page `page` of member row `row`, relative to the report's top folder:
// "m/12.html", "m/12-2.html".
std::string memberPage(std::int32_t row, std::int32_t page = 1);

// Appends one line of a member as coloured, escaped HTML. `commentDepth` carries the block
// comments ("/*" ... "*/", nested) from line to line.
void appendColouredLine(std::string& out, std::string_view line, std::int32_t& commentDepth);

// Pages `first` to `last` (1-based, both included; 0 for the last page) of a text member.
struct PageRange {
    std::int32_t first = 1;
    std::int32_t last = 0;
};

// Writes the pages of a text member, every one unless `range` says which. `facts` holds the
// member's facts for the template. A range that starts after the first page starts at the
// line's offset in the member, outside any comment: only for a layout of noComments.
Status writeTextPages(const HtmlTemplates& templates, ReportFolder& folder,
                      const ReadOnlyFile& file, const Archive& archive, std::int32_t row,
                      const TextLayout& layout, const mustache::data& facts, PageRange range = {});

}  // namespace gob::report
