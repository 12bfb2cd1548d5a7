// The words of a text asset: separated by white space, "#" starting a comment that runs to
// the end of its line, a double quote starting a word that runs to the next one on the
// same line. Each word knows its line.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text.h"

namespace gob::assets {

struct Token {
    std::string_view text;  // without the quotes of a quoted word
    std::uint32_t line = 0;
    bool quoted = false;
};

inline bool equalsUpperWord(std::string_view word, std::string_view keyword) {
    return equalsUpper(word, keyword);
}

// A word as a number of type T, all of it (a leading "+" allowed); nothing for any other
// word, and for infinities and NaN.
template <class T>
std::optional<T> numberIn(std::string_view word) {
    if (word.size() > 1 && word[0] == '+') word.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// A word of the member inside a message: cut after 40 bytes, so that one long word cannot
// make a message of any length.
inline std::string wordInMessage(std::string_view word) {
    constexpr std::size_t Shown = 40;
    if (word.size() <= Shown) return std::string(word);
    return std::string(word.substr(0, Shown)) + "...";
}

class Tokens {
  public:
    explicit Tokens(std::string_view text, std::uint32_t firstLine = 1)
        : text_(text), line_(firstLine) {}

    // The next word; false at the end, or when a quote is not closed (error() says so).
    bool next(Token& t) {
        if (peeked_) {
            t = *peeked_;
            peeked_.reset();
            return true;
        }
        return scan(t);
    }
    bool peek(Token& t) {
        if (!peeked_) {
            Token scanned;
            if (!scan(scanned)) return false;
            peeked_ = scanned;
        }
        t = *peeked_;
        return true;
    }
    const std::optional<std::string>& error() const { return error_; }

  private:
    static bool white(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }
    bool scan(Token& t) {
        for (;;) {
            while (pos_ < text_.size() && white(text_[pos_])) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size() || error_) return false;
            if (text_[pos_] != '#') break;
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        }
        t.line = line_;
        if (text_[pos_] == '"') {
            const std::size_t close = text_.find_first_of("\"\n", pos_ + 1);
            if (close == std::string_view::npos || text_[close] != '"') {
                error_ = "line " + std::to_string(line_) + ": a quote is not closed";
                return false;
            }
            t.text = text_.substr(pos_ + 1, close - pos_ - 1);
            t.quoted = true;
            pos_ = close + 1;
            return true;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !white(text_[pos_]) && text_[pos_] != '#') ++pos_;
        t.text = text_.substr(start, pos_ - start);
        t.quoted = false;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint32_t line_;
    std::optional<Token> peeked_;
    std::optional<std::string> error_;
};

}  // namespace gob::assets
