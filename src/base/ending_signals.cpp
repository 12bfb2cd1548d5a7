/*
 * Cleans up when an ending signal arrives: one handler unlinks the pending file, restores the
 * terminal and raises the signal again. Ordinary code talks to it through process-wide state:
 * RemovedOnSignal fills in the path and raises its flag, setTerminalRestorer stores the routine.
 * EndingSignalsHeld delays the signals by blocking them.
 */
#include "base/ending_signals.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace gob {
namespace {

constexpr std::array<int, 4> EndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Process-wide, as a handler can reach nothing else. The path is written before the flag
// is raised and the flag is lowered before the path is given up.
std::array<char, PATH_MAX> pendingPath{};
std::atomic<bool> pathArmed{false};
std::atomic<SignalSafeRoutine> terminalRestorer{nullptr};

// An atomic built on a lock could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<SignalSafeRoutine>::is_always_lock_free);

sigset_t endingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals) sigaddset(&set, sig);
    return set;
}

extern "C" void onEndingSignal(int sig) {
    const int savedErrno = errno;
    if (pathArmed.load()) ::unlink(pendingPath.data());
    if (const SignalSafeRoutine restore = terminalRestorer.load()) restore();
    errno = savedErrno;
    // Installed with SA_RESETHAND: the default action ends the program once the handler
    // returns and the signal is unblocked.
    std::raise(sig);
}

}  // namespace

void installEndingSignalHandler() {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    // Blocks all four signals while the handler runs, so a second one cannot interrupt the
    // cleanup, and the raised one stays pending until the return.
    action.sa_mask = endingSet();
    action.sa_flags = SA_RESETHAND;
    for (int sig : EndingSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        // Another part's handler is replaced, while an ignored signal stays ignored.
        if (current.sa_handler == SIG_IGN || current.sa_handler == onEndingSignal) continue;
        sigaction(sig, &action, nullptr);
    }
}

void removeEndingSignalHandler() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : EndingSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == onEndingSignal)
            sigaction(sig, &action, nullptr);
    }
}

void setTerminalRestorer(SignalSafeRoutine restore) {
    terminalRestorer.store(restore);
}

RemovedOnSignal::RemovedOnSignal(std::string_view path) {
    installEndingSignalHandler();
    // Lowered before the buffer changes, so the handler never unlinks a half-written path.
    pathArmed.store(false);
    // A path as long as the buffer leaves no room for the terminator, and an embedded zero would
    // name a different, shorter path.
    if (path.empty() || path.size() >= pendingPath.size() ||
        path.find('\0') != std::string_view::npos)
        return;
    std::memcpy(pendingPath.data(), path.data(), path.size());
    pendingPath[path.size()] = '\0';
    pathArmed.store(true);
    armed_ = true;
}

RemovedOnSignal::~RemovedOnSignal() {
    if (armed_) pathArmed.store(false);
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t set = endingSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    // Restores the earlier mask instead of unblocking, so the end of a nested hold leaves the
    // outer one in force.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace gob
