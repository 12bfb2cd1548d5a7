#include "archive/text_search.h"

#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace gob {
namespace {

constexpr std::string_view EndLine{"\xFF\0", 2};

// Or-ing this bit into a byte makes both cases of a letter equal ("Z" | 0x20 == "z"); other
// bytes must match exactly, so they get no bit.
unsigned char foldBit(char upper) {
    return (upper >= 'A' && upper <= 'Z') ? 0x20 : 0x00;
}

bool holdsZero(const unsigned char* bytes, std::size_t count) {
    return count != 0 && std::memchr(bytes, 0, count) != nullptr;
}

// Sixteen bytes compared at once (the compiler's generic vectors: plain compares on any target).
using Bytes16 = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t VectorWidth = sizeof(Bytes16);

Bytes16 load16(const unsigned char* bytes) {
    Bytes16 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

}  // namespace

std::string upperAscii(std::string_view text) {
    return toUpper(text);
}

TextSearch::TextSearch(std::string_view typedText, bool asTyped)
    : typedText_(asTyped ? std::string(typedText) : std::string()),
      searchText_(upperAscii(typedText)) {
    // The first two bytes of the search text, compared without regard to case, pick the
    // places worth a full comparison. A one-byte text gets a second test that always holds.
    if (searchText_.empty()) return;
    fold0_ = foldBit(searchText_[0]);
    key0_ = static_cast<unsigned char>(searchText_[0]) | fold0_;
    if (searchText_.size() == 1) {
        fold1_ = key1_ = 0xFF;
    } else {
        fold1_ = foldBit(searchText_[1]);
        key1_ = static_cast<unsigned char>(searchText_[1]) | fold1_;
    }
}

bool TextSearch::matchesAt(const unsigned char* bytes) const {
    for (std::size_t k = 0; k < searchText_.size(); ++k) {
        if (asciiUpper(static_cast<char>(bytes[k])) != searchText_[k]) return false;
    }
    return true;
}

// True when the line holds a zero byte or a possible start of the search text: its first two
// bytes without regard to case (a one-byte text may also start at the line's last byte). Only such
// a line is looked at byte by byte. Whole lines are passed over sixteen bytes at a time, the last
// group overlapping the one before it.
bool TextSearch::mayDecide(const unsigned char* bytes, std::size_t size) const {
    auto flags = [&](std::size_t at) {
        const Bytes16 b = load16(bytes + at);
        const Bytes16 next = load16(bytes + at + 1);
        return (b == 0) | (((b | fold0_) == key0_) & ((next | fold1_) == key1_));
    };
    const unsigned char last = bytes[size - 1];
    if (last == 0 || (searchText_.size() == 1 && (last | fold0_) == key0_)) return true;
    if (size <= VectorWidth) {
        for (std::size_t at = 0; at + 1 < size; ++at) {
            const unsigned char b = bytes[at];
            if (b == 0 || ((b | fold0_) == key0_ && (bytes[at + 1] | fold1_) == key1_)) return true;
        }
        return false;
    }
    auto flagged = flags(size - 1 - VectorWidth);
    for (std::size_t at = 0; at + VectorWidth < size; at += VectorWidth) flagged |= flags(at);
    std::uint64_t halves[2];
    std::memcpy(halves, &flagged, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// A zero byte anywhere decides before a match, so the bytes after a match are still checked.
LineVerdict TextSearch::scan(std::string_view line) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    const std::size_t width = searchText_.size();
    if (width == 0 || width > size) {
        if (holdsZero(bytes, size)) return LineVerdict::Binary;
        return width == 0 ? LineVerdict::Match : LineVerdict::NoMatch;
    }
    if (!mayDecide(bytes, size)) return LineVerdict::NoMatch;
    const std::size_t lastStart = size - width;
    for (std::size_t at = 0; at < size; ++at) {
        if (bytes[at] == 0) return LineVerdict::Binary;
        if (at <= lastStart && matchesAt(bytes + at)) {
            return holdsZero(bytes + at, size - at) ? LineVerdict::Binary : LineVerdict::Match;
        }
    }
    return LineVerdict::NoMatch;
}

LineVerdict TextSearch::examine(std::string_view line) {
    line = trimLeadingBlanks(line);
    // Upper-casing leaves the bytes 255 and 0 alone, so every test can look at the raw line.
    if (line == EndLine) return LineVerdict::End;
    if (line.empty()) return LineVerdict::NoMatch;
    LineVerdict verdict = scan(line);
    // A match as typed is also a case-blind match, so the case-blind verdict comes first.
    if (verdict == LineVerdict::Match && !holdsAsTyped(line)) verdict = LineVerdict::NoMatch;
    if (verdict == LineVerdict::Match) {
        upper_.resize(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) upper_[i] = asciiUpper(line[i]);
    }
    return verdict;
}

bool TextSearch::holdsAsTyped(std::string_view line) const {
    return typedText_.empty() || line.find(typedText_) != std::string_view::npos;
}

void TextSearch::beginLine() {
    std::string tail = std::move(piece_.tail);
    tail.clear();
    piece_ = PieceState{};
    piece_.tail = std::move(tail);
}

void TextSearch::feed(std::string_view piece) {
    if (!piece_.inText) {
        const std::size_t first = piece.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            piece_.lead += piece.size();
            return;
        }
        piece_.inText = true;
        piece_.lead += first;
        piece.remove_prefix(first);
    }
    for (std::size_t i = 0; i < piece.size() && piece_.size + i < piece_.head.size(); ++i)
        piece_.head[piece_.size + i] = piece[i];
    piece_.size += piece.size();
    if (piece_.holdsZero) return;  // the verdict is known
    if (holdsZero(reinterpret_cast<const unsigned char*>(piece.data()), piece.size())) {
        piece_.holdsZero = true;
        return;
    }
    feedText(piece);
}

// Looks for the search text in a piece free of zero bytes, and where it may cross from the
// pieces before: in the kept tail followed by the piece's first bytes.
void TextSearch::feedText(std::string_view text) {
    const std::size_t keep = searchText_.empty() ? 0 : searchText_.size() - 1;
    if (keep != 0 && !piece_.tail.empty() && !(piece_.found && piece_.foundAsTyped)) {
        const std::string across = piece_.tail + std::string(text.substr(0, keep));
        piece_.found = piece_.found || scan(across) == LineVerdict::Match;
        piece_.foundAsTyped = piece_.foundAsTyped || holdsAsTyped(across);
    }
    if (!piece_.found) piece_.found = scan(text) == LineVerdict::Match;
    if (!piece_.foundAsTyped) piece_.foundAsTyped = holdsAsTyped(text);
    if (text.size() >= keep) {
        piece_.tail.assign(text.substr(text.size() - keep));
    } else {
        piece_.tail += text;
        piece_.tail.erase(0, piece_.tail.size() - std::min(piece_.tail.size(), keep));
    }
}

LineVerdict TextSearch::endLine() const {
    if (!piece_.inText) return LineVerdict::NoMatch;
    if (piece_.size == EndLine.size() && std::string_view(piece_.head.data(), 2) == EndLine)
        return LineVerdict::End;
    if (piece_.holdsZero) return LineVerdict::Binary;
    if (searchText_.empty()) return LineVerdict::Match;
    return piece_.found && piece_.foundAsTyped ? LineVerdict::Match : LineVerdict::NoMatch;
}

}  // namespace gob
