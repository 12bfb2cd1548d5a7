// The largest things a decoder agrees to build. Each decoder checks a member's claimed
// sizes against these before it allocates, so a few bytes cannot ask for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gob::assets {

inline constexpr std::uint32_t MaxPictureSide = 4096;             // pixels, either side
inline constexpr std::size_t MaxPictureBytes = 16u * 1024 * 1024;  // one decoded picture
inline constexpr std::size_t MaxSoundSamples = 64u * 1024 * 1024;  // one decoded sound

}  // namespace gob::assets
