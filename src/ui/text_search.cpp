#include "ui/text_search.h"

#include <cstring>

#include "app/text.h"

namespace gob {
namespace {

constexpr std::string_view EndLine{"\xFF\0", 2};

}  // namespace

std::string upperAscii(std::string_view text) {
    return toUpper(text);
}

LineVerdict TextSearch::examine(std::string_view line) {
    line = trimLeadingBlanks(line);
    // Upper-casing leaves the bytes 255 and 0 alone, so both tests can look at the raw line.
    if (line == EndLine) return LineVerdict::End;
    if (line.empty()) return LineVerdict::NoMatch;
    if (std::memchr(line.data(), 0, line.size()) != nullptr) return LineVerdict::Binary;
    upper_.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) upper_[i] = asciiUpper(line[i]);
    return std::string_view(upper_).find(searchText_) == std::string_view::npos
               ? LineVerdict::NoMatch
               : LineVerdict::Match;
}

}  // namespace gob
