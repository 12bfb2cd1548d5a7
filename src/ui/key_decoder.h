// Turns the bytes a terminal sends into DOS keys, one key per key press. Pure: the terminal
// backend feeds it what it reads and tells it when the short wait for more bytes ran out.
//
// A lone Esc is Esc only once nothing follows it within the escape delay. Esc followed by
// "[" or "O" starts a sequence that is read to its end and gives one key (arrows, Home, End,
// Page Up/Down, Insert, Delete, F1-F12) or, when unknown, nothing. Esc followed by anything
// else is Alt with that key, which the system has no use for: it is dropped whole. UTF-8
// input becomes the code page 850 byte of the character, or nothing when it has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/console.h"

namespace gob {

class KeyDecoder {
public:
    static constexpr int EscapeDelayMs = 25;     // for the byte after a lone Esc
    static constexpr int SequenceDelayMs = 100;  // for the rest of a sequence once started

    // Takes the next byte; returns the key it completes, if any.
    std::optional<Key> feed(std::uint8_t byte);
    // Nothing more came within followUpDelayMs(): a lone Esc becomes the Esc key and an
    // unfinished sequence is dropped.
    std::optional<Key> expire();
    // How long to wait for the next byte of the key under way; 0 when no key is under way.
    int followUpDelayMs() const;

private:
    enum class State { Ground, Escape, Csi, CsiLinux, Ss3, Utf8 };

    std::optional<Key> ground(std::uint8_t byte);
    std::optional<Key> abandon(std::uint8_t byte);
    std::optional<Key> finish(std::optional<Key> key);
    bool collect(std::uint8_t byte);

    State state_ = State::Ground;
    bool dropKey_ = false;  // the key under way is Alt+key or overlong: nothing comes of it
    std::string params_;    // parameter and intermediate bytes of the sequence under way
    char32_t codePoint_ = 0;
    int utf8Missing_ = 0;
};

// Decodes bytes that arrived together (one read), then lets the wait run out: what a
// single burst from the terminal amounts to.
std::vector<Key> decodeBurst(std::string_view bytes);

}  // namespace gob
