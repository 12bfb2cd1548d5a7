#include "ui/text_search.h"

#include <cstring>

namespace gob {
namespace {

constexpr std::string_view EndLine{"\xFF\0", 2};

char upperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void upperInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = upperByte(text[i]);
}

}  // namespace

std::string upperAscii(std::string_view text) {
    std::string out;
    upperInto(text, out);
    return out;
}

LineVerdict TextSearch::examine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    line.remove_prefix(first == std::string_view::npos ? line.size() : first);
    // Upper-casing leaves the bytes 255 and 0 alone, so both tests can look at the raw line.
    if (line == EndLine) return LineVerdict::End;
    if (line.empty()) return LineVerdict::NoMatch;
    if (std::memchr(line.data(), 0, line.size()) != nullptr) return LineVerdict::Binary;
    upperInto(line, upper_);
    return std::string_view(upper_).find(searchText_) == std::string_view::npos
               ? LineVerdict::NoMatch
               : LineVerdict::Match;
}

}  // namespace gob
