// The keyboard and the screen together: what every screen function works with.
// Keys arrive as DOS codes: a plain key is one character; an extended key is a zero
// byte followed by its scan code (Up 0 "H", Down 0 "P", Left 0 "K", Right 0 "M", ...).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/screen.h"

namespace gob {

struct Key {
    std::uint8_t code = 0;  // the character of a plain key; 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key; 0 for a plain key
    bool extended() const { return code == 0; }
    bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr Key Esc{27, 0};
inline constexpr Key Enter{13, 0};
inline constexpr Key Space{' ', 0};
inline constexpr Key Backspace{8, 0};
inline constexpr Key Tab{9, 0};
inline constexpr Key ShiftTab{0, 15};
inline constexpr Key Up{0, 'H'};
inline constexpr Key Down{0, 'P'};
inline constexpr Key Left{0, 'K'};
inline constexpr Key Right{0, 'M'};
inline constexpr Key Home{0, 'G'};
inline constexpr Key End{0, 'O'};
inline constexpr Key PageUp{0, 'I'};
inline constexpr Key PageDown{0, 'Q'};
inline constexpr Key Insert{0, 'R'};
inline constexpr Key Delete{0, 'S'};
// F1 to F10 are scan codes 59 to 68; F11 and F12 are 133 and 134.
constexpr Key function(int n) {
    return Key{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)};
}
constexpr Key plain(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
}  // namespace keys

class Console {
public:
    virtual ~Console() = default;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Shows the screen, then waits for one key and consumes it.
    virtual Key waitKey() = 0;
    // Returns a waiting key at once, or nothing when none is waiting.
    virtual std::optional<Key> pollKey() = 0;
    // Mirrors the screen onto the display now (progress texts before a long scan).
    virtual void present() = 0;

protected:
    Screen screen_;
};

// A console fed by a script of keys, for tests. When the script runs out it answers Esc
// (so a screen under test always ends) and counts how often that happened.
class ScriptedConsole : public Console {
public:
    ScriptedConsole() = default;
    explicit ScriptedConsole(std::initializer_list<Key> script) : script_(script) {}

    void push(Key key) { script_.push_back(key); }
    // Each byte of `text` as a plain key.
    void type(std::string_view text);

    // Presents first (as the terminal does), records the screen when asked to, then hands
    // out the next scripted key.
    Key waitKey() override;
    std::optional<Key> pollKey() override;
    void present() override { ++presents_; }

    int exhaustedWaits() const { return exhaustedWaits_; }
    std::size_t pending() const { return script_.size(); }
    int presents() const { return presents_; }

    // From now on keep a copy of the screen as it stood at each waitKey, so a test can look
    // at a screen that has been drawn over since.
    void recordScreens() { recording_ = true; }
    const std::vector<Screen>& screensAtWaits() const { return recorded_; }

private:
    std::deque<Key> script_;
    std::vector<Screen> recorded_;
    bool recording_ = false;
    int exhaustedWaits_ = 0;
    int presents_ = 0;
};

}  // namespace gob
