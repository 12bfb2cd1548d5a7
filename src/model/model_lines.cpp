/*
 * Turns raw member lines into words and numbers, and builds the texts of findings about them.
 * LineFrame::next counts a line, cuts it to the length limit and applies the block-comment state;
 * Words then splits the returned text, by bytes or in SSE2 blocks with the same result. The number
 * readers try a short inline form first, then a general one, and report a finding when both refuse
 * the word. Words and the views it gives out point into the caller's line, so that text must
 * outlive them. A frame carries its comment state from line to line, so lines must be passed in
 * order and finish() called after the last.
 */
#include "model/model_lines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/simd.h"
#include "base/text.h"

namespace gob::model {
namespace {

// Blanks: the space and the bytes from tab to carriage return.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What a byte is to the word splitter.
enum ByteKind : std::uint8_t { WordByte = 0, SpaceByte, ColonByte, NoteByte };
// Must name the same blanks as isSpace, since firstWord uses that test and has to agree with
// Words.
constexpr std::array<std::uint8_t, 256> ByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) kinds[static_cast<unsigned char>(c)] = SpaceByte;
    kinds[':'] = ColonByte;
    kinds['#'] = NoteByte;
    return kinds;
}();

#if GOB_SSE2
// Bit i of each mask: byte base + i of the line is a blank, a colon, a "#". Bytes past the
// line's end count as blanks. The line is 16 bytes or longer, so every load stays inside it:
// a last part of fewer than 16 bytes is read as the 16 that end the line.
struct ByteMasks {
    std::uint64_t blank = 0;
    std::uint64_t colon = 0;
    std::uint64_t note = 0;
};

// Requires base < n and n >= 16. For n = 20 the second load has 4 bytes left, so it starts at byte
// 4 instead of 16; its low 12 bits are bytes already seen, and the shift by 12 drops them.
ByteMasks masksOf(const unsigned char* line, std::size_t n, std::size_t base) {
    ByteMasks m;
    for (unsigned c = 0; c < 4; ++c) {
        const std::size_t at = base + 16 * c;
        if (at >= n) break;
        const std::size_t left = n - at;
        const unsigned shift = left >= 16 ? 0 : static_cast<unsigned>(16 - left);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at - shift));
        // Bytes 9 to 13 (tab to carriage return) and the space.
        const __m128i fromTab = _mm_sub_epi8(x, _mm_set1_epi8(9));
        // An unsigned range test: bytes below 9 wrap to large values, so the minimum with 4 leaves
        // just 9 to 13 unchanged.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
        const __m128i blank = _mm_or_si128(control, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
        const auto bits = [c, shift](__m128i v) {
            const auto mask = static_cast<std::uint32_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(v)));
            return static_cast<std::uint64_t>(mask >> shift) << (16 * c);
        };
        m.blank |= bits(blank);
        m.colon |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(':')));
        m.note |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('#')));
    }
    // The test also keeps the shift below 64, where it would be undefined.
    if (n - base < 64) m.blank |= ~std::uint64_t{0} << (n - base);
    return m;
}
#endif

}  // namespace

// Both splitters store offsets from the start of the line, so cutting text_ at the note leaves the
// words in place.
Words::Words(std::string_view text) : line_(text.data()), text_(text) {
#if GOB_SSE2
    if (text.size() >= 16) {
        splitInBlocks();
    } else {
        splitByBytes();
    }
#else
    splitByBytes();
#endif
    // The text that rest() may hand out ends at a "#" note. The splitting saw where the
    // note stands unless it stopped at the last word first.
    if (note_ == std::string_view::npos && count_ == MaxWords) note_ = text.find('#');
    // Words past MaxWords have no span, but they stay in text_ and so in what rest() returns.
    if (note_ != std::string_view::npos) text_ = text.substr(0, note_);
}

