/*
 * Decodes a wrapped MIDI sequence in two layers. GmdReader walks the chunks inside the wrapper and
 * collects the results in one Music, and for each MTrk chunk it starts a fresh TrackReader, which
 * steps through the events and fills in a MusicTrack. The header chunk supplies the division that
 * turns ticks into seconds, so it has to be read before the tracks it times. Lengths that overrun
 * their container stop the decoding with an Error, while milder oddities, such as trailing bytes
 * or a wrong track count, become warnings in the result.
 */
#include "assets/music.h"

#include <optional>
#include <string_view>

#include "assets/warning_list.h"

namespace gob::assets {
namespace {

// A four-byte id, then a big-endian 32-bit length that does not count these eight bytes.
constexpr std::size_t ChunkHeaderSize = 8;
constexpr std::uint32_t HeaderChunkLength = 6;
constexpr std::uint32_t DefaultTempo = 500'000;  // microseconds a quarter note
// The limit holds for each track: later commands still count in sysex, but their text is dropped.
constexpr std::size_t CommandsKept = 64;
constexpr std::uint8_t EngineSysexId = 0x7D;
constexpr std::uint8_t EngineCommandText = 0x03;

Error failure(const std::string& what) {
    return Error{"GMD: " + what};
}

// Reads without a range check, so callers make sure four bytes are there. The top byte is widened
// before the shift because a value of 0x80 or more would not fit a signed int after moving up 24
// bits.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

std::string idAt(std::span<const std::uint8_t> b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

bool printable(std::uint8_t c) {
    return c >= 0x20 && c < 0x7F;
}

// The events of one track. `b` is the whole member; the events lie in [pos, end).
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> b, std::size_t pos, std::size_t end,
                std::size_t number, std::uint16_t division, WarningList& warn)
        : b_(b), pos_(pos), end_(end), number_(number), division_(division), warn_(warn) {}

    std::optional<Error> read(MusicTrack& track);

  private:
    std::optional<std::uint32_t> number();  // a variable-length quantity
    std::string where(std::size_t at) const {
        return "track " + std::to_string(number_) + ", event at " + std::to_string(at);
    }
    void advance(std::uint32_t delta, MusicTrack& track);

    // The whole member rather than a slice of the track, so that positions in messages are offsets
    // into the member.
    std::span<const std::uint8_t> b_;
    std::size_t pos_, end_, number_;
    std::uint16_t division_;
    WarningList& warn_;
    // Starts at the default for each track, since every track has its own reader: a tempo event in
    // one track does not change the seconds of another.
    std::uint32_t tempo_ = DefaultTempo;
    double micros_ = 0;
};

// Takes seven bits from each byte, high group first, until a byte has its top bit clear: 0x81 0x48
// gives 1 * 128 + 72 = 200. Returns nothing when the track ends midway or when the fourth byte
// still asks for another. It never moves pos_ beyond end_, which the subtractions in read() rely
// on.
std::optional<std::uint32_t> TrackReader::number() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= end_) return std::nullopt;
        const std::uint8_t c = b_[pos_++];
        value = value << 7 | (c & 0x7F);
        if ((c & 0x80) == 0) return value;
    }
    return std::nullopt;
}

// Adds up time piece by piece, because the tempo may change between events. With 480 ticks a
// quarter note and the default tempo, a delta of 480 adds 500,000 microseconds. A division of 0
// adds ticks but no time.
void TrackReader::advance(std::uint32_t delta, MusicTrack& track) {
    track.ticks += delta;
    if (division_ & 0x8000) {
        // In this form the high byte is the negated frame rate and the low byte the ticks in a
        // frame: 0xE728 means 25 frames of 40 ticks, so a tick lasts 1000 microseconds.
        const int framesPerSecond = -static_cast<std::int8_t>(division_ >> 8);
        const int ticksPerFrame = division_ & 0xFF;
        if (framesPerSecond > 0 && ticksPerFrame > 0)
            micros_ += delta * 1e6 / (framesPerSecond * ticksPerFrame);
    } else if (division_ > 0) {
        micros_ += static_cast<double>(delta) * tempo_ / division_;
    }
    track.seconds = micros_ / 1e6;
}

