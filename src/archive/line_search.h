// The search's verdict on a line read from a member in pieces.
#pragma once

#include <optional>

#include "archive/member_reader.h"
#include "archive/text_search.h"

namespace gob {

// The verdict on the line whose first piece is `piece`: at once when the piece is the whole
// line, otherwise fed piece by piece with the rest read from `reader`. Nothing when the
// reading failed inside the line.
inline std::optional<LineVerdict> examineLine(TextSearch& search, MemberReader& reader,
                                              const LinePiece& piece) {
    if (piece.endsLine) return search.examine(piece.bytes);
    search.beginLine();
    if (!takeLine(reader, piece, [&](std::string_view bytes) { search.feed(bytes); }))
        return std::nullopt;
    return search.endLine();
}

}  // namespace gob
