// The words of a text asset: separated by white space, "#" starting a comment that runs to
// the end of its line, a double quote starting a word that runs to the next one on the
// same line. Each word knows its line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
