// The word and block loads against plain byte loops, at every length around their sizes.
#include "level/accel/byte_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/simd.h"

namespace gob {
namespace {

// Lengths 0 to 20 cross the 8-byte word and the 16-byte block, where a partial load could take in
// bytes past n.
TEST(ByteMasks, LoadsAndSearchesAsPlainLoops) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>(i % 3 == 0 ? ' ' : 'a' + i % 26);
    for (std::size_t n = 0; n <= 20; ++n) {
        const std::string_view t(text.data(), n);
        std::uint64_t bytes = 0;
        // The first byte goes lowest and missing bytes stay zero: for n = 2 the text " b" gives
        // 0x6220.
        for (std::size_t i = 0; i < n && i < 8; ++i)
            bytes |= std::uint64_t{static_cast<unsigned char>(t[i])} << (8 * i);
        EXPECT_EQ(loadBytes(t.data(), std::min<std::size_t>(n, 8)), bytes) << n;
        const std::string blanks = std::string(n, ' ') + "x";
        EXPECT_EQ(leadingBlanks(blanks), n);
        // firstOf returns the length when nothing is found, so npos is brought down to n.
        EXPECT_EQ((firstOf<'e', 'h'>(t)), std::min(t.find_first_of("eh"), n)) << n;
#if GOB_SSE2
        if (n <= 16) {
            const std::uint32_t spaces = blockBytes(loadBlock(t.data(), n), ' ');
            std::uint32_t plain = 0;
            for (std::size_t i = 0; i < n; ++i) plain |= std::uint32_t{t[i] == ' '} << i;
            EXPECT_EQ(spaces, plain) << n;
        }
#endif
    }
    // Bits 0 and 63 test both ends of the mask, and 17 a place inside it.
    std::string window(64, 'x');
    window[0] = window[17] = window[63] = '\n';
    EXPECT_EQ(bytesEqual64(reinterpret_cast<const unsigned char*>(window.data()), '\n'),
              (std::uint64_t{1} << 0) | (std::uint64_t{1} << 17) | (std::uint64_t{1} << 63));
}

}  // namespace
}  // namespace gob
