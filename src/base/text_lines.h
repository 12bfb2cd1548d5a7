// Text held in memory cut into lines the way the member line reader hands a member's lines
// out: at line feeds, a carriage return kept at the end of its line, a last line without a
// line feed kept when it is not empty. Tests, fuzz targets and the readers of in-memory level
// texts all take their lines from here.
#pragma once

#include <string_view>
#include <type_traits>

namespace gob {

// Calls fn(line) for each line; an fn that returns bool stops the walk by returning false.
// Returns false when fn stopped it.
template <class Fn>
bool forEachTextLine(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if constexpr (std::is_same_v<std::invoke_result_t<Fn, std::string_view>, bool>) {
            if (!fn(line)) return false;
        } else {
            fn(line);
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace gob
