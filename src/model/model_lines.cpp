#include "model/model_lines.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace gob::model {
namespace {

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// What a byte is to the word splitter.
enum ByteKind : std::uint8_t { WordByte = 0, SpaceByte, ColonByte, NoteByte };
constexpr std::array<std::uint8_t, 256> ByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (const char c : {' ', '\t', '\r', '\v', '\f'}) kinds[static_cast<unsigned char>(c)] = SpaceByte;
    kinds[':'] = ColonByte;
    kinds['#'] = NoteByte;
    return kinds;
}();

}  // namespace

Words::Words(std::string_view text) : line_(text.data()), text_(text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (count_ < MaxWords) {
        while (i < n && ByteKinds[p[i]] == SpaceByte) ++i;
        if (i >= n || ByteKinds[p[i]] == NoteByte) break;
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
    // The text that rest() may hand out ends at a "#" note.
    const std::size_t note = text.find('#', i);
    text_ = text.substr(0, note == std::string_view::npos ? n : note);
}

std::string_view Words::rest(std::size_t i) const {
    if (i >= count_) return {};
    const std::size_t start = words_[i].at;
    std::string_view r = text_.substr(start);
    while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
    return r;
}

std::optional<std::int64_t> parseInteger(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc() && end == word.data() + word.size()) return value;
    if (ec == std::errc::result_out_of_range) {
        return word.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
    }
    // "3.00" is a whole number too.
    const std::optional<double> real = parseReal(word);
    if (!real || std::floor(*real) != *real) return std::nullopt;
    if (*real >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (*real <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*real);
}

std::optional<double> parseReal(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    double value = 0;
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
    if (std::isnan(value)) return "nan";
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return "?";
    return std::string(text.data(), end);
}

std::string quoted(std::string_view text) {
    std::string q = "\"";
    q += text;
    q += '"';
    return q;
}

std::optional<std::string_view> LineFrame::next(std::string_view raw) {
    if (line_ < std::numeric_limits<LineNumber>::max()) ++line_;
    if (raw.size() > MaxReadLineBytes) {
        if (!longLineReported_) {
            report(Severity::Warning, check_id::LongLine,
                   "line of " + std::to_string(raw.size()) + " bytes; only its first " +
                       std::to_string(MaxReadLineBytes) + " are read (reported once per member)");
            longLineReported_ = true;
        }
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

void LineFrame::finish() {
    model_.lineCounts[member_] = line_;
    if (comments_.commentDepth > 0) {
        report(commentOpenLine_, Severity::Warning, check_id::Unclosed,
               "block comment opened here is still open at the end of the member");
    }
}

std::optional<std::int64_t> LineFrame::integer(const Words& w, std::size_t i,
                                               std::string_view what) {
    if (const auto value = parseInteger(w[i])) return value;
    badNumber(w[i], what);
    return std::nullopt;
}

std::optional<double> LineFrame::real(const Words& w, std::size_t i, std::string_view what) {
    if (const auto value = parseReal(w[i])) return value;
    badNumber(w[i], what, false);
    return std::nullopt;
}

}  // namespace gob::model

namespace gob::model {

void LineFrame::badNumber(std::string_view word, std::string_view what, bool whole) {
    if (word.empty() || word.back() == ':') {
        report(Severity::Error, check_id::BadNumber, std::string(what) + " has no number");
        return;
    }
    report(Severity::Error, check_id::BadNumber,
           std::string(what) + (whole ? " is not a whole number: " : " is not a finite number: ") +
               quoted(word));
}

}  // namespace gob::model
