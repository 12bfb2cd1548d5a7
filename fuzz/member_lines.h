// Member bytes cut into lines the way the member reader hands them out: at line feeds, a
// carriage return kept at the end of its line, a last line without a line feed kept when it
// is not empty. The fuzz targets feed the level scanners from memory with it.
#pragma once

#include <string_view>

// Calls fn(line) for each line until fn returns false.
template <class Fn>
void forEachMemberLine(std::string_view bytes, Fn&& fn) {
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        if (!fn(bytes.substr(0, feed)) || feed == std::string_view::npos) return;
        bytes.remove_prefix(feed + 1);
    }
}
