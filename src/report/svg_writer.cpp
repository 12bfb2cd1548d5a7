/*
 * Builds markup in a buffer and hands it to the sink once a block has gathered. A start tag stays
 * open after open() so that attributes can follow; the first content ends it with ">", and close()
 * without content ends it with "/>". The stack of open tags supplies the end tags. Destroying the
 * writer flushes the buffer but closes no elements, so finish() must come first for a complete
 * document.
 */
#include "report/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "report/html_text.h"

namespace gob::report {
namespace {

constexpr std::size_t Block = 64 * 1024;

}  // namespace

void SvgWriter::appendNumber(std::string& out, double value) {
    // NaN and infinities become 0, as neither is a valid SVG number.
    if (!std::isfinite(value)) value = 0;
    const double hundredths = std::round(value * 100);
    // Within this bound the whole number of hundredths is exact, and is written as it is
    // (far faster than formatting the double); beyond it the double is formatted.
    if (std::fabs(hundredths) < 1e15) {
        auto n = static_cast<std::int64_t>(hundredths);
        char text[32];
        char* end = text;
        // The sign is written apart because the whole part can be 0: -0.25 is -25 hundredths, and
        // -25 / 100 alone would lose the minus.
        if (n < 0) {
            *end++ = '-';
            n = -n;
        }
        end = std::to_chars(end, text + sizeof text, n / 100).ptr;
        const auto fraction = static_cast<int>(n % 100);
        // 12.5 is 1250 hundredths, so the fraction is 50 and only "5" follows the point; 3.07
        // leaves 7 and gives "07".
        if (fraction != 0) {
            *end++ = '.';
            *end++ = static_cast<char>('0' + fraction / 10);
            if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
        }
        out.append(text, end);
        return;
    }
    const double rounded = hundredths / 100;
    char text[32];
    const auto done = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 2);
    std::string_view view(text, static_cast<std::size_t>(done.ptr - text));
    while (view.ends_with('0')) view.remove_suffix(1);
    if (view.ends_with('.')) view.remove_suffix(1);
    out += view;
}

void SvgWriter::put(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= Block) flush();
}

void SvgWriter::flush() {
    if (buffer_.empty()) return;
    // The sink gets a view of the buffer itself, so it must use or copy the bytes before
    // returning.
    sink_(buffer_);
    buffer_.clear();
}

void SvgWriter::endStartTag() {
    if (!inStartTag_) return;
    put(">");
    inStartTag_ = false;
}

SvgWriter& SvgWriter::open(std::string_view tag) {
    endStartTag();
    buffer_ += '<';
    put(tag);
    open_.emplace_back(tag);
    inStartTag_ = true;
    return *this;
}

SvgWriter& SvgWriter::attr(std::string_view name, std::string_view value) {
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
    appendHtml(buffer_, value);
    put("\"");
    return *this;
}

SvgWriter& SvgWriter::attr(std::string_view name, double value) {
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
    appendNumber(buffer_, value);
    put("\"");
    return *this;
}

SvgWriter& SvgWriter::attr(std::string_view name, std::int64_t value) {
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
    buffer_ += std::to_string(value);
    put("\"");
    return *this;
}

// Even empty text ends the start tag, so the element then closes as "<g></g>" and not "<g/>".
SvgWriter& SvgWriter::text(std::string_view utf8) {
    endStartTag();
    appendHtml(buffer_, utf8);
    // Appends nothing, but lets put() check the block limit after the direct append.
    put({});
    return *this;
}

SvgWriter& SvgWriter::raw(std::string_view markup) {
    endStartTag();
    put(markup);
    return *this;
}

SvgWriter& SvgWriter::close() {
    if (open_.empty()) return *this;
    if (inStartTag_) {
        put("/>");
        inStartTag_ = false;
    } else {
        buffer_ += "</";
        buffer_ += open_.back();
        put(">");
    }
    open_.pop_back();
    return *this;
}

void SvgWriter::finish() {
    while (!open_.empty()) close();
    flush();
}

}  // namespace gob::report
