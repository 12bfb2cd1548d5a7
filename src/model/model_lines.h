// How the model readers see a line: block comments and "#" notes taken off, then the words
// between blanks and tabs. Keywords compare in any letter case.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include <algorithm>

#include "base/text.h"
#include "level/block_comment.h"
#include "model/check_ids.h"
#include "model/level_model.h"

namespace gob::model {

// Longer lines are read up to this length; the reader says so once per member.
inline constexpr std::size_t MaxReadLineBytes = 4096;
inline constexpr std::size_t MaxWords = 64;

// The words of a line, at most MaxWords; `rest(i)` is the line from word i to its end.
class Words {
  public:
    explicit Words(std::string_view text);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const {
        return i < count_ ? std::string_view(line_ + words_[i].at, words_[i].size) : std::string_view{};
    }
    // The text from word i to the end of the line, blanks and tabs trimmed at its end.
    std::string_view rest(std::size_t i) const;

  private:
    // Where each word stands in the line. Left unset past count_: a line's words are found
    // once per line of every member, and setting all of them first would cost more.
    struct Span {
        std::uint32_t at;
        std::uint32_t size;
    };
    void splitByBytes();
    void splitInBlocks();

    const char* line_;
    std::string_view text_;
    Span words_[MaxWords];
    std::size_t count_ = 0;
    std::size_t note_ = std::string_view::npos;  // where a "#" stands, when seen
};

// The first word of a line as Words would give it, found without splitting the rest.
std::string_view firstWord(std::string_view text);
// Words(text).rest(1), found without splitting the line: what follows its first word, up to a
// "#", blanks trimmed at both ends.
std::string_view restAfterFirstWord(std::string_view text);

// Whether `word` is the upper-case keyword in any letter case. Inline: every line is
// dispatched by a few of these, and most fail on the length alone.
inline bool isKeyword(std::string_view word, std::string_view upperKeyword) {
    if (word.size() != upperKeyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (asciiUpper(word[i]) != upperKeyword[i]) return false;
    }
    return true;
}

// The structural model's numbers, strict where numericField (level/numeric_field.h) is
// lenient: one word, nothing passed over inside it, so "1 2" or "12x" is a bad-number finding
// rather than 12 or a silent 0; the checks must see what the counts forgive.
// A whole number; reals with no fraction are taken too. Saturated to 64 bits' range.
std::optional<std::int64_t> parseIntegerInFull(std::string_view word);
// Inline for the everyday case, a few digits with or without a minus: most numbers of a level
// are such indices and flags.
inline std::optional<std::int64_t> parseInteger(std::string_view word) {
    const std::size_t sign = !word.empty() && word[0] == '-' ? 1 : 0;
    if (word.size() <= sign || word.size() - sign > 18) return parseIntegerInFull(word);
    std::int64_t value = 0;
    for (std::size_t i = sign; i < word.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(word[i]) - '0');
        if (digit > 9) return parseIntegerInFull(word);
        value = value * 10 + static_cast<std::int64_t>(digit);
    }
    return sign ? -value : value;
}
// A plain decimal of at most 15 digits ("-12.50", no "+"): its digits as a whole number are
// exact in a double, and so is the power of ten, so one division gives the correctly rounded
// value, the same as the general reading. False, `out` untouched, for anything else. Inline
// and without an optional: most numbers of a level are such, read several to a line.
// The value of such a decimal: its digits as a whole number, the digits after its point
// (-1 when it has none) and its sign.
inline double plainDecimalValue(std::int64_t digits, int fraction, bool negative) {
    static constexpr std::array<double, 16> PowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // 0 is the most frequent number of a level.
    const double value =
        digits == 0 ? 0.0
                    : static_cast<double>(digits) /
                          PowersOfTen[static_cast<std::size_t>(fraction < 0 ? 0 : fraction)];
    return negative ? -value : value;
}
inline bool readPlainDecimal(std::string_view word, double& out) {
    if (word.empty()) return false;
    const bool negative = word[0] == '-';
    std::size_t i = negative ? 1 : 0;
    std::int64_t digits = 0;
    int count = 0;
    int fraction = -1;  // digits after the point; -1 before it
    for (; i < word.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(word[i]) - '0');
        if (digit <= 9) {
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<std::int64_t>(digit);
            if (fraction >= 0) ++fraction;
        } else if (word[i] == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    out = plainDecimalValue(digits, fraction, negative);
    return true;
}
// A whole number of at most nine digits, with or without a minus (so strictly inside 32
// bits), as parseInteger reads it. False, `out` untouched, for anything else.
inline bool readShortInteger(std::string_view word, std::int32_t& out) {
    const std::size_t sign = !word.empty() && word[0] == '-' ? 1 : 0;
    if (word.size() <= sign || word.size() - sign > 9) return false;
    std::int32_t value = 0;
    for (std::size_t i = sign; i < word.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(word[i]) - '0');
        if (digit > 9) return false;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    out = sign ? -value : value;
    return true;
}
// A real number in the usual forms; non-finite values and overflow are refused.
std::optional<double> parseReal(std::string_view word);
std::int32_t clamp32(std::int64_t value);

// The frame every member reader shares: counts lines, applies the block-comment rule of the
// counting passes, cuts long lines, and keeps the member's findings. ("#" notes are cut by
// Words.)
class LineFrame {
  public:
    LineFrame(LevelModel& model, LevelMember member)
        : model_(model),
          member_(static_cast<std::size_t>(member)),
          memberName_(model.memberNames[member_]) {}

    // The text of the next line that carries something (nullopt for a comment or blank line).
    std::optional<std::string_view> next(std::string_view raw, std::size_t fullLength = 0);
    LineNumber lineNumber() const { return line_; }
    // At the end of the member: an open block comment is a finding.
    void finish();

    void report(LineNumber line, Severity severity, std::string_view id, std::string message) {
        model_.findings.add(memberName_, line, severity, id, std::move(message));
    }
    void report(Severity severity, std::string_view id, std::string message) {
        report(line_, severity, id, std::move(message));
    }
    // The message made only when the finding is kept.
    template <class MakeMessage>
        requires std::is_invocable_r_v<std::string, MakeMessage>
    void report(Severity severity, std::string_view id, MakeMessage&& message) {
        model_.findings.add(memberName_, line_, severity, id, message);
    }
    template <class MakeMessage>
        requires std::is_invocable_r_v<std::string, MakeMessage>
    void report(LineNumber line, Severity severity, std::string_view id, MakeMessage&& message) {
        model_.findings.add(memberName_, line, severity, id, message);
    }
    const std::string& memberName() const { return memberName_; }
    LevelModel& model() { return model_; }

    // The member's size and the model's budget (0: none), for reserving ahead.
    void plan(std::int64_t memberBytes, std::size_t budget) {
        memberBytes_ = memberBytes;
        budget_ = budget;
    }
    // Room ahead for the `declared` items of a count line, as far as the member's bytes can
    // hold them at `minLineBytes` a line and within a share of the budget: counts can lie.
    template <class T>
    void reserveDeclared(std::vector<T>& v, std::int64_t declared, std::int64_t minLineBytes) {
        if (declared <= 0 || memberBytes_ <= 0) return;
        const std::int64_t fits = std::min(declared, memberBytes_ / minLineBytes);
        const double share = static_cast<double>(budget_ ? budget_ : DefaultReserveBudget) * 0.25;
        if (static_cast<double>(fits) * static_cast<double>(sizeof(T)) > share) return;
        v.reserve(std::max(v.size(), static_cast<std::size_t>(fits)));
    }

    // `value` in 32 bits; when it does not fit, its text `word` is kept for messages.
    std::int32_t narrow(std::int64_t value, std::string_view word, std::uint16_t field);

    // Word `i` as a number of the kind asked, or a bad-number finding naming `what`.
    std::optional<std::int64_t> integer(const Words& w, std::size_t i, std::string_view what);
    std::optional<double> real(const Words& w, std::size_t i, std::string_view what);
    void badNumber(std::string_view word, std::string_view what, bool whole = true);

  private:
    LevelModel& model_;
    std::size_t member_;
    std::string memberName_;
    LineNumber line_ = 0;
    CommentState comments_;
    LineNumber commentOpenLine_ = 0;
    bool longLineReported_ = false;
    std::int64_t memberBytes_ = 0;
    std::size_t budget_ = 0;
    static constexpr std::size_t DefaultReserveBudget = std::size_t{2} << 30;
};

// A real number for messages, in its shortest form ("16", "0.5", "1e+308", "nan").
std::string numberText(double value);

// A text of the level for messages: in double quotes, cut after its first
// MaxQuotedBytes bytes with "..." (a line of megabytes is not worth repeating).
inline constexpr std::size_t MaxQuotedBytes = 80;
std::string quoted(std::string_view text);
// quoted(text) added to `out`, in upper case when asked: messages are built in one string.
void appendQuoted(std::string& out, std::string_view text, bool upperCase = false);
// `before`, quoted() of the text in upper case, then `after`, made in one string.
std::string withQuotedUpper(std::string_view before, std::string_view text, std::string_view after);
// The parts one after the other, in a string sized for them once.
std::string joined(std::initializer_list<std::string_view> parts);

// "1 wall", "2 walls".
std::string counted(std::int64_t n, std::string_view one, std::string_view many);
inline std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return counted(static_cast<std::int64_t>(n), one, many);
}
inline std::string counted(std::int32_t n, std::string_view one, std::string_view many) {
    return counted(static_cast<std::int64_t>(n), one, many);
}
// "1 wall follows", "2 walls follow".
inline std::string followCount(std::size_t n, std::string_view one, std::string_view many) {
    return counted(n, one, many) + (n == 1 ? " follows" : " follow");
}

}  // namespace gob::model
