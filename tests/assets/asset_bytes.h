// Small builders for picture fixtures: bytes from hex text as a string, and pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/hex_bytes.h"
#include "assets/picture.h"

namespace gob::assets::testing {

// "42 4D 20 1E ..." (blanks and line ends ignored) as the bytes of a string.
inline std::string hexBytes(std::string_view hex) {
    const std::vector<std::uint8_t> bytes = test::hexBytes(hex);
    return {bytes.begin(), bytes.end()};
}

inline std::span<const std::uint8_t> span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A picture of `w` x `h` whose pixel (x, y) is f(x, y), y from the top.
template <class F>
Picture pictureOf(std::uint32_t w, std::uint32_t h, F f) {
    Picture p;
    p.width = w;
    p.height = h;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            p.pixels.push_back(static_cast<std::uint8_t>(f(x, y)));
    return p;
}

// Runs, repeats, zeros and noise: a picture every code path of the column coders meets.
inline Picture mixedPicture(std::uint32_t w, std::uint32_t h) {
    return pictureOf(w, h, [](std::uint32_t x, std::uint32_t y) -> int {
        if (x % 5 == 0) return 0;                 // see-through columns
        if (y < 40 && x % 3 == 1) return 7;       // long runs
        if ((x * 7 + y * 3) % 11 == 0) return 0;  // scattered zeros
        return (x * 131 + y * 17) % 256;          // literals
    });
}

// The pixels' see-through places as 0/1 per pixel.
inline std::vector<int> clearMap(const Picture& p) {
    std::vector<int> out;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) out.push_back(p.clearAt(i) ? 1 : 0);
    return out;
}

}  // namespace gob::assets::testing
