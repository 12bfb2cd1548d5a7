// The ncursesw backend. Input is read byte by byte with the keypad translation off, so that
// KeyDecoder alone decides what a key press is (one key per press, Alt+key and unknown
// sequences dropped whole); ncurses only reports resizes.
#include "ui/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string>

#include "base/cp850.h"
#include "base/ending_signals.h"
#include "ui/key_decoder.h"

namespace gob {
namespace {

// What a signal handler needs to give the user's terminal back. A handler can reach nothing
// but process-wide state, so this is the one global of the backend; it is written only
// while the full-screen mode starts and stops.
struct Restorer {
    volatile std::sig_atomic_t active = 0;
    termios savedTermios{};
    bool haveTermios = false;
    std::array<char, 512> reset{};  // sgr0, cnorm and rmcup as captured at start
    std::size_t resetLength = 0;
    bool hooksInstalled = false;
    std::terminate_handler previousTerminate = nullptr;
};

Restorer restorer;

// Only write(2) and tcsetattr: both are async-signal-safe, endwin is not.
void restoreRaw() {
    if (!restorer.active) return;
    restorer.active = 0;
    std::size_t done = 0;
    while (done < restorer.resetLength) {
        ssize_t n =
            ::write(STDOUT_FILENO, restorer.reset.data() + done, restorer.resetLength - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (restorer.haveTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &restorer.savedTermios);
}

// Leaving through exit() (the program's normal end) or a stray exception while the full
// screen is up: here endwin is allowed.
void restoreAtExit() {
    if (!restorer.active) return;
    restorer.active = 0;
    endwin();
}

void onTerminate() {
    restoreAtExit();
    if (restorer.previousTerminate) restorer.previousTerminate();
    std::abort();
}

bool hasCapability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// Terminfo strings may carry padding such as "$<5>", which only tputs understands.
void appendCapability(const char* name) {
    if (!hasCapability(name)) return;
    const char* value = tigetstr(const_cast<char*>(name));
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        if (restorer.resetLength < restorer.reset.size()) {
            restorer.reset[restorer.resetLength++] = *p;
        }
    }
}

void captureReset() {
    restorer.resetLength = 0;
    appendCapability("sgr0");
    appendCapability("cnorm");
    appendCapability("rmcup");
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT go to the program's one handler, which also removes
// an unfinished extraction's temporary file; it calls restoreRaw.
void installHooks() {
    setTerminalRestorer(restoreRaw);
    installEndingSignalHandler();
    if (restorer.hooksInstalled) return;
    restorer.hooksInstalled = true;
    std::atexit(restoreAtExit);
    restorer.previousTerminate = std::set_terminate(onTerminate);
}

void removeSignalHandlers() {
    removeEndingSignalHandler();
    setTerminalRestorer(nullptr);
}

// Glyphs need a UTF-8 locale; under C or POSIX the character type is switched to C.UTF-8.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return;
    std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// DOS colour numbers against the curses ones: blue and red, cyan and brown swap places.
constexpr std::array<short, 8> CursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                               COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                               COLOR_YELLOW, COLOR_WHITE};

constexpr int MaxBeepsPerPresent = 8;

std::string tooSmallNotice(int cols, int rows) {
    return "gobinspect needs a terminal of at least 80 x 25 (now " + std::to_string(cols) + " x " +
           std::to_string(rows) + "). Please enlarge it.";
}

// The glyph of a cell byte; one column wide, or a plain stand-in where the terminal's
// character tables disagree.
wchar_t glyphOf(std::uint8_t byte) {
    auto wc = static_cast<wchar_t>(cp850::toUnicode(byte));
    if (wcwidth(wc) == 1) return wc;
    return byte == 0xF0 ? L'-' : L'?';
}

}  // namespace

bool haveTerminal() {
    return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

struct TerminalConsole::State {
    SCREEN* term = nullptr;
    KeyDecoder decoder;
    bool stopped = false;
    bool colours = false;
    bool brightColours = false;  // 16 colours: bright foregrounds as colours 8 to 15
    bool tooSmall = false;
    bool redrawAll = true;
    std::uint64_t shownVersion = 0;
    int shownBells = 0;
    // Colour pairs are made as (foreground, background) combinations first appear, so that
    // terminals with few pairs still get the ones in use.
    std::array<short, 128> pairs{};
    short nextPair = 1;

    short pairFor(int fg, int bg);
    void drawCell(int row, int col, const Cell& cell);
};

Result<std::unique_ptr<TerminalConsole>> TerminalConsole::start() {
    if (restorer.active) return Error{"The full-screen mode is already on."};
    if (!haveTerminal()) return Error{"Standard input and output must be a terminal."};
    chooseLocale();
    std::fflush(stdout);
    // The user's terminal settings, taken before curses changes them.
    restorer.haveTermios = ::tcgetattr(STDIN_FILENO, &restorer.savedTermios) == 0;
    // newterm instead of initscr: an unknown terminal type is an error value, not an exit.
    SCREEN* term = newterm(nullptr, stdout, stdin);
    if (term == nullptr) return Error{"Cannot use this terminal (is TERM set?)."};
    set_term(term);
    if (!hasCapability("cup")) {
        endwin();
        delscreen(term);
        return Error{"This terminal cannot place the cursor; a full-screen terminal is needed."};
    }

    std::unique_ptr<TerminalConsole> console(new TerminalConsole());
    console->state_ = std::make_unique<State>();
    State& st = *console->state_;
    st.term = term;

    // cbreak, not raw: Ctrl+C still interrupts (and the handler restores the terminal).
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    set_escdelay(KeyDecoder::EscapeDelayMs);
    curs_set(0);
    if (has_colors() && start_color() == OK) {
        st.colours = true;
        st.brightColours = COLORS >= 16;
    }

    captureReset();
    restorer.active = 1;
    installHooks();

    st.tooSmall = LINES < Screen::Rows || COLS < Screen::Cols;
    return console;
}

short TerminalConsole::State::pairFor(int fg, int bg) {
    std::size_t slot = static_cast<std::size_t>((fg & 15) + 16 * (bg & 7));
    if (pairs[slot] != 0) return pairs[slot];
    if (nextPair >= COLOR_PAIRS) return 0;
    short foreground = CursesColour[static_cast<std::size_t>(fg & 7)];
    if (brightColours && fg >= 8) foreground = static_cast<short>(foreground + 8);
    if (init_pair(nextPair, foreground, CursesColour[static_cast<std::size_t>(bg & 7)]) != OK) {
        return 0;
    }
    pairs[slot] = nextPair++;
    return pairs[slot];
}

void TerminalConsole::State::drawCell(int row, int col, const Cell& cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (colours) {
        pair = pairFor(cell.fg, cell.bg);
        if (!brightColours && cell.fg >= 8) attrs |= A_BOLD;
    } else if (cell.bg != 0) {
        attrs |= A_REVERSE;
    } else if (cell.fg >= 8) {
        attrs |= A_BOLD;
    }
    wchar_t text[2] = {glyphOf(cell.ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom-right cell reports an error because the cursor cannot move on; it is drawn.
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

TerminalConsole::~TerminalConsole() {
    stop();
}

void TerminalConsole::stop() {
    if (!state_ || state_->stopped) return;
    state_->stopped = true;
    removeSignalHandlers();
    if (restorer.active) {
        restorer.active = 0;
        endwin();
    }
    delscreen(state_->term);
    state_->term = nullptr;
}

namespace {

// The notice is wrapped at word boundaries, so that it reads well on any width.
void drawNotice(int cols, int rows) {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    curs_set(0);
    const std::string text = tooSmallNotice(cols, rows);
    const std::size_t width = cols > 0 ? static_cast<std::size_t>(cols) : 1;
    int line = 0;
    std::size_t start = 0;
    while (start < text.size() && line < rows) {
        std::size_t end = std::min(text.size(), start + width);
        if (end < text.size()) {
            std::size_t blank = text.rfind(' ', end);
            if (blank != std::string::npos && blank > start) end = blank;
        }
        mvwaddnstr(stdscr, line++, 0, text.c_str() + start, static_cast<int>(end - start));
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
    }
}

}  // namespace

void TerminalConsole::present() {
    if (!state_ || state_->stopped) return;
    State& st = *state_;
    if (st.tooSmall) {
        drawNotice(COLS, LINES);
        wrefresh(stdscr);
        return;
    }
    if (st.redrawAll || screen_.version() != st.shownVersion) {
        if (st.redrawAll) {
            werase(stdscr);
            clearok(curscr, TRUE);
        }
        for (int row = 1; row <= Screen::Rows; ++row) {
            for (int col = 1; col <= Screen::Cols; ++col) {
                st.drawCell(row, col, screen_.cell(row, col));
            }
        }
        st.redrawAll = false;
        st.shownVersion = screen_.version();
    }
    curs_set(screen_.cursorVisible() ? 1 : 0);
    wmove(stdscr, screen_.cursorRow() - 1, screen_.cursorCol() - 1);
    wrefresh(stdscr);
    if (screen_.bellCount() < st.shownBells) st.shownBells = screen_.bellCount();
    for (int n = 0; st.shownBells < screen_.bellCount(); ++n) {
        ++st.shownBells;
        if (n < MaxBeepsPerPresent) beep();
    }
}

std::optional<Key> TerminalConsole::readKey(bool wait) {
    State& st = *state_;
    for (;;) {
        int delay = st.decoder.followUpDelayMs();
        wtimeout(stdscr, delay > 0 ? delay : (wait ? -1 : 0));
        int ch = wgetch(stdscr);
        if (ch == KEY_RESIZE) {
            st.tooSmall = LINES < Screen::Rows || COLS < Screen::Cols;
            st.redrawAll = true;
            present();
            continue;
        }
        if (ch == ERR) {
            if (delay > 0) {
                std::optional<Key> key = st.decoder.expire();
                if (key && !st.tooSmall) return key;
                continue;
            }
            if (!wait) return std::nullopt;
            // A blocking read that fails has lost its terminal: answer Esc, which leads
            // every screen back towards the exit, and do not spin.
            ::usleep(20000);
            return keys::Esc;
        }
        if (ch < 0 || ch > 255) continue;
        std::optional<Key> key = st.decoder.feed(static_cast<std::uint8_t>(ch));
        if (key && !st.tooSmall) return key;
    }
}

Key TerminalConsole::waitKey() {
    if (!state_ || state_->stopped) return keys::Esc;
    present();
    for (;;) {
        if (std::optional<Key> key = readKey(true)) return *key;
    }
}

std::optional<Key> TerminalConsole::pollKey() {
    if (!state_ || state_->stopped) return std::nullopt;
    return readKey(false);
}

}  // namespace gob