std::optional<Error> TrackReader::read(MusicTrack& track) {
    // The last channel status, which later events may leave out; 0 means there is none to reuse.
    std::uint8_t status = 0;
    while (pos_ < end_) {
        const std::size_t at = pos_;
        const std::optional<std::uint32_t> delta = number();
        if (!delta) return failure(where(at) + ": its time runs past the track's end");
        // Runs before the event is looked at, so a tempo event affects only the time after it.
        advance(*delta, track);
        if (pos_ >= end_) return failure(where(at) + ": no event after its time");
        std::uint8_t first = b_[pos_];
        if (first >= 0x80) {
            ++pos_;
        } else if (status == 0) {
            return failure(where(at) + ": data byte " + std::to_string(first) +
                           " without a status");
        } else {
            // Running status: pos_ stays where it is, because this byte is already the first data
            // byte of the event.
            first = status;
        }
        ++track.events;
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            // Meta and system exclusive events cancel running status, so the next event must bring
            // its own status byte.
            status = 0;
            std::uint8_t type = 0;
            if (first == 0xFF) {
                if (pos_ >= end_) return failure(where(at) + ": a meta event without its type");
                type = b_[pos_++];
            }
            const std::optional<std::uint32_t> length = number();
            // Compares with what is left rather than adding to pos_, so a huge length cannot wrap
            // round.
            if (!length || *length > end_ - pos_)
                return failure(where(at) + ": its data runs past the track's end");
            const std::span<const std::uint8_t> data = b_.subspan(pos_, *length);
            pos_ += *length;
            if (first != 0xFF) {
                ++track.sysex;
                if (data.size() >= 2 && data[0] == EngineSysexId && data[1] == EngineCommandText &&
                    track.commands.size() < CommandsKept) {
                    std::string_view text(reinterpret_cast<const char*>(data.data() + 2),
                                          data.size() - 2);
                    // Cuts the text at its first zero byte; without one, find returns npos and
                    // substr keeps it all.
                    track.commands.emplace_back(text.substr(0, text.find('\0')));
                }
            } else if (type == 0x51 && data.size() == 3) {
                tempo_ = std::uint32_t{data[0]} << 16 | std::uint32_t{data[1]} << 8 | data[2];
            } else if (type == 0x2F) {
                track.ended = true;
                // Events after the end marker are not read; their bytes only earn a warning.
                if (pos_ < end_)
                    warn_.add("track " + std::to_string(number_) + ": " +
                              std::to_string(end_ - pos_) + " bytes after its end");
                return std::nullopt;
            }
            continue;
        }
        if (first < 0xF0) {
            status = first;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            const std::size_t size = (first & 0xF0) == 0xC0 || (first & 0xF0) == 0xD0 ? 1 : 2;
            if (size > end_ - pos_)
                return failure(where(at) + ": its data runs past the track's end");
            // The size check above makes the velocity byte readable. A note-on with velocity 0
            // acts as a note-off, so it is not counted.
            if ((first & 0xF0) == 0x90 && b_[pos_ + 1] > 0) ++track.notes;
            pos_ += size;
            continue;
        }
        // System common and real-time messages have no place in a file.
        return failure(where(at) + ": status " + std::to_string(first) + " is no file event");
    }
    warn_.add("track " + std::to_string(number_) + " has no end-of-track event");
    return std::nullopt;
}

class GmdReader {
  public:
    explicit GmdReader(std::span<const std::uint8_t> bytes) : b_(bytes) {}
    Result<Music> read();

  private:
    std::optional<Error> chunk(const MusicChunk& c);

    std::span<const std::uint8_t> b_;
    Music music_;
    // Refers into music_, which is therefore declared first.
    WarningList warn_{music_.warnings};
    bool haveHeader_ = false;
};

