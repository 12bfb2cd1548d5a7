/*
 * Works out the grid of a contact sheet from the number of pictures, and each page's height from
 * the pictures that fall on it.
 */
#include "report/sheet_layout.h"

#include <algorithm>

namespace gob::report {

SheetLayout sheetLayout(std::size_t pictures, int maxHeight) {
    SheetLayout l;
    l.pictures = pictures;
    l.columns = static_cast<int>(std::clamp<std::size_t>(pictures, 1, 8));
    // With the default limit this is (32766 - 40 - 12) / 160 = 204 rows; at least one is kept, so
    // perPage never divides by zero.
    l.rowsPerPage = std::max(1, (maxHeight - l.header - l.gap) / l.cellHeight());
    l.pages = pictures == 0 ? 1 : (pictures + l.perPage() - 1) / l.perPage();
    return l;
}

int SheetLayout::pageHeight(std::size_t page) const {
    const std::size_t first = page * perPage();
    const std::size_t here = pictures > first ? std::min(perPage(), pictures - first) : 0;
    const auto rows = static_cast<int>((here + static_cast<std::size_t>(columns) - 1) /
                                       static_cast<std::size_t>(columns));
    return header + std::max(1, rows) * cellHeight() + gap;
}

}  // namespace gob::report
