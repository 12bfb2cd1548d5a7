// Bytes written as hex pairs, as the layouts' worked examples give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gob::test {

// A first digit waits in high until its partner comes: '4' then 'D' gives 4 << 4 | 13 = 0x4D.
// Other characters are skipped, even inside a pair, and an unpaired last digit is dropped.
inline std::vector<std::uint8_t> hexBytes(std::string_view hex) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (const char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// Copies the view's characters without adding a terminating zero.
inline std::vector<std::uint8_t> textBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace gob::test
