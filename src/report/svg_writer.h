// A streaming SVG (and XML) writer: elements, attributes and text go out as they are given,
// through one escaping function, to a sink that takes the bytes a block at a time, so a
// document of a million elements never stands whole in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gob::report {

class SvgWriter {
  public:
    using Sink = std::function<void(std::string_view)>;
    explicit SvgWriter(Sink sink) : sink_(std::move(sink)) {}
    SvgWriter(const SvgWriter&) = delete;
    ~SvgWriter() { flush(); }

    // "<tag"; attributes follow until content or the end of the element.
    SvgWriter& open(std::string_view tag);
    // UTF-8 values, escaped.
    SvgWriter& attr(std::string_view name, std::string_view value);
    SvgWriter& attr(std::string_view name, const char* value) {
        return attr(name, std::string_view(value));
    }
    // Numbers with at most two decimals, without trailing zeros ("12.5", "-3", "0").
    SvgWriter& attr(std::string_view name, double value);
    SvgWriter& attr(std::string_view name, std::int64_t value);
    SvgWriter& attr(std::string_view name, std::int32_t value) {
        return attr(name, std::int64_t{value});
    }
    // Text content (UTF-8, escaped) of the innermost open element.
    SvgWriter& text(std::string_view utf8);
    // Markup written as it is (a document's prologue): the caller vouches for it.
    SvgWriter& raw(std::string_view markup);
    // Ends the innermost open element ("/>" when it holds nothing).
    SvgWriter& close();
    // Ends every open element.
    void finish();
    void flush();

    // The number as attr writes it, for path data.
    static void appendNumber(std::string& out, double value);

  private:
    void endStartTag();
    void put(std::string_view bytes);

    Sink sink_;
    std::string buffer_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
};

}  // namespace gob::report
