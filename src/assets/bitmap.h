// BM pictures: textures, weapon and HUD art, and multiple BMs (animated walls and switches).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "base/result.h"

namespace gob::assets {

enum class BmCompression : std::uint16_t { None = 0, Rle = 1, Rle0 = 2 };

inline constexpr std::uint32_t BmMagic = 0x1E204D42;  // "BM", a blank, 0x1E
inline constexpr std::size_t BmHeaderBytes = 32;
inline constexpr std::size_t SubBmHeaderBytes = 28;
inline constexpr std::uint8_t BmSeeThroughBit = 0x08;  // of the Transparent byte
inline constexpr std::uint32_t MaxBmFrames = 256;

struct BmFrame {
    std::uint32_t offset = 0;  // of its 28-byte header, from the start of the member
    std::uint8_t transparentByte = 0;
    Picture picture;
};

struct Bitmap {
    // The 32-byte header as stored (of a multiple BM: width 1, height = length - 32).
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t transparentByte = 0;
    std::uint8_t logSizeY = 0;
    BmCompression compression = BmCompression::None;
    std::uint32_t dataSize = 0;

    bool multiple = false;
    std::uint8_t frameRate = 0;    // multiple: frames a second, 0 = a switch
    std::uint32_t offsetBase = 0;  // multiple: what the frame offsets count from (34 or 0)
    std::string baseReading;       // multiple: why that base was taken

    std::vector<BmFrame> frames;  // one for a single picture
    Notes notes;
};

// Decodes a BM of any kind. Refuses what does not hold together, and sizes past the caps
// before anything is allocated.
Result<Bitmap> decodeBitmap(std::span<const std::uint8_t> bytes);

const char* compressionName(BmCompression compression);

}  // namespace gob::assets
