# gobinspect's own options: --help, -h and --version answer on standard output with status 0,
# before any terminal is needed, and every other command line is an archive name as before.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
report="$(dirname "$program")/gobreport"

# run_cli WANT ARG...: runs gobinspect without a terminal, stdout and stderr kept.
run_cli() {
    local want="$1" got=0
    shift
    "$program" "$@" <"/dev/null" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || got=$?
    [ "$got" = "$want" ] || e2e_fail "status $got instead of $want: gobinspect $*"
}

cd "$E2E_TMP"
for option in --help -h; do
    run_cli 0 "$option"
    head -n 1 out | grep -q '^Usage: gobinspect ARCHIVE$' || e2e_fail "$option: no usage line"
    for text in '".GOB" added' "letter case" "Esc ends the program" "man gobinspect" "man -l man/gobinspect.1" "gobreport"; do
        grep -F -q -- "$text" out || e2e_fail "$option: the usage text lacks $text"
    done
    [ ! -s err ] || e2e_fail "$option wrote to standard error"
done

run_cli 0 --version
version="$("$report" --version)"
[ "$(cat out)" = "gobinspect ${version#gobreport }" ] || e2e_fail "version line: $(cat out)"
[ -n "${version#gobreport }" ] || e2e_fail "gobreport gave no version"

# Anything else is still an archive name, refused as before.
for tail in --HELP -help --hel -H --versio "--help x" "-h -h"; do
    # shellcheck disable=SC2086
    run_cli 1 $tail
    [ "$(cat err)" = "File not Found!" ] || e2e_fail "gobinspect $tail: $(cat err)"
    [ ! -s out ] || e2e_fail "gobinspect $tail wrote to standard output"
done
run_cli 1
[ "$(cat err)" = "No File" ] || e2e_fail "no argument: $(cat err)"

# A refusal naming the archive never sends a control byte of the name to the terminal.
mkdir $'E\ec.GOB'
run_cli 1 $'e\ec'
grep -F -q 'E\x1bC.GOB' err || e2e_fail "the name is not escaped: $(od -c err)"
! grep -q $'\e' err || e2e_fail "a raw escape byte reached standard error"

# A text that cannot be written is a failure, said on standard error.
status=0
"$program" --help >/dev/full 2>err || status=$?
[ "$status" = 1 ] || e2e_fail "--help to a full device gave status $status"
grep -q '^gobinspect: cannot write to standard output: ' err || e2e_fail "no write failure line"

# On a terminal the usage text stands on the normal screen: no full-screen mode is entered.
e2e_start bash -c "echo SHELL-MARKER; '$program' --help; echo status=\$?"
e2e_wait_for "status=0"
e2e_screen_has "SHELL-MARKER" || e2e_fail "the shell's screen was replaced"
e2e_screen_has "Usage: gobinspect ARCHIVE" || e2e_fail "the usage text is not on the screen"
e2e_finish
echo "gobinspect command line e2e: OK"
