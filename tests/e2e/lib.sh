# Helpers for the end-to-end tests: the real program runs in a detached tmux session of
# 80 x 25 on a private server, keys are sent to it and its screen is read back.
#
#   source "$(dirname "$0")/lib.sh"      # in tests/e2e/NAME_test.sh, run as
#   e2e_start "$1" "$2"                  #   bash NAME_test.sh GOBINSPECT DEMO.GOB
#   e2e_wait_for "List Files"
#   e2e_keys Down Enter
#   e2e_expect_row 1 "Filename      ..."
#   e2e_keys Escape
#   e2e_wait_exit                        # prints the exit status; fails unless it is 0
#   e2e_finish
#
# Every helper that fails prints what it waited for and the captured screen, then ends the
# script with status 1; an EXIT trap removes the tmux server and the scratch folder on any
# exit (a script that sets an EXIT trap of its own should call e2e_cleanup from it).
# E2E_TMP is a scratch folder for the test's own files (a working directory, say).

E2E_TIMEOUT=${E2E_TIMEOUT:-10}   # seconds a wait may take
E2E_KEY_PAUSE=${E2E_KEY_PAUSE:-0.1}  # between keys: longer than the program's escape delay
E2E_SOCKET="gobe2e-$$"
E2E_SESSION="e2e"
E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/gobe2e.XXXXXX")"
E2E_STATUS_FILE="$E2E_TMP/.exit-status"

# tmux with UTF-8 forced on: the captured screen holds the code page glyphs as UTF-8.
e2e_tmux() {
    LC_ALL=C.UTF-8 TERM=xterm-256color tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    # The server leaves its socket behind.
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Prints the captured screen, 25 rows, trailing blanks dropped.
e2e_screen() {
    e2e_tmux capture-pane -p -t "$E2E_SESSION" 2>/dev/null
}

e2e_fail() {
    {
        echo "e2e: FAIL: $*"
        echo "----- screen -----"
        e2e_screen || echo "(no screen: the tmux session is gone)"
        echo "------------------"
    } >&2
    exit 1
}

# e2e_start CMD [ARG...]: runs the command in a new 80 x 25 session, in the current directory,
# with TERM=xterm-256color. Its exit status is kept for e2e_wait_exit; the pane stays open
# after the end so that what is left on the screen can still be read.
e2e_start() {
    command -v tmux >/dev/null 2>&1 || e2e_fail "tmux is not installed"
    [ $# -gt 0 ] || e2e_fail "e2e_start needs a command"
    rm -f "$E2E_STATUS_FILE"
    local runner="$E2E_TMP/.run.sh"
    {
        echo 'export TERM=xterm-256color'
        printf 'cd %q || exit 1\n' "$PWD"
        printf '%q ' "$@"
        echo
        printf 'echo $? > %q\n' "$E2E_STATUS_FILE"
        echo 'exec sleep 86400'
    } >"$runner"
    e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 "bash $(printf '%q' "$runner")" ||
        e2e_fail "tmux could not start a session"
    e2e_tmux set-option -g status off >/dev/null
    e2e_tmux set-option -g window-size manual >/dev/null 2>&1 || true
    e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null 2>&1 || true
    local size
    size="$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_width}x#{pane_height}')"
    [ "$size" = "80x25" ] || e2e_fail "the pane is $size instead of 80x25"
}

# e2e_keys KEY...: sends each argument as one key press (tmux key names such as Up, Down,
# Enter, Escape, F1, BSpace, or a plain text sent as it stands), pausing between them so
# that Esc followed by a letter is not read as Alt+letter.
e2e_keys() {
    local key
    for key in "$@"; do
        e2e_tmux send-keys -t "$E2E_SESSION" "$key" || e2e_fail "could not send the key $key"
        sleep "$E2E_KEY_PAUSE"
    done
}

# e2e_type TEXT: types the text literally, never read as key names.
e2e_type() {
    e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1" || e2e_fail "could not type $1"
    sleep "$E2E_KEY_PAUSE"
}

# e2e_resize COLS ROWS: changes the size of the terminal the program runs in.
e2e_resize() {
    e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" || e2e_fail "could not resize"
    sleep "$E2E_KEY_PAUSE"
}

# Runs the check "$@" every tenth of a second until it succeeds or TIMEOUT (whole seconds)
# pass.
e2e_poll() {
    local timeout="$1"
    shift
    local tries=$((timeout * 10))
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    "$@"
}

e2e_screen_has() { e2e_screen | grep -F -q -- "$1"; }
e2e_screen_lacks() { ! e2e_screen_has "$1"; }

# Prints row N (1-25) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

e2e_row_is() {
    local got
    got="$(e2e_row "$1")"
    [ "${got%"${got##*[! ]}"}" = "${2%"${2##*[! ]}"}" ]
}

# e2e_wait_for TEXT [TIMEOUT]: waits until the screen shows TEXT anywhere.
e2e_wait_for() {
    e2e_poll "${2:-$E2E_TIMEOUT}" e2e_screen_has "$1" || e2e_fail "the screen never showed: $1"
}

# e2e_wait_gone TEXT [TIMEOUT]: waits until TEXT has left the screen.
e2e_wait_gone() {
    e2e_poll "${2:-$E2E_TIMEOUT}" e2e_screen_lacks "$1" || e2e_fail "the screen still shows: $1"
}

# e2e_expect_row N TEXT [TIMEOUT]: waits until row N reads TEXT (trailing blanks ignored).
e2e_expect_row() {
    e2e_poll "${3:-$E2E_TIMEOUT}" e2e_row_is "$1" "$2" ||
        e2e_fail "row $1 is not \"$2\" but \"$(e2e_row "$1")\""
}

# e2e_wait_exit [TIMEOUT]: waits for the program to end and prints its exit status. Returns
# that status, so under set -e a nonzero one ends the test; status=$(e2e_wait_exit || true)
# keeps it instead.
e2e_wait_exit() {
    e2e_poll "${1:-$E2E_TIMEOUT}" test -s "$E2E_STATUS_FILE" || e2e_fail "the program did not end"
    local status
    status="$(cat "$E2E_STATUS_FILE")"
    echo "$status"
    return "$status"
}

# e2e_finish: ends the session and removes the scratch folder.
e2e_finish() {
    e2e_cleanup
    trap - EXIT
}
