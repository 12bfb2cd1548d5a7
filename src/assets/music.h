// GMD: music, a standard MIDI sequence inside a chunked wrapper. All its numbers are
// big-endian. The reader walks the chunks and every track's events, so that what it accepts
// plays as it stands once cut out as a MIDI file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace gob::assets {

struct MusicTrack {
    std::uint32_t offset = 0;  // of the track's chunk header in the member
    std::uint32_t length = 0;  // of its events
    std::uint32_t events = 0;
    std::uint32_t notes = 0;  // note-ons of a velocity above 0
    std::uint32_t sysex = 0;  // system exclusive messages, the engine's commands among them
    std::uint64_t ticks = 0;  // from the first event to the last
    double seconds = 0;       // the same at the track's own tempo
    std::vector<std::string> commands;  // the texts of the engine's commands, as stored
    bool ended = false;                 // ends with an end-of-track event
};

struct MusicChunk {
    std::string id;  // four bytes as stored
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct Music {
    std::uint32_t declaredSize = 0;  // of what follows the first chunk header
    std::uint16_t format = 0;
    std::uint16_t declaredTracks = 0;
    std::uint16_t division = 0;      // ticks a quarter note (or SMPTE when the top bit is set)
    std::uint32_t midiOffset = 0;    // where the standard MIDI file begins (its MThd)
    std::uint32_t midiLength = 0;    // from there to the end of its last chunk
    std::vector<MusicChunk> chunks;  // inside the wrapper, in order
    std::vector<MusicTrack> tracks;
    std::vector<std::string> warnings;
};

Result<Music> decodeGmd(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