// A colon standing alone is a word of its own: "A : 5" gives "A", ":" and "5".
void Words::splitByBytes() {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (count_ < MaxWords) {
        while (i < n && ByteKinds[p[i]] == SpaceByte) ++i;
        if (i >= n) break;
        if (ByteKinds[p[i]] == NoteByte) {
            // A "#" right after a word, as in "ab#c", ends that word first and is recorded here on
            // the next turn.
            note_ = i;
            break;
        }
        const std::size_t start = i;
        // A colon ends a word, so "LEFT:0" reads as "LEFT:" and "0"; a "#" ends the line.
        while (i < n) {
            const std::uint8_t kind = ByteKinds[p[i]];
            if (kind == WordByte) {
                ++i;
                continue;
            }
            if (kind == ColonByte) ++i;
            break;
        }
        words_[count_++] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start)};
    }
}

#if GOB_SSE2
// Sixty-four bytes at a time: the blanks, colons and "#" of a block as bit masks, and the
// words read off them.
void Words::splitInBlocks() {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t n = text_.size();
    // start and inWord outlive a block, so a word that crosses a 64-byte edge keeps its beginning.
    std::size_t start = 0;
    bool inWord = false;
    bool done = false;
    const auto add = [&](std::size_t end) {
        words_[count_++] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
        inWord = false;
        if (count_ == MaxWords) done = true;
    };
    for (std::size_t base = 0; base < n && !done; base += 64) {
        ByteMasks m = masksOf(p, n, base);
        if (m.note != 0) {
            // A "#" ends the line's text: it and what follows count as blanks.
            const auto at = static_cast<unsigned>(std::countr_zero(m.note));
            note_ = base + at;
            m.blank |= ~std::uint64_t{0} << at;
            // Colons inside the note must go too, or they would still count as stops.
            m.colon &= (std::uint64_t{1} << at) - 1;
            done = true;
        }
        const std::uint64_t word = ~m.blank;
        const std::uint64_t stop = m.blank | m.colon;  // a colon ends its word, itself included
        unsigned pos = 0;
        // In "WALL LEFT: 0 RIGHT: 1" the first stop is bit 4, giving the span 0 to 4. The next
        // word starts at 5 and stops at the colon in bit 9, which it includes, so pos becomes 10.
        // The loop bound keeps pos below 64 for the shifts.
        while (pos < 64 && count_ < MaxWords) {
            if (!inWord) {
                const std::uint64_t w = word & (~std::uint64_t{0} << pos);
                if (w == 0) break;
                pos = static_cast<unsigned>(std::countr_zero(w));
                start = base + pos;
                inWord = true;
            }
            const std::uint64_t s = stop & (~std::uint64_t{0} << pos);
            if (s == 0) break;  // the word goes on into the next block
            const auto q = static_cast<unsigned>(std::countr_zero(s));
            pos = ((m.colon >> q) & 1) != 0 ? q + 1 : q;
            add(base + pos);
        }
    }
    // Needed when the length is a multiple of 64. Otherwise the blank bits past the line's end
    // have already closed the word.
    if (inWord && count_ < MaxWords) add(n);  // a word that ends the line on a block's end
}
#endif

// Empty for a blank line and for one whose first non-blank byte is "#".
std::string_view firstWord(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '#') {
        if (text[i++] == ':') break;
    }
    return text.substr(start, i - start);
}

std::string_view restAfterFirstWord(std::string_view text) {
    const std::string_view first = firstWord(text);
    if (first.empty()) return {};
    text = text.substr(0, text.find('#'));
    // The pointer difference works because firstWord returns a view into the same text, and
    // cutting at the "#" keeps its start. For "  NAME: foo bar #x" the word is at 2 with 5 bytes,
    // so `at` is 7, then 8 after the blank, and the result is "foo bar".
    std::size_t at = static_cast<std::size_t>(first.data() - text.data()) + first.size();
    while (at < text.size() && isSpace(text[at])) ++at;
    std::string_view r = text.substr(std::min(at, text.size()));
    while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
    return r;
}

