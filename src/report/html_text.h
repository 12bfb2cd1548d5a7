// Text for the HTML report. Every text that reaches a page goes through htmlEscape (the
// templates use it too), and every archive text is first made UTF-8 from the code page, its
// control bytes drawn as the glyphs the screens show, so no byte of an archive reaches a
// page, a script's data or a path as anything but text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gob::report {

// Appends UTF-8 text with & < > " ' as character references: safe in element content and
// in quoted attribute values.
void appendHtml(std::string& out, std::string_view utf8);
std::string htmlEscape(std::string_view utf8);

// An archive text as UTF-8: code page 850, the control bytes as their glyphs (a tab stays a
// tab when `keepTabs`).
void appendArchiveUtf8(std::string& out, std::string_view bytes, bool keepTabs = false);
std::string archiveUtf8(std::string_view bytes);

// Appends UTF-8 text as a JavaScript string literal in double quotes that is safe anywhere
// in a script file: quotes, backslashes, control characters, "<" and the line separators
// U+2028 and U+2029 escaped.
void appendJsString(std::string& out, std::string_view utf8);

// 1234567 as "1,234,567".
std::string groupedNumber(std::int64_t value);

}  // namespace gob::report

namespace gob::report {

// An archive text appended as escaped HTML in one step: appendArchiveUtf8 (tabs kept), then
// appendHtml.
void appendArchiveHtml(std::string& out, std::string_view bytes);
// Whether appendArchiveHtml would append the bytes as they are.
bool plainHtml(std::string_view bytes);

}  // namespace gob::report
