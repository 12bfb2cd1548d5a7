// Feeds arbitrary bytes to the GMD decoder: what it accepts has its MIDI file and every
// chunk and track inside the member.
#include <cstddef>
#include <cstdint>

#include "asset_facts.h"
#include "assets/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const gob::Result<gob::assets::Music> music = gob::assets::decodeGmd(bytes);
    if (music) {
        if (std::size_t{music->midiOffset} + music->midiLength > size) __builtin_trap();
        for (const gob::assets::MusicChunk& c : music->chunks)
            if (std::size_t{c.offset} + 8 + c.length > size) __builtin_trap();
        for (const gob::assets::MusicTrack& t : music->tracks)
            if (std::size_t{t.offset} + 8 + t.length > size || t.events > t.length)
                __builtin_trap();
    }
    checkFacts("FUZZ.GMD", bytes, music.ok());
    return 0;
}
