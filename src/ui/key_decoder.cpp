#include "ui/key_decoder.h"

#include <array>
#include <charconv>

#include "base/cp850.h"

namespace gob {
namespace {

constexpr std::uint8_t EscByte = 27;
constexpr std::size_t MaxParams = 16;  // longer sequences are read to their end and dropped

// Keys named by the number of "Esc [ n ~" (VT220 and its followers).
std::optional<Key> tildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return keys::Home;
        case 2:
            return keys::Insert;
        case 3:
            return keys::Delete;
        case 4:
        case 8:
            return keys::End;
        case 5:
            return keys::PageUp;
        case 6:
            return keys::PageDown;
        case 23:
            return keys::function(11);
        case 24:
            return keys::function(12);
        default:
            break;
    }
    if (n >= 11 && n <= 15) return keys::function(n - 10);
    if (n >= 17 && n <= 21) return keys::function(n - 11);
    return std::nullopt;
}

// The final letters shared by the CSI and SS3 forms: arrows, Home, End and F1 to F4.
std::optional<Key> letterKey(std::uint8_t final) {
    switch (final) {
        case 'A':
            return keys::Up;
        case 'B':
            return keys::Down;
        case 'C':
            return keys::Right;
        case 'D':
            return keys::Left;
        case 'H':
            return keys::Home;
        case 'F':
            return keys::End;
        case 'P':
            return keys::function(1);
        case 'Q':
            return keys::function(2);
        case 'R':
            return keys::function(3);
        case 'S':
            return keys::function(4);
        default:
            return std::nullopt;
    }
}

// The first number of "p1;p2...", 1 when it is left out; nothing when the parameters are
// not plain numbers (private sequences such as mouse reports).
std::optional<int> firstParam(std::string_view params) {
    for (char c : params) {
        if (c != ';' && (c < '0' || c > '9')) return std::nullopt;
    }
    std::string_view first = params.substr(0, params.find(';'));
    if (first.empty()) return 1;
    int n = 0;
    auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), n);
    if (ec != std::errc() || end != first.data() + first.size()) return std::nullopt;
    return n;
}

// A modifier (Shift, Ctrl, Alt as the second number) gives the plain key.
std::optional<Key> csiKey(std::string_view params, std::uint8_t final) {
    std::optional<int> p1 = firstParam(params);
    if (!p1) return std::nullopt;
    if (final == '~') return tildeKey(*p1);
    if (final == 'Z' && params.empty()) return keys::ShiftTab;
    if (*p1 != 1) return std::nullopt;  // "Esc [ row ; col R" and the like are no keys
    return letterKey(final);
}

// SS3 keys: the application-mode cursor keys, F1 to F4 and the keypad.
std::optional<Key> ss3Key(std::uint8_t final) {
    if (final == 'M') return keys::Enter;
    if (final == 'X') return keys::plain('=');
    if (final >= 'j' && final <= 'y') {
        constexpr std::string_view Keypad = "*+,-./0123456789";
        return keys::plain(Keypad[final - 'j']);
    }
    return letterKey(final);
}

}  // namespace

std::optional<Key> KeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::Ground:
            return ground(byte);
        case State::Escape:
            if (byte == EscByte) {
                dropKey_ = true;  // Alt+Esc, or the Alt prefix of a sequence
                return std::nullopt;
            }
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::Csi : State::Ss3;
                params_.clear();
                return std::nullopt;
            }
            dropKey_ = true;
            state_ = State::Ground;
            return ground(byte);
        case State::Csi:
            if (params_.empty() && byte == '[') {
                state_ = State::CsiLinux;  // the Linux console's F1 to F5: Esc [ [ A to E
                return std::nullopt;
            }
            if (byte >= 0x20 && byte <= 0x3F) {
                if (!collect(byte)) dropKey_ = true;
                return std::nullopt;
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
                return finish(csiKey(params_, byte));
            }
            return abandon(byte);
        case State::CsiLinux:
            if (byte >= 'A' && byte <= 'E') {
                state_ = State::Ground;
                return finish(keys::function(byte - 'A' + 1));
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
                return finish(std::nullopt);
            }
            return abandon(byte);
        case State::Ss3:
            if (byte == ';' || (byte >= '0' && byte <= '9')) {
                if (!collect(byte)) dropKey_ = true;
                return std::nullopt;
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
                return finish(ss3Key(byte));
            }
            return abandon(byte);
        case State::Utf8:
            if ((byte & 0xC0) != 0x80) return abandon(byte);
            codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
            if (--utf8Missing_ > 0) return std::nullopt;
            state_ = State::Ground;
            if (auto b = cp850::fromUnicode(codePoint_)) return finish(Key{*b, 0});
            return finish(std::nullopt);
    }
    return std::nullopt;
}

std::optional<Key> KeyDecoder::expire() {
    State was = state_;
    state_ = State::Ground;
    return finish(was == State::Escape ? std::optional<Key>(keys::Esc) : std::nullopt);
}

int KeyDecoder::followUpDelayMs() const {
    switch (state_) {
        case State::Ground:
            return 0;
        case State::Escape:
            return EscapeDelayMs;
        default:
            return SequenceDelayMs;
    }
}

std::optional<Key> KeyDecoder::ground(std::uint8_t byte) {
    if (byte == EscByte) {
        state_ = State::Escape;
        return std::nullopt;
    }
    if (byte < 0x80) {
        switch (byte) {
            case 0:
                return finish(std::nullopt);  // Ctrl+Space: a zero byte would read as extended
            case 10:
            case 13:
                return finish(keys::Enter);
            case 8:
            case 127:
                return finish(keys::Backspace);
            default:
                return finish(Key{byte, 0});
        }
    }
    if (byte >= 0xC2 && byte <= 0xF4) {
        utf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        codePoint_ = byte & (0x3Fu >> utf8Missing_);
        state_ = State::Utf8;
        return std::nullopt;
    }
    return finish(std::nullopt);  // a stray continuation byte or no UTF-8 at all
}

// A byte that cannot continue the key under way: that key is dropped and the byte starts
// afresh (an Esc in the middle of a broken sequence begins the next key).
std::optional<Key> KeyDecoder::abandon(std::uint8_t byte) {
    state_ = State::Ground;
    dropKey_ = false;
    return ground(byte);
}

std::optional<Key> KeyDecoder::finish(std::optional<Key> key) {
    bool drop = dropKey_;
    dropKey_ = false;
    if (drop) return std::nullopt;
    return key;
}

bool KeyDecoder::collect(std::uint8_t byte) {
    if (params_.size() >= MaxParams) return false;
    params_.push_back(static_cast<char>(byte));
    return true;
}

std::vector<Key> decodeBurst(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char c : bytes) {
        if (auto key = decoder.feed(static_cast<std::uint8_t>(c))) keys.push_back(*key);
    }
    if (auto key = decoder.expire()) keys.push_back(*key);
    return keys;
}

}  // namespace gob
