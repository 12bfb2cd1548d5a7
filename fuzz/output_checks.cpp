#include "output_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A strict reader of one JSON text (RFC 8259) that keeps nothing but the open containers: the
// outputs are checked at every input, and a parser that builds its tokens costs more than the
// command that wrote them.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    bool document() {
        open_.clear();
        space();
        if (!value()) return false;
        while (!open_.empty()) {
            space();
            const auto bracket = static_cast<unsigned char>(open_.back());
            if (at(bracket)) {
                ++p_;
                open_.pop_back();
                fresh_ = false;
                continue;
            }
            if (!fresh_) {
                if (!at(',')) return false;
                ++p_;
                space();
            }
            fresh_ = false;
            if (!element()) return false;
        }
        space();
        return p_ == end_;
    }

  private:
    bool at(unsigned char c) const { return p_ < end_ && *p_ == c; }

    void space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size()) return false;
        for (const char c : w)
            if (*p_++ != static_cast<unsigned char>(c)) return false;
        return true;
    }

    // One value; a container is only opened: its elements are read by document().
    bool value() {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return open('}');
            case '[':
                return open(']');
            case '"':
                return string();
            case 't':
                return word("true");
            case 'f':
                return word("false");
            case 'n':
                return word("null");
            default:
                return number();
        }
    }

    bool open(char bracket) {
        ++p_;
        open_.push_back(bracket);
        fresh_ = true;
        return true;
    }

    // An element of the innermost container; for an object its key and colon first.
    bool element() {
        if (open_.back() == '}') {
            if (!at('"') || !string()) return false;
            space();
            if (!at(':')) return false;
            ++p_;
            space();
        }
        return value();
    }

    bool digits() {
        const unsigned char* start = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ > start;
    }

    // A number whose value is finite as a double (a larger one is refused, as nlohmann does).
    bool number() {
        const unsigned char* start = p_;
        if (at('-')) ++p_;
        if (at('0')) {
            ++p_;
        } else if (!(p_ < end_ && *p_ >= '1' && *p_ <= '9') || !digits()) {
            return false;
        }
        bool plain = true;
        if (at('.')) {
            ++p_;
            if (!digits()) return false;
            plain = false;
        }
        if (at('e') || at('E')) {
            ++p_;
            if (at('+') || at('-')) ++p_;
            if (!digits()) return false;
            plain = false;
        }
        constexpr std::ptrdiff_t SurelyFinite = 300;  // digits of a plain integer
        if (plain && p_ - start < SurelyFinite) return true;
        number_.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
        return std::isfinite(std::strtod(number_.c_str(), nullptr));
    }

    bool hex4(std::uint32_t& unit) {
        if (end_ - p_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *p_++;
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= c - '0';
            else if (c >= 'a' && c <= 'f')
                unit |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                unit |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }

    // After a backslash: one escape; a high surrogate only with its low one.
    bool escape() {
        if (p_ == end_) return false;
        switch (*p_++) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        std::uint32_t unit = 0;
        if (!hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        if (!word("\\u") || !hex4(unit)) return false;
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

    // One well-formed UTF-8 sequence after its lead byte `lead` (no overlong form, no
    // surrogate, nothing above U+10FFFF).
    bool sequence(unsigned char lead) {
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ < more) return false;
        if (*p_ < low || *p_ > high) return false;
        ++p_;
        for (int i = 1; i < more; ++i, ++p_)
            if (*p_ < 0x80 || *p_ > 0xBF) return false;
        return true;
    }

    bool string() {
        ++p_;  // the opening quote
        while (p_ < end_) {
            const unsigned char c = *p_++;
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape()) return false;
            } else if (c >= 0x80 && !sequence(c)) {
                return false;
            }
        }
        return false;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    bool fresh_ = false;  // the innermost container was just opened
    // The closing bracket of each open container, kept from document to document.
    static thread_local std::string open_;
    static thread_local std::string number_;  // a number's text for strtod
};

thread_local std::string JsonReader::open_;
thread_local std::string JsonReader::number_;

}  // namespace

bool isJson(std::string_view text) {
    return JsonReader(text).document();
}

bool isPrintable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
    }
    return true;
}