// Expects read() to have checked that the whole chunk lies inside the wrapper. Ids other than MThd
// and MTrk are accepted without being looked into.
std::optional<Error> GmdReader::chunk(const MusicChunk& c) {
    const std::size_t body = c.offset + ChunkHeaderSize;
    if (c.id == "MThd") {
        if (haveHeader_) {
            warn_.add("a second MThd at " + std::to_string(c.offset) + ": ignored");
            return std::nullopt;
        }
        if (c.length != HeaderChunkLength)
            return failure("MThd at " + std::to_string(c.offset) + " is " +
                           std::to_string(c.length) + " bytes long, not 6");
        music_.format = be16(b_, body);
        music_.declaredTracks = be16(b_, body + 2);
        music_.division = be16(b_, body + 4);
        music_.midiOffset = c.offset;
        haveHeader_ = true;
        return std::nullopt;
    }
    if (c.id == "MTrk") {
        MusicTrack track;
        track.offset = c.offset;
        track.length = c.length;
        // The track number in messages counts from 1. Until an MThd has been read the division is
        // 0, and a track's seconds then stay at 0.
        TrackReader reader(b_, body, body + c.length, music_.tracks.size() + 1, music_.division,
                           warn_);
        if (std::optional<Error> e = reader.read(track)) return e;
        music_.tracks.push_back(std::move(track));
    }
    return std::nullopt;
}

Result<Music> GmdReader::read() {
    if (b_.size() < ChunkHeaderSize || idAt(b_, 0) != "MIDI")
        return failure("does not begin with the MIDI chunk");
    music_.declaredSize = be32(b_, 4);
    // The size test above keeps this subtraction from wrapping below zero.
    if (music_.declaredSize > b_.size() - ChunkHeaderSize)
        return failure("declares " + std::to_string(music_.declaredSize) +
                       " bytes after its header, " + std::to_string(b_.size() - ChunkHeaderSize) +
                       " follow");
    const std::size_t end = ChunkHeaderSize + music_.declaredSize;
    if (end < b_.size())
        warn_.add(std::to_string(b_.size() - end) + " bytes after the declared size");
    std::size_t pos = ChunkHeaderSize;
    std::size_t lastEnd = pos;
    // pos never exceeds end: the length check keeps each chunk inside, and the pad step moves only
    // when a byte is left.
    while (end - pos >= ChunkHeaderSize) {
        MusicChunk c{idAt(b_, pos), static_cast<std::uint32_t>(pos), be32(b_, pos + 4)};
        if (c.length > end - pos - ChunkHeaderSize)
            return failure("chunk " + c.id + " at " + std::to_string(pos) + " claims " +
                           std::to_string(c.length) + " bytes, past the end of the MIDI chunk at " +
                           std::to_string(end));
        if (std::optional<Error> e = chunk(c)) return *e;
        music_.chunks.push_back(c);
        pos += ChunkHeaderSize + c.length;
        // Taken before any pad byte is skipped, so midiLength stops at the last chunk's data. A
        // 5-byte chunk at 8 ends at 21, and a zero byte there moves pos to 22 but leaves lastEnd
        // at 21.
        lastEnd = pos;
        // A pad byte after an odd length, when what follows does not start an id.
        if (c.length % 2 == 1 && pos < end && !printable(b_[pos])) ++pos;
    }
    if (pos < end)
        warn_.add(std::to_string(end - pos) + " bytes at " + std::to_string(pos) +
                  " too few for a chunk");
    if (!haveHeader_) return failure("holds no MThd chunk");
    music_.midiLength = static_cast<std::uint32_t>(lastEnd - music_.midiOffset);
    if (music_.declaredTracks != music_.tracks.size())
        warn_.add("MThd declares " + std::to_string(music_.declaredTracks) + " tracks, " +
                  std::to_string(music_.tracks.size()) + " follow");
    // Comes before the move, while the warnings still belong to music_.
    warn_.finish();
    return std::move(music_);
}

}  // namespace

Result<Music> decodeGmd(std::span<const std::uint8_t> bytes) {
    return GmdReader(bytes).read();
}

}  // namespace gob::assets
