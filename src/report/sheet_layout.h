// The grid of a contact sheet: fixed tiles, a picture fitted into each with its name under
// it, and as many rows on a page as keep the page under cairo's 32,767 pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gob::report {

inline constexpr int CairoMaxSide = 32767;

struct SheetLayout {
    int columns = 8;
    int tile = 128;        // the square a picture is fitted into
    int labelHeight = 20;  // the name under it
    int gap = 12;
    int header = 40;
    int rowsPerPage = 0;
    std::size_t pictures = 0;
    std::size_t pages = 0;

    int cellWidth() const { return tile + gap; }
    int cellHeight() const { return tile + labelHeight + gap; }
    int pageWidth() const { return columns * cellWidth() + gap; }
    // The height of page `page` (0-based): its own rows only.
    int pageHeight(std::size_t page) const;
    std::size_t perPage() const { return static_cast<std::size_t>(rowsPerPage) * columns; }
};

// The layout of `pictures` tiles on pages at most `maxHeight` pixels high.
SheetLayout sheetLayout(std::size_t pictures, int maxHeight = CairoMaxSide - 1);

}  // namespace gob::report
