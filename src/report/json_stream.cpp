#include "report/json_stream.h"

#include <nlohmann/json.hpp>

namespace gob::report {
namespace {

constexpr std::size_t IndentWidth = 2;

// The string as JSON writes it, quotes included.
std::string quoted(std::string_view utf8) {
    return nlohmann::ordered_json(std::string(utf8)).dump();
}

}  // namespace

void BufferedOut::flush() {
    if (buffer_.empty()) return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonStream::indent(std::size_t depth) {
    out_.text().append(depth * IndentWidth, ' ');
}

void JsonStream::element() {
    if (counts_.empty()) return;
    std::string& text = out_.text();
    text += counts_.back()++ == 0 ? "\n" : ",\n";
    indent(counts_.size());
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
        indent(counts_.size());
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
    out_.text() += quoted(name);
    out_.text() += ": ";
    afterKey_ = true;
}

void JsonStream::value(std::int64_t number) {
    startValue();
    out_.text() += std::to_string(number);
}

void JsonStream::value(bool truth) {
    startValue();
    out_.text() += truth ? "true" : "false";
}

void JsonStream::value(std::string_view utf8) {
    startValue();
    out_.text() += quoted(utf8);
}

void JsonStream::beginString() {
    startValue();
    out_.text() += '"';
}

void JsonStream::stringPiece(std::string_view utf8) {
    const std::string piece = quoted(utf8);
    out_.text().append(piece, 1, piece.size() - 2);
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
