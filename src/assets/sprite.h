// Sprites: FME, one frame seen from every side, and WAX, actions (behaviour states) of up to
// 32 views (angles) of up to 32 frames, whose views, frames and cells may be shared.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/cell.h"
#include "assets/picture.h"
#include "base/result.h"

namespace gob::assets {

inline constexpr std::size_t FrameHeaderBytes = 32;
inline constexpr std::size_t WaxHeaderBytes = 160;
inline constexpr std::size_t WaxActionBytes = 156;
inline constexpr std::size_t WaxSequenceBytes = 144;
inline constexpr std::uint32_t WaxSlots =
    32;  // actions of a WAX, views of an action, frames of a view
inline constexpr std::uint32_t WaxVersion = 0x00100100;

// A frame: where its cell goes from the object's anchor, and whether it is mirrored.
struct SpriteFrame {
    std::uint32_t offset = 0;  // of its 32-byte header
    std::int32_t insertX = 0;
    std::int32_t insertY = 0;
    bool flip = false;
    std::size_t cell = 0;  // into the cells of its FME or WAX
};

struct Fme {
    SpriteFrame frame;
    Cell cell;
    Notes notes;
};

Result<Fme> decodeFme(std::span<const std::uint8_t> bytes);

struct WaxView {
    std::uint32_t slot = 0;
    std::size_t sequence = 0;  // into Wax::sequences
};

struct WaxAction {
    std::uint32_t slot = 0;
    std::uint32_t offset = 0;
    std::int32_t worldWidth = 0;
    std::int32_t worldHeight = 0;
    std::int32_t frameRate = 0;
    std::vector<WaxView> views;  // the views whose slot is filled, in slot order
};

struct WaxSequence {
    std::uint32_t offset = 0;
    std::vector<std::size_t> frames;  // into Wax::frames, the leading filled slots
};

struct Wax {
    std::uint32_t version = 0;
    std::int32_t declaredSequences = 0, declaredFrames = 0, declaredCells = 0;
    std::vector<WaxAction> actions;      // the filled action slots, in slot order
    std::vector<WaxSequence> sequences;  // each distinct one once, by offset
    std::vector<SpriteFrame> frames;     // likewise
    std::vector<Cell> cells;             // likewise
    Notes notes;
};

Result<Wax> decodeWax(std::span<const std::uint8_t> bytes);

}  // namespace gob::assets
