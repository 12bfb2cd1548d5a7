#include "report/json_stream.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace gob::report {
namespace {

constexpr std::size_t IndentWidth = 2;

// The UTF-8 text escaped as nlohmann's dump escapes it: the quote, the backslash and the
// control characters below 0x20 (short forms where JSON has them, \u00xx otherwise), and DEL
// when asked; every other byte as it stands. One look-up per byte: 1 marks the bytes always
// escaped, 2 DEL.
constexpr std::array<std::uint8_t, 256> EscapeTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t byte = 0; byte < 0x20; ++byte) table[byte] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    table[0x7F] = 2;
    return table;
}();

bool needsEscape(unsigned char byte, bool escapeDelete) {
    return (EscapeTable[byte] & (escapeDelete ? 3 : 1)) != 0;
}

void appendEscaped(std::string& out, std::string_view utf8, bool escapeDelete) {
    constexpr std::string_view Hex = "0123456789abcdef";
    std::size_t run = 0;  // start of the bytes that go out as they stand
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (!needsEscape(byte, escapeDelete)) continue;
        out.append(utf8, run, i - run);
        run = i + 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0x0F];
        }
    }
    out.append(utf8, run, utf8.size() - run);
}

}  // namespace

// Hands the text to the stream but does not flush the stream itself.
void BufferedOut::flush() {
    if (buffer_.empty()) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonStream::indent(std::size_t depth) {
    out_.text().append(depth * IndentWidth, ' ');
}

void JsonStream::escaped(std::string_view utf8) {
    appendEscaped(out_.text(), utf8, escapeDelete_);
}

void JsonStream::quoted(std::string_view utf8) {
    out_.text() += '"';
    escaped(utf8);
    out_.text() += '"';
}

// The separator, the line end and the indentation in one append: most elements sit a few
// levels deep, and a document of many small elements is mostly this.
void JsonStream::element() {
    if (counts_.empty()) return;
    constexpr std::string_view Lead =
        ",\n                                                                ";
    const bool first = counts_.back()++ == 0;
    const std::size_t width = depth() * IndentWidth;
    std::string& text = out_.text();
    if (width + 2 > Lead.size()) {
        text += first ? "\n" : ",\n";
        indent(depth());
        return;
    }
    text.append(Lead.data() + (first ? 1 : 0), width + (first ? 1 : 2));
}

void JsonStream::startValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    element();
}

void JsonStream::beginObject() {
    startValue();
    out_.text() += '{';
    counts_.push_back(0);
}

void JsonStream::beginArray() {
    startValue();
    out_.text() += '[';
    counts_.push_back(0);
}

void JsonStream::close(char bracket) {
    const std::uint32_t count = counts_.back();
    counts_.pop_back();
    if (count != 0) {
        out_.text() += '\n';
        indent(depth());
    }
    out_.text() += bracket;
    out_.poll();
}

void JsonStream::endObject() {
    close('}');
}

void JsonStream::endArray() {
    close(']');
}

void JsonStream::key(std::string_view name) {
    element();
    quoted(name);
    out_.text() += ": ";
    afterKey_ = true;
}

void JsonStream::value(std::int64_t number) {
    startValue();
    // The longest 64-bit value takes 20 characters with its sign, so to_chars always has room.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out_.text().append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void JsonStream::value(bool truth) {
    startValue();
    out_.text() += truth ? "true" : "false";
}

void JsonStream::value(std::string_view utf8) {
    startValue();
    quoted(utf8);
}

void JsonStream::null() {
    startValue();
    out_.text() += "null";
}

void JsonStream::written(std::string_view json) {
    startValue();
    out_.text() += json;
    out_.poll();
}

void JsonStream::beginString() {
    startValue();
    out_.text() += '"';
}

void JsonStream::stringPiece(std::string_view utf8) {
    escaped(utf8);
    out_.poll();
}

void JsonStream::endString() {
    out_.text() += '"';
}

void JsonStream::finish() {
    out_.text() += '\n';
    out_.flush();
}

}  // namespace gob::report
