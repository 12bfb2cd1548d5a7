// Writes GMD music: MIDI tracks event by event, and the chunked wrapper around them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace gob::encoders {

// One track's events, each after a delta time in ticks; end() closes it.
class MidiTrackWriter {
  public:
    MidiTrackWriter& tempo(std::uint32_t microsecondsPerQuarter);
    MidiTrackWriter& program(std::uint8_t channel, std::uint8_t instrument);
    // A note of `length` ticks, `delta` ticks after the previous event.
    MidiTrackWriter& note(std::uint32_t delta, std::uint8_t channel, std::uint8_t key,
                          std::uint8_t velocity, std::uint32_t length);
    // The engine's command: system exclusive 7D 03 TEXT 00.
    MidiTrackWriter& engineCommand(std::uint32_t delta, std::string_view text);
    // Any event, as given, after `delta` ticks.
    MidiTrackWriter& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
    MidiTrackWriter& end(std::uint32_t delta = 0);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    void time(std::uint32_t delta);
    std::vector<std::uint8_t> bytes_;
};

struct GmdOptions {
    std::uint16_t format = 2;
    std::uint16_t division = 480;
    bool privateChunk = true;  // the engine's MDpg chunk before the MIDI file
};

// MIDI (size) · MDpg · MThd · one MTrk per track.
std::vector<std::uint8_t> encodeGmd(const std::vector<std::vector<std::uint8_t>>& tracks,
                                    const GmdOptions& options = {});

// A chunk: four-byte id, big-endian length, body.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view id,
                 const std::vector<std::uint8_t>& body);

}  // namespace gob::encoders
