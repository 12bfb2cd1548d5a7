/*
 * Builds a MIDI song inside an outer chunk, as bytes. The track writer appends events in call
 * order, each led by its delta time, and returns itself so that calls chain. The finished track
 * bytes then go to encodeGmd, which copies them unchanged, so a track must already have its end
 * event. Each chunk is filled before it is appended, because its length comes before its body.
 */
#include "encoders/gmd_encoder.h"

namespace gob::encoders {
namespace {

void putBe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// MIDI variable-length number: seven bits a byte, highest group first, the top bit set on all but
// the last. 240 becomes 81 70 in hex. The groups are collected lowest first, hence the backward
// second loop; five hold any 32-bit value, and 0 still gives one byte.
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

}  // namespace

void MidiTrackWriter::time(std::uint32_t delta) {
    putNumber(bytes_, delta);
}

MidiTrackWriter& MidiTrackWriter::event(std::uint32_t delta,
                                        std::initializer_list<std::uint8_t> bytes) {
    time(delta);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Only the low 24 bits are stored, high byte first: 500000 becomes 07 A1 20.
MidiTrackWriter& MidiTrackWriter::tempo(std::uint32_t us) {
    return event(0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(us >> 16),
                     static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)});
}

MidiTrackWriter& MidiTrackWriter::program(std::uint8_t channel, std::uint8_t instrument) {
    return event(0, {static_cast<std::uint8_t>(0xC0 | channel), instrument});
}

// The release is timed from the note's start, so the delta of the next event counts from the
// release. The channel must be 0 to 15, or it would alter the event type in the upper four bits.
MidiTrackWriter& MidiTrackWriter::note(std::uint32_t delta, std::uint8_t channel, std::uint8_t key,
                                       std::uint8_t velocity, std::uint32_t length) {
    event(delta, {static_cast<std::uint8_t>(0x90 | channel), key, velocity});
    return event(length, {static_cast<std::uint8_t>(0x80 | channel), key, 0});
}

MidiTrackWriter& MidiTrackWriter::engineCommand(std::uint32_t delta, std::string_view text) {
    time(delta);
    bytes_.push_back(0xF0);
    // The 4 counts the two bytes before the text and the zero and F7 after it, so a two-letter
    // text gives 6.
    putNumber(bytes_, static_cast<std::uint32_t>(text.size() + 4));
    bytes_.push_back(0x7D);
    bytes_.push_back(0x03);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0x00);
    bytes_.push_back(0xF7);
    return *this;
}

MidiTrackWriter& MidiTrackWriter::end(std::uint32_t delta) {
    return event(delta, {0xFF, 0x2F, 0x00});
}

// The stored length covers the body alone, without the id and the length field.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view id,
                 const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), id.begin(), id.end());
    putBe(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> encodeGmd(const std::vector<std::vector<std::uint8_t>>& tracks,
                                    const GmdOptions& options) {
    std::vector<std::uint8_t> inner;
    if (options.privateChunk) {
        // Engine-private settings; their meaning is the engine's own.
        appendChunk(
            inner, "MDpg",
            {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    std::vector<std::uint8_t> header;
    putBe(header, options.format, 2);
    putBe(header, static_cast<std::uint32_t>(tracks.size()), 2);
    putBe(header, options.division, 2);
    appendChunk(inner, "MThd", header);
    for (const std::vector<std::uint8_t>& track : tracks) appendChunk(inner, "MTrk", track);
    std::vector<std::uint8_t> out;
    appendChunk(out, "MIDI", inner);
    return out;
}

}  // namespace gob::encoders