// Blanks between the words are kept as written, which joining the words again would lose.
std::string_view Words::rest(std::size_t i) const {
    if (i >= count_) return {};
    const std::size_t start = words_[i].at;
    std::string_view r = text_.substr(start);
    while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
    return r;
}

// from_chars accepts no leading plus, so it is removed first.
std::optional<std::int64_t> parseIntegerInFull(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc() && end == word.data() + word.size()) return value;
    // Too many digits for 64 bits saturate by sign instead of being refused, so the caller still
    // gets a number to judge.
    if (ec == std::errc::result_out_of_range) {
        return word.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
    }
    // "3.00" is a whole number too.
    const std::optional<double> real = parseReal(word);
    // "3.00" and "1e3" pass as 3 and 1000; "3.5" and "12x" are refused.
    if (!real || std::floor(*real) != *real) return std::nullopt;
    // Saturates a little before the real limit of about 9.223e18, because converting a double
    // outside the range of int64 is undefined.
    if (*real >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (*real <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*real);
}

// The plain form handles short decimals; exponents and longer digit strings go to from_chars. That
// also accepts "nan" and "inf", hence the test for a finite value.
std::optional<double> parseReal(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    double value = 0;
    if (readPlainDecimal(word, value)) return value;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value,
                                           std::chars_format::general);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int32_t clamp32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::string numberText(double value) {
    // to_chars can write a NaN with a sign, so it is given one fixed text here.
    if (std::isnan(value)) return "nan";
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return "?";
    return std::string(text.data(), end);
}

// The 5 extra bytes are two quotes and three dots. `at` marks where the new text begins, so
// upper-casing leaves what `out` held before unchanged.
void appendQuoted(std::string& out, std::string_view text, bool upperCase) {
    const bool cut = text.size() > MaxQuotedBytes;
    text = text.substr(0, MaxQuotedBytes);
    out.reserve(out.size() + text.size() + 5);
    out += '"';
    const std::size_t at = out.size();
    out += text;
    if (upperCase)
        for (char* c = out.data() + at; c != out.data() + out.size(); ++c) *c = asciiUpper(*c);
    if (cut) out += "...";
    out += '"';
}

std::string quoted(std::string_view text) {
    std::string q;
    appendQuoted(q, text);
    return q;
}

std::string withQuotedUpper(std::string_view before, std::string_view text, std::string_view after) {
    std::string message;
    // Reserves for the longest quoted form, so the appends below need no further allocation.
    message.reserve(before.size() + std::min(text.size(), MaxQuotedBytes) + 5 + after.size());
    message += before;
    appendQuoted(message, text, true);
    message += after;
    return message;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (const std::string_view part : parts) out += part;
    return out;
}

// The singular is for exactly 1, so zero gives "0 walls".
std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// `fullLength` is for a caller that passes a line already shortened: the larger of the two lengths
// decides whether the line is reported as long. Blank lines are returned like others, and Words
// finds nothing in them.
std::optional<std::string_view> LineFrame::next(std::string_view raw, std::size_t fullLength) {
    // Counted before anything can be reported, so findings carry this line's number. The counter
    // stops at its maximum instead of wrapping to 0.
    if (line_ < std::numeric_limits<LineNumber>::max()) ++line_;
    const std::size_t length = std::max(raw.size(), fullLength);
    if (length > MaxReadLineBytes) {
        if (!longLineReported_) {
            report(Severity::Warning, check_id::LongLine,
                   "line of " + std::to_string(length) + " bytes; only its first " +
                       std::to_string(MaxReadLineBytes) + " are read (reported once per member)");
            longLineReported_ = true;
        }
        // The cut comes before the search for comment marks, so a mark beyond the limit has no
        // effect.
        raw = raw.substr(0, MaxReadLineBytes);
    }
    // Both marks hold a "*": most lines have none, and one search tells.
    const bool star = raw.find('*') != std::string_view::npos;
    const std::size_t open = star ? raw.find("/*") : std::string_view::npos;
    const std::size_t close = star ? raw.find("*/") : std::string_view::npos;
    const bool wasOpen = comments_.commentDepth > 0;
    trackComments(comments_, open != std::string_view::npos, close != std::string_view::npos);
    if (!wasOpen && comments_.commentDepth > 0) commentOpenLine_ = line_;
    if (comments_.inComment) return std::nullopt;
    std::string_view text = raw;
    // The line that closes a comment carries what follows the mark.
    if (close != std::string_view::npos) text = text.substr(close + 2);
    return text;  // a "#" note is cut by the word splitter
}

