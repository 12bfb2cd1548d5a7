// WAV files of decoded sounds, written with libsndfile: 8-bit unsigned or 16-bit signed
// PCM, the sound's loops in the file's sampler chunk. To a file, complete or not at all, or
// to memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/atomic_file.h"
#include "assets/sound.h"
#include "base/result.h"

namespace gob::report {

struct WavLoop {
    std::uint32_t start = 0;  // first frame
    std::uint32_t end = 0;    // the frame after the last
    std::uint32_t plays = 0;  // 0: endless
};

// The sampler chunk holds at most this many loops.
inline constexpr std::size_t MaxWavLoops = 16;

struct WavSound {
    std::uint32_t rate = 11025;
    std::uint16_t channels = 1;
    bool eightBit = true;                   // 8-bit unsigned samples, else 16-bit signed
    std::span<const std::int16_t> samples;  // frames one after the other, channels interleaved
    std::vector<WavLoop> loops;             // at most MaxWavLoops
};

// A decoded sound as it is written: the rate snapped to 11025 Hz where within 2 %, 8-bit
// when stored so, its first MaxWavLoops loops. The samples stay the sound's own.
WavSound wavOf(const assets::Sound& sound);

Result<std::vector<std::uint8_t>> wavBytes(const WavSound& sound);

// Writes the file at `path` (shown in messages as `shownName`); an existing file is replaced
// only with Placement::Replaces.
Status writeWavFile(const std::string& path, std::string_view shownName, const WavSound& sound,
                    Placement placement);

}  // namespace gob::report
