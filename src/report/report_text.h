// How gobreport writes texts taken from an archive. Off a terminal the bytes go out as they
// stand, so scripts and diffs see the archive's own bytes. On a terminal no control byte of
// an archive ever reaches it raw: it is written as \xHH, and the upper half of the code page
// is drawn as its UTF-8 glyph. Standard error is read by people: there archive texts are
// always written as on a terminal. JSON always holds UTF-8 decoded from code page 850.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gob::report {

struct TextStyle {
    bool terminal = false;
};

// The style of archive texts inside messages on standard error.
inline constexpr TextStyle MessageStyle{true};

// An archive text for human output in the given style.
std::string shown(std::string_view bytes, TextStyle style);

// An archive text as UTF-8 for JSON: the printable bytes and the upper half through code
// page 850, the control bytes as the control characters they are (JSON escapes them).
std::string utf8Of(std::string_view bytes);

// The text without the carriage return that ends a line of a CR LF member.
std::string_view withoutLineEnd(std::string_view text);

// The text padded with blanks to `width` bytes (never cut).
std::string padRight(std::string_view text, std::size_t width);

// The decimal text right-aligned in `width` columns (never cut).
std::string numberRight(std::int64_t value, std::size_t width);

// A number printed on its own with its blanks trimmed: " 4.25 " gives "4.25".
std::string_view trimmedNumber(std::string_view text);

}  // namespace gob::report
