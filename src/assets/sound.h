// VOC: a digitised sound, read block by block. The samples are decoded once, as stored:
// repeats are not expanded but reported as loops over the samples they cover.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace gob::assets {

// How the samples are stored in the member. Every kind decodes to signed 16-bit values;
// 8-bit unsigned samples v become (v - 128) * 256, so they convert back without loss.
enum class SampleFormat { Unsigned8, Signed16, ALaw, MuLaw };

const char* sampleFormatName(SampleFormat format);  // "8-bit unsigned PCM", ...

// VOC block types.
enum class VocBlock : std::uint8_t {
    Terminator = 0,
    Sound = 1,
    SoundContinued = 2,
    Silence = 3,
    Marker = 4,
    Text = 5,
    Repeat = 6,
    RepeatEnd = 7,
    Extended = 8,
    SoundNew = 9,
};

const char* vocBlockName(std::uint8_t type);  // "sound", "silence", ...; "unknown"

struct SoundBlock {
    std::uint8_t type = 0;
    std::uint32_t offset = 0;       // of the block's type byte in the member
    std::uint32_t size = 0;         // of the body
    std::uint32_t firstFrame = 0;   // the sample frame the block starts at
    std::uint32_t frames = 0;       // sample frames it adds (sound and silence)
    std::uint32_t marker = 0;       // marker id (type 4)
    std::uint16_t repeatCount = 0;  // raw count (type 6)
    std::string text;               // the text of a type 5 block, its bytes as stored
};

// A stretch played more than once: frames [start, end).
struct SoundLoop {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint16_t count = 0;  // as stored; 0xFFFF is endless
    bool endless() const { return count == 0xFFFF; }
    // Read as the total number of plays (the other reading is count + 1).
    std::uint32_t plays() const { return count; }
};

inline constexpr std::uint16_t EndlessRepeat = 0xFFFF;

struct Sound {
    std::uint16_t version = 0;
    double rate = 0;                 // Hz, exactly as the first block that sets it says
    std::uint8_t rateDivisor = 0;    // of a type 1 or 3 block setting the rate, else 0
    std::uint16_t timeConstant = 0;  // of a type 8 block setting the rate, else 0
    std::uint16_t channels = 1;
    SampleFormat format = SampleFormat::Unsigned8;
    std::vector<std::int16_t> samples;  // frames one after the other, channels interleaved
    std::vector<SoundBlock> blocks;
    std::vector<SoundLoop> loops;
    std::vector<std::string> warnings;

    std::uint32_t frames() const {
        return static_cast<std::uint32_t>(samples.size() / (channels ? channels : 1));
    }
    double seconds() const { return rate > 0 ? frames() / rate : 0; }
};

// A rate within 2 % of 11025 Hz as 11025, any other rounded to the nearest whole Hz.
std::uint32_t snappedRate(double rate);

Result<Sound> decodeVoc(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
