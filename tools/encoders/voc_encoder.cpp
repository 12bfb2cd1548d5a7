/*
 * Builds a VOC file in memory, with `bytes_` as the only state. The constructor writes the header,
 * and each typed method shapes a body and hands it to block(), which adds the type and length.
 * Blocks land in the order of the calls, which can be chained. finish() returns a copy and leaves
 * the writer as it was, so more blocks may follow.
 */
#include "encoders/voc_encoder.h"

#include <array>

namespace gob::encoders {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first; put16 drops the bits above 16, so `v` needs no mask.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

}  // namespace

VocWriter::VocWriter(std::uint16_t version) {
    // The explicit length keeps the 0x1A byte and leaves out the literal's terminating null.
    constexpr std::string_view Signature{"Creative Voice File\x1A", 20};
    bytes_.assign(Signature.begin(), Signature.end());
    // The first block's offset: 20 signature bytes and three 16-bit words make 26.
    put16(bytes_, 26);
    put16(bytes_, version);
    // The sum is cut to 16 bits: version 0x010A gives 0xFEF5 + 0x1234 = 0x11129, stored as 0x1129.
    put16(bytes_, static_cast<std::uint16_t>(~version + 0x1234));
}

VocWriter& VocWriter::block(std::uint8_t type, std::span<const std::uint8_t> body) {
    bytes_.push_back(type);
    // The length takes three bytes, lowest first, so a body can be at most 0xFFFFFF bytes. 70000
    // is 0x011170 and is written 70 11 01.
    put16(bytes_, static_cast<std::uint32_t>(body.size()));
    bytes_.push_back(static_cast<std::uint8_t>(body.size() >> 16));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
}

VocWriter& VocWriter::sound(std::uint8_t divisor, std::span<const std::uint8_t> samples,
                            std::uint8_t codec) {
    // The two parameter bytes belong to the body, so the block length is the sample count plus 2.
    std::vector<std::uint8_t> body{divisor, codec};
    body.insert(body.end(), samples.begin(), samples.end());
    return block(1, body);
}

VocWriter& VocWriter::more(std::span<const std::uint8_t> samples) {
    return block(2, samples);
}

VocWriter& VocWriter::silence(std::uint32_t frames, std::uint8_t divisor) {
    // Stored as one less, which lets 65536 frames fit 16 bits as 0xFFFF.
    const std::uint32_t stored = frames - 1;
    const std::array<std::uint8_t, 3> body{static_cast<std::uint8_t>(stored),
                                           static_cast<std::uint8_t>(stored >> 8), divisor};
    return block(3, body);
}

VocWriter& VocWriter::marker(std::uint16_t id) {
    const std::array<std::uint8_t, 2> body{static_cast<std::uint8_t>(id),
                                           static_cast<std::uint8_t>(id >> 8)};
    return block(4, body);
}

VocWriter& VocWriter::text(std::string_view text) {
    std::vector<std::uint8_t> body(text.begin(), text.end());
    // The closing null counts towards the block length.
    body.push_back(0);
    return block(5, body);
}

VocWriter& VocWriter::repeat(std::uint16_t count) {
    const std::array<std::uint8_t, 2> body{static_cast<std::uint8_t>(count),
                                           static_cast<std::uint8_t>(count >> 8)};
    return block(6, body);
}

VocWriter& VocWriter::repeatEnd() {
    return block(7, {});
}

VocWriter& VocWriter::extended(std::uint16_t timeConstant, bool stereo, std::uint8_t codec) {
    const std::array<std::uint8_t, 4> body{static_cast<std::uint8_t>(timeConstant),
                                           static_cast<std::uint8_t>(timeConstant >> 8), codec,
                                           static_cast<std::uint8_t>(stereo ? 1 : 0)};
    return block(8, body);
}

VocWriter& VocWriter::soundNew(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels,
                               std::uint16_t codec, std::span<const std::uint8_t> data) {
    // Twelve bytes come before the samples: rate 4, bits 1, channels 1, codec 2 and four zeros.
    std::vector<std::uint8_t> body;
    put32(body, rate);
    body.push_back(bits);
    body.push_back(channels);
    put16(body, codec);
    put32(body, 0);
    body.insert(body.end(), data.begin(), data.end());
    return block(9, body);
}

std::vector<std::uint8_t> VocWriter::finish(bool terminate) const {
    std::vector<std::uint8_t> out = bytes_;
    // The terminator is a lone type byte of 0 with no length, so it does not go through block().
    if (terminate) out.push_back(0);
    return out;
}

std::vector<std::uint8_t> littleEndian16(std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * 2);
    // The cast keeps the two's-complement bits: -2 is written FE FF.
    for (const std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace gob::encoders
