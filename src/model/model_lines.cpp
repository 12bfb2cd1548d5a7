#include "model/model_lines.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace gob::model {
namespace {

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

Words::Words(std::string_view text) : text_(text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (count_ < MaxWords) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) break;
        const std::size_t start = i;
        // A colon ends a word, so "LEFT:0" reads as "LEFT:" and "0".
        while (i < n && !isSpace(text[i])) {
            if (text[i++] == ':') break;
        }
        words_[count_++] = text.substr(start, i - start);
    }
}

std::string_view Words::rest(std::size_t i) const {
    if (i >= count_) return {};
    const auto start = static_cast<std::size_t>(words_[i].data() - text_.data());
    std::string_view r = text_.substr(start);
    while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
    return r;
}

bool isKeyword(std::string_view word, std::string_view upperKeyword) {
    return equalsUpper(word, upperKeyword);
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
    const std::size_t open = raw.find("/*");
    const std::size_t close = raw.find("*/");
    const bool wasOpen = comments_.commentDepth > 0;
    trackComments(comments_, open != std::string_view::npos, close != std::string_view::npos);
    if (!wasOpen && comments_.commentDepth > 0) commentOpenLine_ = line_;
    if (comments_.inComment) return std::nullopt;
    std::string_view text = raw;
    // The line that closes a comment carries what follows the mark.
    if (close != std::string_view::npos) text = text.substr(close + 2);
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    return text;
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
