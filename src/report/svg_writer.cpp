#include "report/svg_writer.h"

#include <charconv>
#include <cmath>

#include "report/html_text.h"

namespace gob::report {
namespace {

constexpr std::size_t Block = 64 * 1024;

}  // namespace

void SvgWriter::appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0) rounded = 0;  // no "-0"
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

SvgWriter& SvgWriter::text(std::string_view utf8) {
    endStartTag();
    appendHtml(buffer_, utf8);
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
