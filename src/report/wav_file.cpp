/*
 * Encodes samples as a WAV file in memory and, when asked, stores it on disk. wavOf chooses the
 * settings from a decoded sound, wavBytes runs libsndfile over callbacks that treat a vector as a
 * file, and writeWavFile opens its target only once the encoding has succeeded. The samples are
 * borrowed throughout, so the decoded sound must outlive the WavSound made from it.
 */
#include "report/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "archive/atomic_file.h"

namespace gob::report {
namespace {

constexpr int MiddleC = 60;

// The file libsndfile writes, in memory.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

MemoryFile& fileOf(void* user) {
    return *static_cast<MemoryFile*>(user);
}

sf_count_t lengthOf(void* user) {
    return static_cast<sf_count_t>(fileOf(user).bytes.size());
}

// Positions before the start are refused; those past the end are accepted, and a later write fills
// the gap with zeros through resize.
sf_count_t seekTo(sf_count_t offset, int whence, void* user) {
    MemoryFile& f = fileOf(user);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? f.position
                                                 : static_cast<sf_count_t>(f.bytes.size());
    if (base + offset < 0) return -1;
    f.position = base + offset;
    return f.position;
}

sf_count_t readFrom(void* out, sf_count_t count, void* user) {
    MemoryFile& f = fileOf(user);
    const auto size = static_cast<sf_count_t>(f.bytes.size());
    // Limits the read to what is left: with 100 bytes, position 90 and a count of 32, it reads 10.
    // Past the end the difference is negative and clamps to 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - f.position, 0, count);
    if (n > 0) std::memcpy(out, f.bytes.data() + f.position, static_cast<std::size_t>(n));
    f.position += n;
    return n;
}

// Overwrites in place and grows the vector only past its end. libsndfile needs this when it goes
// back to rewrite the header with the final sizes.
sf_count_t writeTo(const void* in, sf_count_t count, void* user) {
    MemoryFile& f = fileOf(user);
    const auto end = static_cast<std::size_t>(f.position + count);
    if (end > f.bytes.size()) f.bytes.resize(end);
    std::memcpy(f.bytes.data() + f.position, in, static_cast<std::size_t>(count));
    f.position += count;
    return count;
}

sf_count_t positionOf(void* user) {
    return fileOf(user).position;
}

Error failure(const std::string& what) {
    return Error{"cannot make the WAV file: " + what};
}

}  // namespace

WavSound wavOf(const assets::Sound& sound) {
    WavSound wav;
    wav.rate = assets::snappedRate(sound.rate);
    wav.channels = sound.channels;
    wav.eightBit = sound.format == assets::SampleFormat::Unsigned8;
    wav.samples = sound.samples;
    for (const assets::SoundLoop& l : sound.loops) {
        // The limit counts the loops kept, so empty or reversed ones, dropped below, take up no
        // place.
        if (wav.loops.size() == MaxWavLoops) break;
        if (l.end > l.start) wav.loops.push_back({l.start, l.end, l.endless() ? 0u : l.plays()});
    }
    return wav;
}

Result<std::vector<std::uint8_t>> wavBytes(const WavSound& sound) {
    // Zero channels are tested first, or the remainder would divide by zero. Five samples in two
    // channels are refused, since libsndfile takes whole frames only.
    if (sound.channels == 0 || sound.samples.size() % sound.channels != 0)
        return failure("the samples are not whole frames");
    // SF_INSTRUMENT has a fixed array of 16 loops, so more would be written past its end.
    if (sound.loops.size() > MaxWavLoops)
        return failure("more than " + std::to_string(MaxWavLoops) + " loops");
    MemoryFile file;
    SF_VIRTUAL_IO io{lengthOf, seekTo, readFrom, writeTo, positionOf};
    SF_INFO info{};
    info.samplerate = static_cast<int>(sound.rate);
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | (sound.eightBit ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out) return failure(sf_strerror(nullptr));
    // The loops are set before any samples are written because they belong in the header.
    if (!sound.loops.empty()) {
        SF_INSTRUMENT instrument{};
        instrument.gain = 1;
        instrument.basenote = MiddleC;
        instrument.key_lo = instrument.velocity_lo = 0;
        instrument.key_hi = instrument.velocity_hi = 127;
        instrument.loop_count = static_cast<int>(sound.loops.size());
        for (std::size_t i = 0; i < sound.loops.size(); ++i) {
            instrument.loops[i].mode = SF_LOOP_FORWARD;
            instrument.loops[i].start = sound.loops[i].start;
            instrument.loops[i].end = sound.loops[i].end;
            instrument.loops[i].count = sound.loops[i].plays;
        }
        if (sf_command(out, SFC_SET_INSTRUMENT, &instrument, sizeof instrument) != SF_TRUE) {
            // The message is copied before the close, which frees the handle it is asked of.
            const std::string reason = sf_strerror(out);
            sf_close(out);
            return failure("the loops were refused: " + reason);
        }
    }
    const auto count = static_cast<sf_count_t>(sound.samples.size());
    // The count is in single samples, not frames. For 8-bit output libsndfile keeps the high byte
    // and adds 128, so 0 becomes 128 and 32512 becomes 255.
    const sf_count_t written = count == 0 ? 0 : sf_write_short(out, sound.samples.data(), count);
    const std::string reason = sf_strerror(out);
    // sf_close stands first so that it runs even after a short write. It also completes the
    // header, so the bytes are taken only afterwards.
    if (sf_close(out) != 0 || written != count) return failure(reason);
    return std::move(file.bytes);
}

Status writeWavFile(const std::string& path, std::string_view shownName, const WavSound& sound,
                    Placement placement) {
    Result<std::vector<std::uint8_t>> bytes = wavBytes(sound);
    if (!bytes) return bytes.error();
    AtomicFile file;
    if (Status opened = file.open(path, 0666, shownName); !opened) return opened.error();
    if (Status written = file.write(*bytes); !written) return written.error();
    // Committing comes last, reached only when all the bytes were written; `placement` decides
    // there whether an existing file may be replaced.
    return file.commit(placement);
}

}  // namespace gob::report
