/*
 * Decodes a VOC sound in one pass: the header is checked, then the blocks are taken in file order,
 * and their samples gathered as signed 16-bit values in one list. VocReader::read walks the block
 * chain and readBlock hands each body to its handler. Handlers pass state on through members: a
 * sound block's layout serves the continuation blocks after it, an extended block waits for the
 * next type 1 block, and a repeat stays open until its end. The first block with a rate fixes the
 * rate, and the first sound block the channels and format. Broken structure ends decoding with an
 * error, while mere disagreements become warnings.
 */
#include "assets/sound.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "assets/decode_limits.h"
#include "assets/warning_list.h"
#include "base/byte_cursor.h"

namespace gob::assets {
namespace {

constexpr std::string_view Magic{"Creative Voice File\x1A", 20};
constexpr std::size_t HeaderSize = 26;
// Where the header keeps the 16-bit offset of the first block, not where that block lies; read()
// follows the value stored here.
constexpr std::size_t FirstBlockAt = 20;
constexpr std::size_t VersionAt = 22;
constexpr std::size_t CheckAt = 24;
constexpr std::size_t BlockHeaderSize = 4;  // type and a 24-bit body size
// In Hz. Divisor bytes cannot go below 3906.25 Hz, nor a time constant below 1953.125 Hz in
// stereo, so this floor bites on type 9 blocks, whose 32-bit rate is stored outright and may even
// be 0.
constexpr double MinRate = 1000;

// Block 9's codec numbers.
constexpr std::uint16_t Codec9Unsigned8 = 0;
constexpr std::uint16_t Codec9Signed16 = 4;
constexpr std::uint16_t Codec9ALaw = 6;
constexpr std::uint16_t Codec9MuLaw = 7;
constexpr std::uint16_t Codec9Adpcm = 0x200;

Error failure(const std::string& what) {
    return Error{"VOC: " + what};
}

std::string at(std::size_t offset) {
    return "block at " + std::to_string(offset);
}

// Rounds to two decimals, then trims the zeros std::to_string pads with: 11111.1111 gives
// "11111.11 Hz". Trimming stops at the decimal point, so 1000 keeps its own zeros and loses just
// the point.
std::string hertz(double rate) {
    const double rounded = std::round(rate * 100) / 100;
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " Hz";
}

// Undoes the inversion of alternate bits, then rebuilds sign, 3-bit exponent and 4-bit mantissa.
// The added 8 puts the result in the middle of its step, so no code gives 0: 0xD5 becomes 8 and
// 0x55 becomes -8. The largest, 0xAA, turns into 0xFF and gives (0xF0 + 0x108) << 6 = 32256. Here
// a set top bit means positive, unlike mu-law.
std::int16_t fromALaw(std::uint8_t code) {
    code ^= 0x55;
    const int exponent = (code >> 4) & 7;
    int magnitude = (code & 0x0F) << 4;
    magnitude = exponent == 0 ? magnitude + 8 : (magnitude + 0x108) << (exponent - 1);
    return static_cast<std::int16_t>((code & 0x80) ? magnitude : -magnitude);
}

// Codes are stored inverted. The bias 0x84 is added before the shift and taken off after it, so
// 0xFF gives exactly 0. Code 0x00 inverts to 0xFF: (0x78 + 0x84) << 7 is 32256, less 132 is 32124,
// and the set sign bit makes it -32124.
std::int16_t fromMuLaw(std::uint8_t code) {
    code = static_cast<std::uint8_t>(~code);
    const int exponent = (code >> 4) & 7;
    const int magnitude = ((((code & 0x0F) << 3) + 0x84) << exponent) - 0x84;
    return static_cast<std::int16_t>((code & 0x80) ? -magnitude : magnitude);
}

// How the samples of a block are stored.
struct Layout {
    SampleFormat format = SampleFormat::Unsigned8;
    std::uint16_t channels = 1;
    std::size_t bytesPerSample() const { return format == SampleFormat::Signed16 ? 2 : 1; }
};

// Parameters of a type 8 block, kept until the next type 1 block, which uses them in place of its
// own two bytes and clears them. A second type 8 block before that replaces them; a type 9 block
// leaves them waiting.
struct PendingExtended {
    std::uint16_t timeConstant = 0;
    std::uint8_t codec = 0;
    std::uint16_t channels = 1;
};

// Good for one read(), which moves the finished sound out. It keeps a view of the input, so the
// bytes must outlive the reader, while the returned samples and texts are copies.
class VocReader {
  public:
    explicit VocReader(std::span<const std::uint8_t> bytes) : bytes_(bytes), cursor_(bytes) {}

