// The terminal backend: mirrors the Screen onto a real terminal through ncursesw and
// turns what the terminal sends into DOS key codes. The only file that includes curses
// is terminal.cpp.
#pragma once

#include <memory>

#include "base/result.h"
#include "ui/console.h"

namespace gob {

// True when standard input and standard output are both terminals.
bool haveTerminal();

class TerminalConsole : public Console {
public:
    // Enters the full-screen mode (alternate screen, colours, raw keys, no echo) and
    // installs handlers so that the terminal is restored on SIGINT, SIGTERM and SIGHUP.
    static Result<std::unique_ptr<TerminalConsole>> start();
    ~TerminalConsole() override;  // restores the terminal (calls stop)

    // Leaves the full-screen mode; the user's screen comes back. Safe to call twice.
    void stop();

    Key waitKey() override;
    std::optional<Key> pollKey() override;
    void present() override;

private:
    struct State;  // what the backend keeps between calls; defined beside curses
    TerminalConsole() = default;
    // Reads until a whole key has arrived (wait) or no more bytes are waiting (no wait).
    std::optional<Key> readKey(bool wait);

    std::unique_ptr<State> state_;
};

}  // namespace gob
