# The program on the demo archive in a real terminal: summary, main menu, file list paging,
# a resize below 80 x 25 and back, and Esc back to the shell, whose screen comes back.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program="$1"
demo="$2"

# Without a terminal a valid archive is refused with one line and status 1.
if out="$("$program" "$demo" </dev/null 2>&1 >/dev/null)"; then
    echo "e2e: FAIL: started without a terminal" >&2
    exit 1
fi
case "$out" in *"needs a terminal"*) ;; *) echo "e2e: FAIL: no-terminal line was: $out" >&2; exit 1 ;; esac

# A refusal is printed on the normal screen, before the full-screen mode, with status 1.
cd "$E2E_TMP"
e2e_start bash -c "echo SHELL-MARKER; '$program' NOSUCH; echo status=\$?"
e2e_wait_for "File not Found!"
e2e_wait_for "status=1"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_start bash -c "echo SHELL-MARKER; '$program' '$demo'"
e2e_wait_for "List Files"
e2e_screen_has "Gobfile: DEMO.GOB" || e2e_fail "no archive name on row 1"
e2e_screen_has "JEDI.LVL    : YES" || e2e_fail "JEDI.LVL not reported"
e2e_screen_lacks "SHELL-MARKER" || e2e_fail "the full-screen mode did not take the screen"

# List Files pages after 21 members; Esc at the page break goes back to the summary.
e2e_keys Enter
e2e_wait_for "Filename         Size          Offset"
e2e_expect_row 23 ""
first_row="$(e2e_row 2)"
e2e_keys Space
e2e_wait_gone "$first_row"
e2e_keys Escape
e2e_wait_for "List Files"

# Too small a terminal gets a notice until it is big enough again.
e2e_resize 70 20
e2e_wait_for "80 x 25"
e2e_resize 80 25
e2e_wait_for "List Files"

e2e_keys Escape
status="$(e2e_wait_exit)"
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_wait_for "SHELL-MARKER"
e2e_screen_lacks "Gobfile:" || e2e_fail "the user's screen did not come back"
e2e_tmux kill-session -t "$E2E_SESSION"

# Ctrl+C and SIGTERM end the program and give the user's screen back.
e2e_start bash -c "trap true INT; echo SHELL-MARKER; '$program' '$demo'; echo status=\$?"
e2e_wait_for "List Files"
e2e_keys C-c
e2e_wait_for "status=130"
e2e_screen_has "SHELL-MARKER" || e2e_fail "Ctrl+C did not give the screen back"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_start bash -c "echo SHELL-MARKER; '$program' '$demo' </dev/tty & pid=\$!; sleep 1; kill -TERM \$pid; wait \$pid; echo status=\$?"
e2e_wait_for "status=143"
e2e_screen_has "SHELL-MARKER" || e2e_fail "SIGTERM did not give the screen back"
e2e_screen_lacks "Gobfile:" || e2e_fail "SIGTERM left the full-screen mode on"
e2e_finish
