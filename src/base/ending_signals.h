// What happens when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program: one handler for the
// whole process removes the temporary file of a write still under way, gives the terminal
// back when the full-screen mode is on, and lets the signal end the program as it would have.
// Everything the handler reaches is prepared beforehand, so it calls only unlink(2), the
// terminal's own restoring routine and raise.
#pragma once

#include <signal.h>

#include <string_view>

namespace gob {

// Installs the handler for those of the signals that are not ignored (a program started
// under nohup keeps ignoring SIGHUP). Safe to call again, also after another part of the
// program (the curses library) installed handlers of its own.
void installEndingSignalHandler();

// Puts the signals back to their default action.
void removeEndingSignalHandler();

// A routine the handler calls to give the terminal back: async-signal-safe, and a no-op when
// there is nothing to restore. nullptr for none.
using SignalSafeRoutine = void (*)();
void setTerminalRestorer(SignalSafeRoutine restore);

// While it lives, `path` is removed should one of the signals end the program. One at a
// time: a second one replaces the first. Installs the handler.
class RemovedOnSignal {
  public:
    explicit RemovedOnSignal(std::string_view path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  private:
    bool armed_ = false;
};

// Holds the signals back while it lives (they arrive when it goes), so that a file and the
// record of it change together.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace gob
