// Writes sprite cells, FME frames and WAX sprites.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/picture.h"

namespace gob::encoders {

struct CellSource {
    assets::Picture picture;  // index 0 is see-through
    bool compressed = true;   // RLE0 columns behind a column table
};

// A 24-byte cell header and its pixels, offsets counted from the cell's own start.
std::string encodeCell(const CellSource& cell);

struct FrameSource {
    std::int32_t insertX = 0;
    std::int32_t insertY = 0;
    bool flip = false;
    std::size_t cell = 0;  // into WaxSource::cells
};

// A lone frame: its 32-byte header, then its cell at 32.
std::string encodeFme(const FrameSource& frame, const CellSource& cell);

inline constexpr int NoSlot = -1;

constexpr std::array<int, 32> emptySlots() {
    std::array<int, 32> slots{};
    for (int& slot : slots) slot = NoSlot;
    return slots;
}

struct ActionSource {
    std::int32_t worldWidth = 65536;
    std::int32_t worldHeight = 65536;
    std::int32_t frameRate = 0;
    std::array<int, 32> views = emptySlots();  // index into WaxSource::sequences, or NoSlot
};

struct WaxSource {
    std::array<int, 32> actions = emptySlots();  // index into `actionList`, or NoSlot
    std::vector<ActionSource> actionList;
    std::vector<std::vector<std::size_t>> sequences;  // frame indices, up to 32 each
    std::vector<FrameSource> frames;
    std::vector<CellSource> cells;
};

// A WAX in which every action, sequence, frame and cell is written once and shared by
// offset wherever the source names it again. Header counts are the distinct structures.
std::string encodeWax(const WaxSource& wax);

}  // namespace gob::encoders
