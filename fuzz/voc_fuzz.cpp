// Feeds arbitrary bytes to the VOC decoder: what it accepts stays within the sample cap,
// its blocks lie inside the member and its loops inside the sound.
#include <cstddef>
#include <cstdint>

#include "asset_facts.h"
#include "assets/decode_limits.h"
#include "assets/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gob::Result<gob::assets::Sound> sound = gob::assets::decodeVoc(bytes);
    if (sound) {
        if (sound->samples.size() > gob::assets::MaxSoundSamples) __builtin_trap();
        if (sound->rate < 1000 || sound->channels < 1) __builtin_trap();
        for (const gob::assets::SoundBlock& b : sound->blocks)
            if (b.offset >= size || b.firstFrame + b.frames > sound->frames()) __builtin_trap();
        for (const gob::assets::SoundLoop& l : sound->loops)
            if (l.start > l.end || l.end > sound->frames()) __builtin_trap();
    }
    checkFacts("FUZZ.VOC", bytes, sound.ok());
    return 0;
}