    Result<Sound> read();

  private:
    std::optional<Error> readBlock(std::size_t offset, std::uint8_t type,
                                   std::span<const std::uint8_t> body);
    std::optional<Error> sound1(std::size_t offset, std::span<const std::uint8_t> body);
    std::optional<Error> sound9(std::size_t offset, std::span<const std::uint8_t> body);
    std::optional<Error> silence(std::size_t offset, std::span<const std::uint8_t> body);
    std::optional<Error> repeat(std::size_t offset, std::span<const std::uint8_t> body);
    void repeatEnd(std::size_t offset);
    std::optional<Error> setRate(std::size_t offset, double rate);
    std::optional<Error> setLayout(std::size_t offset, const Layout& layout);
    std::optional<Error> append(std::size_t offset, std::span<const std::uint8_t> data);

    std::span<const std::uint8_t> bytes_;
    ByteCursor cursor_;
    Sound sound_;
    // Initialised from sound_.warnings, so it must stay declared after sound_: members are built
    // in declaration order.
    WarningList warn_{sound_.warnings};
    bool haveRate_ = false;
    std::optional<Layout> layout_;  // of the last sound block, for type 2
    bool haveSamples_ = false;      // a sound block has fixed the channels and format
    std::optional<PendingExtended> extended_;
    // An index and not a pointer, because blocks grows while the repeat is open and may move its
    // elements.
    std::optional<std::size_t> openRepeat_;  // index into blocks_
    std::uint32_t openRepeatStart_ = 0;
};

Result<Sound> VocReader::read() {
    if (bytes_.size() < HeaderSize)
        return failure(std::to_string(bytes_.size()) + " bytes, shorter than the 26-byte header");
    // The size check above comes first: it covers these 20 bytes and the three header words read
    // below without a test.
    if (std::string_view(reinterpret_cast<const char*>(bytes_.data()), Magic.size()) != Magic)
        return failure("the first 20 bytes are not the signature of a sound file");
    cursor_.seek(FirstBlockAt);
    const std::uint16_t first = *cursor_.u16();
    cursor_.seek(VersionAt);
    sound_.version = *cursor_.u16();
    cursor_.seek(CheckAt);
    const std::uint16_t check = *cursor_.u16();
    if (first < HeaderSize)
        return failure("the first block is at " + std::to_string(first) +
                       ", inside the 26-byte header");
    if (first > bytes_.size())
        return failure("the first block is at " + std::to_string(first) + ", past the end of the " +
                       std::to_string(bytes_.size()) + " bytes");
    // The check word is the version's complement plus 0x1234, cut to 16 bits: version 0x010A asks
    // for 0xFEF5 + 0x1234 = 0x1129. A mismatch does no harm to the samples, so it is just a
    // warning.
    if (check != static_cast<std::uint16_t>(~sound_.version + 0x1234))
        warn_.add("the header's check word does not match its version");

    cursor_.seek(first);
    // A file may also end without a terminator: the loop then stops once the last block has used
    // up the bytes.
    while (cursor_.remaining() > 0) {
        const std::size_t offset = cursor_.position();
        const std::uint8_t type = *cursor_.u8();
        // Must be tested before the size is read, since a terminator is a lone type byte. Bytes
        // after it are not looked at.
        if (type == static_cast<std::uint8_t>(VocBlock::Terminator)) {
            sound_.blocks.push_back(
                {type, static_cast<std::uint32_t>(offset), 0, sound_.frames(), 0, 0, 0, {}});
            break;
        }
        const std::optional<std::span<const std::uint8_t>> sizeBytes = cursor_.bytes(3);
        if (!sizeBytes) return failure(at(offset) + ": its header runs past the end");
        // Little-endian in 24 bits: 02 01 00 is 258.
        const std::uint32_t size = (*sizeBytes)[0] | (*sizeBytes)[1] << 8 | (*sizeBytes)[2] << 16;
        const std::optional<std::span<const std::uint8_t>> body = cursor_.bytes(size);
        if (!body)
            return failure(at(offset) + " (" + vocBlockName(type) + ") claims " +
                           std::to_string(size) + " bytes, only " +
                           std::to_string(bytes_.size() - offset - BlockHeaderSize) + " follow");
        if (std::optional<Error> e = readBlock(offset, type, *body)) return *e;
    }
    // Has to run after the last block, when the frame count is final, as that count is the end of
    // the loop.
    if (openRepeat_) {
        warn_.add("the repeat at " + std::to_string(sound_.blocks[*openRepeat_].offset) +
                  " has no end: it runs to the end of the sound");
        sound_.loops.push_back(
            {openRepeatStart_, sound_.frames(), sound_.blocks[*openRepeat_].repeatCount});
    }
    // Silence blocks set the rate too, so a file of silence alone passes this test; one with just
    // markers or texts does not.
    if (!haveRate_) return failure("holds no sound block");
    // Comes before the move below, while sound_ still owns its warnings.
    warn_.finish();
    return std::move(sound_);
}

// Records the block first and decodes it second: the marker, text and repeat cases write into
// blocks.back(), and repeat() keeps that entry's index. On an error the whole decode is dropped,
// so a half-filled entry is never returned.
std::optional<Error> VocReader::readBlock(std::size_t offset, std::uint8_t type,
                                          std::span<const std::uint8_t> body) {
    const std::uint32_t framesBefore = sound_.frames();
    sound_.blocks.push_back({type,
                             static_cast<std::uint32_t>(offset),
                             static_cast<std::uint32_t>(body.size()),
                             framesBefore,
                             0,
                             0,
                             0,
                             {}});
    std::optional<Error> error;
    switch (static_cast<VocBlock>(type)) {
        case VocBlock::Sound:
            error = sound1(offset, body);
            break;
        case VocBlock::SoundContinued:
            // append() reads layout_ unchecked, so a continuation must be refused until a sound
            // block has set it. Silence does not set it.
            if (!layout_) return failure(at(offset) + " continues a sound that has not started");
            error = append(offset, body);
            break;
        case VocBlock::Silence:
            error = silence(offset, body);
            break;
        case VocBlock::Marker:
            if (body.size() < 2)
                return failure(at(offset) + " (marker) holds " + std::to_string(body.size()) +
                               " bytes, a marker needs 2");
            sound_.blocks.back().marker = body[0] | body[1] << 8;
            break;
        case VocBlock::Text: {
            std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
            // The text ends at the first NUL; without one, find gives npos and substr takes the
            // whole body.
            sound_.blocks.back().text = std::string(text.substr(0, text.find('\0')));
            break;
        }
        case VocBlock::Repeat:
            error = repeat(offset, body);
            break;
        case VocBlock::RepeatEnd:
            repeatEnd(offset);
            break;
        case VocBlock::Extended: {
            if (body.size() != 4)
                return failure(at(offset) + " (extended) holds " + std::to_string(body.size()) +
                               " bytes, not 4");
            if (body[3] > 1)
                return failure(at(offset) + " (extended): mode " + std::to_string(body[3]) +
                               " is neither mono (0) nor stereo (1)");
            // The mode byte is one less than the channel count: 0 is one channel, 1 is two.
            extended_ = PendingExtended{static_cast<std::uint16_t>(body[0] | body[1] << 8), body[2],
                                        static_cast<std::uint16_t>(body[3] + 1)};
            break;
        }
        case VocBlock::SoundNew:
            error = sound9(offset, body);
            break;
        default:
            // The declared size has already carried the cursor past the body, so the walk goes on
            // at the next block, and the unknown one stays listed with 0 frames.
            warn_.add(at(offset) + " is of unknown type " + std::to_string(type) + ": skipped");
    }
    if (error) return error;
    // Taken as a difference, so handlers need not report what they added; blocks that add no
    // samples get 0.
    sound_.blocks.back().frames = sound_.frames() - framesBefore;
    return std::nullopt;
}

std::optional<Error> VocReader::sound1(std::size_t offset, std::span<const std::uint8_t> body) {
    if (body.size() < 2)
        return failure(at(offset) + " (sound) holds " + std::to_string(body.size()) +
                       " bytes, fewer than its 2 parameters");
    std::uint8_t codec = body[1];
    std::uint16_t channels = 1;
    // The divisor byte is at most 255, so the division is by 1 to 256. A byte of 165 gives 1000000
    // / 91, about 10989.01 Hz.
    double rate = 1'000'000.0 / (256 - body[0]);
    if (extended_) {
        codec = extended_->codec;
        channels = extended_->channels;
        // The time constant covers all channels together, hence the division by their number:
        // 53926 in stereo gives 256000000 / (11610 * 2), about 11024.98 Hz a channel.
        rate = 256'000'000.0 / ((65536.0 - extended_->timeConstant) * channels);
        // The raw value is kept just when this block will set the sound's rate, so the test must
        // come before setRate() turns haveRate_ on. The same holds for the divisor below.
        if (!haveRate_) sound_.timeConstant = extended_->timeConstant;
        extended_.reset();
    } else if (!haveRate_) {
        sound_.rateDivisor = body[0];
    }
    if (codec >= 1 && codec <= 3) {
        constexpr const char* Names[] = {"", "4-bit", "2.6-bit", "2-bit"};
        return failure(at(offset) + " holds " + Names[codec] + " ADPCM, which is not decoded");
    }
    if (codec != 0)
        return failure(at(offset) + ": codec " + std::to_string(codec) + " is not a sound codec");
    // The order matters: append() decodes by the layout that setLayout() stores, and neither may
    // run for a block whose rate is refused.
    if (std::optional<Error> e = setRate(offset, rate)) return e;
    if (std::optional<Error> e = setLayout(offset, Layout{SampleFormat::Unsigned8, channels}))
        return e;
    return append(offset, body.subspan(2));
}

// Unlike type 1, this block states its rate in Hz and its sample width outright, so neither
// rateDivisor nor timeConstant is filled. Eight of the 12 parameter bytes are read; the last four
// are skipped and the samples start at byte 12.
std::optional<Error> VocReader::sound9(std::size_t offset, std::span<const std::uint8_t> body) {
    if (body.size() < 12)
        return failure(at(offset) + " (sound) holds " + std::to_string(body.size()) +
                       " bytes, fewer than its 12 bytes of parameters");
    ByteCursor c(body);
    const std::uint32_t rate = *c.u32();
    const std::uint8_t bits = *c.u8();
    const std::uint8_t channels = *c.u8();
    const std::uint16_t codec = *c.u16();
    Layout layout;
    // The width the codec implies; the block's own bits field must agree, or the samples would be
    // cut up wrongly.
    std::uint8_t wantBits = 8;
    switch (codec) {
        case Codec9Unsigned8:
            layout.format = SampleFormat::Unsigned8;
            break;
        case Codec9Signed16:
            layout.format = SampleFormat::Signed16;
            wantBits = 16;
            break;
        case Codec9ALaw:
            layout.format = SampleFormat::ALaw;
            break;
        case Codec9MuLaw:
            layout.format = SampleFormat::MuLaw;
            break;
        case Codec9Adpcm:
            return failure(at(offset) + " holds 4-bit ADPCM, which is not decoded");
        default:
            return failure(at(offset) + ": codec " + std::to_string(codec) +
                           " is not a sound codec");
    }
    if (bits != wantBits)
        return failure(at(offset) + ": " + sampleFormatName(layout.format) + " with " +
                       std::to_string(bits) + " bits a sample");
    if (channels < 1 || channels > 2)
        return failure(at(offset) + ": " + std::to_string(channels) + " channels");
    layout.channels = channels;
    if (std::optional<Error> e = setRate(offset, rate)) return e;
    if (std::optional<Error> e = setLayout(offset, layout)) return e;
    return append(offset, body.subspan(12));
}

std::optional<Error> VocReader::silence(std::size_t offset, std::span<const std::uint8_t> body) {
    if (body.size() != 3)
        return failure(at(offset) + " (silence) holds " + std::to_string(body.size()) +
                       " bytes, not 3");
    // The stored count is one less than the length: 0 is one frame, 0xFFFF is 65536. The sum is
    // unsigned and 32 bits wide, so it does not wrap.
    const std::uint32_t frames = (body[0] | body[1] << 8) + 1u;
    if (!haveRate_) sound_.rateDivisor = body[2];
    if (std::optional<Error> e = setRate(offset, 1'000'000.0 / (256 - body[2]))) return e;
    // Before the first sound block channels is still 1, so leading silence is laid out as mono;
    // setLayout() checks for that. The frame count is not rescaled when the silence states another
    // rate than the sound.
    const std::size_t samples = std::size_t{frames} * sound_.channels;
    // Written as a subtraction so that no sum can overflow. It cannot go below zero, because this
    // test and its twin in append() guard the two places where samples grow.
    if (samples > MaxSoundSamples - sound_.samples.size())
        return failure(at(offset) + " makes the sound longer than " +
                       std::to_string(MaxSoundSamples) + " samples");
    sound_.samples.resize(sound_.samples.size() + samples, 0);
    return std::nullopt;
}

std::optional<Error> VocReader::repeat(std::size_t offset, std::span<const std::uint8_t> body) {
    if (body.size() < 2)
        return failure(at(offset) + " (repeat) holds " + std::to_string(body.size()) +
                       " bytes, a count needs 2");
    // There is room for one open repeat, so nesting is an error rather than a silent loss of the
    // outer start.
    if (openRepeat_)
        return failure("the repeat " + at(offset) + " lies inside the repeat at " +
                       std::to_string(sound_.blocks[*openRepeat_].offset));
    sound_.blocks.back().repeatCount = static_cast<std::uint16_t>(body[0] | body[1] << 8);
    openRepeat_ = sound_.blocks.size() - 1;
    openRepeatStart_ = sound_.frames();
    return std::nullopt;
}

// Closes the open repeat as a loop over [start, end) in frames, with the raw count taken from the
// block that opened it. The samples are not copied again. A stray end changes nothing but the
// warnings.
void VocReader::repeatEnd(std::size_t offset) {
    if (!openRepeat_) {
        warn_.add("the repeat end " + at(offset) + " ends no repeat: ignored");
        return;
    }
    sound_.loops.push_back(
        {openRepeatStart_, sound_.frames(), sound_.blocks[*openRepeat_].repeatCount});
    openRepeat_.reset();
}

// The first accepted rate becomes the rate of the whole sound. Later blocks are not resampled; a
// different rate is just warned about.
std::optional<Error> VocReader::setRate(std::size_t offset, double rate) {
    if (rate < MinRate)
        return failure(at(offset) + ": a rate of " + hertz(rate) + " is below " + hertz(MinRate));
    if (!haveRate_) {
        sound_.rate = rate;
        // The relative tolerance absorbs rounding between the two formulas: divisor byte 165 and
        // mono time constant 42240 mean the same rate, 1000000 / 91 and 256000000 / 23296.
        haveRate_ = true;
    } else if (std::abs(rate - sound_.rate) > 1e-9 * rate) {
        warn_.add(at(offset) + " is at " + hertz(rate) + ", the sound at " + hertz(sound_.rate) +
                  ": played at " + hertz(sound_.rate));
    }
    return std::nullopt;
}

// Channels must stay the same, because all samples share one interleaved list. The storage format
// may change from block to block, since every format decodes to the same 16-bit values, so that is
// a warning.
std::optional<Error> VocReader::setLayout(std::size_t offset, const Layout& layout) {
    if (haveSamples_ && layout.channels != sound_.channels)
        return failure(at(offset) + " has " + std::to_string(layout.channels) +
                       " channels, the sound before it " + std::to_string(sound_.channels));
    if (haveSamples_ && layout.format != sound_.format)
        warn_.add(at(offset) + " stores " + sampleFormatName(layout.format) +
                  ", the sound before it " + sampleFormatName(sound_.format));
    if (!haveSamples_) {
        // Silence before the first sound block was laid out as mono.
        if (layout.channels != sound_.channels && !sound_.samples.empty())
            return failure(at(offset) + " has " + std::to_string(layout.channels) +
                           " channels, the silence before it 1");
        sound_.channels = layout.channels;
        sound_.format = layout.format;
        haveSamples_ = true;
    }
    // Updated for each accepted sound block, while sound_.format keeps the first one's, so a
    // continuation is decoded like the block just before it and not like the start of the sound.
    layout_ = layout;
    return std::nullopt;
}

// Needs layout_ to be set. Both size tests run before the first sample is added.
std::optional<Error> VocReader::append(std::size_t offset, std::span<const std::uint8_t> data) {
    // 16-bit stereo makes 4 bytes a frame. Refusing a partial frame keeps the channels of later
    // blocks from changing places.
    const std::size_t frameBytes = layout_->bytesPerSample() * layout_->channels;
    if (data.size() % frameBytes != 0)
        return failure(at(offset) + " holds " + std::to_string(data.size()) +
                       " bytes of samples, not whole frames of " + std::to_string(frameBytes) +
                       " bytes");
    const std::size_t count = data.size() / layout_->bytesPerSample();
    if (count > MaxSoundSamples - sound_.samples.size())
        return failure(at(offset) + " makes the sound longer than " +
                       std::to_string(MaxSoundSamples) + " samples");
    std::vector<std::int16_t>& out = sound_.samples;
    switch (layout_->format) {
        case SampleFormat::Unsigned8:
            // Moves the midpoint 128 to 0 and fills the 16-bit range: 0 becomes -32768 and 255
            // becomes 32512.
            for (const std::uint8_t v : data)
                out.push_back(static_cast<std::int16_t>((v - 128) * 256));
            break;
        case SampleFormat::Signed16:
            // Reading data[i + 1] stays in range because whole frames of 16-bit samples have an
            // even size. The cast folds the sign in: bytes 00 80 make 32768, which becomes -32768.
            for (std::size_t i = 0; i < data.size(); i += 2)
                out.push_back(static_cast<std::int16_t>(data[i] | data[i + 1] << 8));
            break;
        case SampleFormat::ALaw:
            for (const std::uint8_t v : data) out.push_back(fromALaw(v));
            break;
        case SampleFormat::MuLaw:
            for (const std::uint8_t v : data) out.push_back(fromMuLaw(v));
            break;
    }
    return std::nullopt;
}

}  // namespace

const char* sampleFormatName(SampleFormat format) {
    switch (format) {
        case SampleFormat::Unsigned8:
            return "8-bit unsigned PCM";
        case SampleFormat::Signed16:
            return "16-bit signed PCM";
        case SampleFormat::ALaw:
            return "8-bit A-law";
        case SampleFormat::MuLaw:
            return "8-bit mu-law";
    }
    return "unknown";
}

const char* vocBlockName(std::uint8_t type) {
    // Indexed by block type, so the order must follow the values of VocBlock, 0 to 9.
    constexpr const char* Names[] = {"end",      "sound",      "sound continued", "silence",
                                     "marker",   "text",       "repeat",          "repeat end",
                                     "extended", "sound (new)"};
    return type < std::size(Names) ? Names[type] : "unknown";
}

// The window is 220.5 Hz to either side, 10804.5 to 11245.5. Divisor bytes cannot hit 11025
// exactly: 165 gives 10989.01 and 166 gives 11111.11, and both snap to it.
std::uint32_t snappedRate(double rate) {
    constexpr double Nominal = 11025;
    if (std::abs(rate - Nominal) <= 0.02 * Nominal) return 11025;
    return static_cast<std::uint32_t>(std::lround(rate));
}

Result<Sound> decodeVoc(std::span<const std::uint8_t> bytes) {
    return VocReader(bytes).read();
}

}  // namespace gob::assets
