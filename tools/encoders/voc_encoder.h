// Writes VOC sounds block by block: the tests' round trips and the demo's sounds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gob::encoders {

// The repeat count that never ends.
inline constexpr std::uint16_t EndlessRepeatCount = 0xFFFF;

class VocWriter {
  public:
    // The 26-byte header: signature, first block at 26, version and its check word.
    explicit VocWriter(std::uint16_t version = 0x010A);

    // 8-bit unsigned samples at 1 000 000 / (256 - divisor) Hz (type 1).
    VocWriter& sound(std::uint8_t divisor, std::span<const std::uint8_t> samples,
                     std::uint8_t codec = 0);
    // More samples with the previous block's parameters (type 2).
    VocWriter& more(std::span<const std::uint8_t> samples);
    // `frames` frames of silence (type 3; 1 to 65536).
    VocWriter& silence(std::uint32_t frames, std::uint8_t divisor);
    VocWriter& marker(std::uint16_t id);
    VocWriter& text(std::string_view text);
    // A repeat of `count` (0xFFFF endless) up to the next repeatEnd (types 6 and 7).
    VocWriter& repeat(std::uint16_t count);
    VocWriter& repeatEnd();
    // Parameters for the next type 1 block (type 8): stereo when `stereo`.
    VocWriter& extended(std::uint16_t timeConstant, bool stereo, std::uint8_t codec = 0);
    // Samples of the newer kind (type 9): the rate in Hz, bits, channels and codec as stored.
    VocWriter& soundNew(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels,
                        std::uint16_t codec, std::span<const std::uint8_t> data);
    // Any block, as given.
    VocWriter& block(std::uint8_t type, std::span<const std::uint8_t> body);

    // The file, with a terminator when `terminate`.
    std::vector<std::uint8_t> finish(bool terminate = true) const;

  private:
    std::vector<std::uint8_t> bytes_;
};

// 16-bit samples as the little-endian bytes of a type 9 block.
std::vector<std::uint8_t> littleEndian16(std::span<const std::int16_t> samples);

}  // namespace gob::encoders