// The unclosed comment is reported at the line that opened it, not at the member's last line,
// where lineNumber() stands by now.
void LineFrame::finish() {
    model_.lineCounts[member_] = line_;
    if (comments_.commentDepth > 0) {
        report(commentOpenLine_, Severity::Warning, check_id::Unclosed,
               "block comment opened here is still open at the end of the member");
    }
}

std::int32_t LineFrame::narrow(std::int64_t value, std::string_view word, std::uint16_t field) {
    const std::int32_t narrowed = clamp32(value);
    // A value that equals a 32-bit limit is recorded as well, though it fits. So a limit returned
    // from here has its text in wideNumbers whether it was clamped or written that way: 3000000000
    // becomes 2147483647 and its word is kept.
    if (narrowed != value || narrowed == std::numeric_limits<std::int32_t>::max() ||
        narrowed == std::numeric_limits<std::int32_t>::min())
        model_.wideNumbers[member_].push_back({line_, field, model_.names.intern(word)});
    return narrowed;
}

// A word past the end of the line is an empty view. Both readers refuse it, and badNumber then
// reports that there is no number.
std::optional<std::int64_t> LineFrame::integer(const Words& w, std::size_t i,
                                               std::string_view what) {
    if (std::int32_t value = 0; readShortInteger(w[i], value)) return value;
    if (const auto value = parseInteger(w[i])) return value;
    badNumber(w[i], what);
    return std::nullopt;
}

std::optional<double> LineFrame::real(const Words& w, std::size_t i, std::string_view what) {
    if (double value = 0; readPlainDecimal(w[i], value)) return value;
    if (const auto value = parseReal(w[i])) return value;
    // The false says that fractions are allowed, so the message does not ask for a whole number.
    badNumber(w[i], what, false);
    return std::nullopt;
}

}  // namespace gob::model

namespace gob::model {

// Meant for a word the readers have already refused; it only works out which message fits.
void LineFrame::badNumber(std::string_view word, std::string_view what, bool whole) {
    // A word ending in a colon is the next key: in "LEFT: RIGHT: 1" the word after "LEFT:" is
    // "RIGHT:", so the number is absent rather than malformed.
    if (word.empty() || word.back() == ':') {
        report(Severity::Error, check_id::BadNumber, [&] { return joined({what, " has no number"}); });
        return;
    }
    // A real written in full that is no finite value ("nan", "1e999"), a real where a whole
    // number is wanted, or no number at all ("0x10", "12abc").
    std::string_view digits = word;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::general);
    // The whole word must be consumed. "0x10" stops at the "x" and is no number, while "1e999" is
    // read to its end but out of range, so it is a real that is not finite. "3.5" is finite and
    // gets the whole-number message when `whole` is set.
    const bool real = !digits.empty() && end == digits.data() + digits.size() &&
                      (ec == std::errc() || ec == std::errc::result_out_of_range);
    const bool finite = real && ec == std::errc() && std::isfinite(value);
    std::string_view says = " is not a number: ";
    if (real && !finite)
        says = " is not a finite number: ";
    else if (finite && whole)
        says = " is not a whole number: ";
    report(Severity::Error, check_id::BadNumber, [&] {
        std::string message = joined({what, says});
        appendQuoted(message, word);
        return message;
    });
}

}  // namespace gob::model
