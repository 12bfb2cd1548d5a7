// The line matching of the search command, kept free of screens and files so that it can be
// tested and measured on its own. Matching is case-blind by upper-casing both sides; only the
// ASCII letters a to z change, every other byte (accented letters of the code page included)
// is compared as it stands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gob {

// The text with the letters a to z made upper case.
std::string upperAscii(std::string_view text);

enum class LineVerdict {
    NoMatch,  // the search text does not occur in the line
    Match,    // it does: shown() holds the line as it is printed
    Binary,   // the line holds a zero byte: the search stops with "Binary File!"
    End,      // the line is the end-of-member line: the search stops quietly
};

// One search: the upper-cased search text and a line buffer reused for every line, so a
// member of any size is searched without an allocation per line.
class TextSearch {
  public:
    // With `asTyped`, a line must also hold the text exactly as typed to match.
    explicit TextSearch(std::string_view typedText, bool asTyped = false);

    // Classifies one member line. The line is compared upper-cased and without its leading
    // spaces; trailing spaces and a carriage return stay, so an empty search text matches
    // every line that is not empty once its leading spaces are gone (every line of a CR LF
    // member). A line counts once however often the text occurs in it.
    LineVerdict examine(std::string_view line);

    // After Match: the line upper-cased, leading spaces removed. Valid until the next examine.
    std::string_view shown() const { return upper_; }
    std::string_view searchText() const { return searchText_; }

    // The same verdict for a line handed over in pieces, so that no line is held whole:
    // beginLine, feed each piece in order, then endLine. Only the last bytes of the text's
    // length are kept from one piece to the next. After Match the caller shows the line
    // itself: leadingBlanks() bytes dropped, upper-cased by upperAscii.
    void beginLine();
    void feed(std::string_view piece);
    LineVerdict endLine() const;
    std::uint64_t leadingBlanks() const { return piece_.lead; }

  private:
    LineVerdict scan(std::string_view line) const;
    bool mayDecide(const unsigned char* bytes, std::size_t size) const;
    bool matchesAt(const unsigned char* bytes) const;

    bool holdsAsTyped(std::string_view line) const;
    void feedText(std::string_view text);

    std::string typedText_;  // set only when a match must also hold it as typed
    std::string searchText_;
    std::string upper_;
    // The line read in pieces so far.
    struct PieceState {
        bool inText = false;  // past the leading blanks
        std::uint64_t lead = 0;
        std::uint64_t size = 0;  // bytes after the leading blanks
        std::array<char, 2> head{};
        bool holdsZero = false;
        bool found = false;
        bool foundAsTyped = false;
        std::string tail;  // the last bytes of the text, one fewer than the search text
    } piece_;
    // The first two bytes of the search text as the fast pass compares them: a byte b is a
    // possible start when (b | fold0_) == key0_ and the next byte n has (n | fold1_) == key1_.
    unsigned char fold0_ = 0, key0_ = 0, fold1_ = 0xFF, key1_ = 0xFF;
};

}  // namespace gob
