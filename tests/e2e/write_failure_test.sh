# gobreport as a process whose standard output cannot be written: a full device and a closed
# descriptor give one line on standard error and status 1 for every command (2 for check: a
# check whose findings are lost could not be done), and a file
# opened under the closed descriptor's number never receives the answer.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
report="$(cd "$(dirname "$1")" && pwd)/gobreport"
demo="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
[ -x "$report" ] || e2e_fail "no gobreport beside $1"
cd "$E2E_TMP"

commands=(
    "summary $demo"
    "summary --json $demo"
    "list $demo"
    "list --json $demo"
    "level $demo OUTPOST"
    "level --json $demo 1"
    "grep $demo logic"
    "grep --json $demo logic"
    "grep --count $demo logic"
    "cat $demo JEDI.LVL"
    "extract $demo JEDI.LVL -o extracted.lvl"
    "extract $demo JEDI.LVL -o -"
    "map $demo OUTPOST --format png -o -"
    "check $demo"
    "check --json $demo"
    "--help"
    "--version"
    "level --help"
)

# expect_lost HOW REASON CMD...: standard output redirected by HOW (full or closed).
expect_lost() {
    local how="$1" reason="$2" got=0 want=1
    shift 2
    [ "$1" = check ] && want=2
    case "$how" in
        full) "$report" "$@" >/dev/full 2>err || got=$? ;;
        closed) "$report" "$@" >&- 2>err || got=$? ;;
    esac
    [ "$got" = "$want" ] || e2e_fail "status $got instead of $want with stdout $how: gobreport $*"
    [ "$(cat err)" = "gobreport: cannot write to standard output: $reason" ] ||
        e2e_fail "stdout $how: gobreport $*: stderr is: $(cat err)"
}

for command in "${commands[@]}"; do
    # shellcheck disable=SC2086
    expect_lost full "No space left on device" $command
    # shellcheck disable=SC2086
    expect_lost closed "Bad file descriptor" $command
done
cmp -s extracted.lvl <("$report" cat "$demo" JEDI.LVL) || e2e_fail "the extracted file is not complete"

# The same commands with a working standard output answer as before (check finds the demo's
# deliberate mistakes, so its status is 1).
for command in "${commands[@]}"; do
    # shellcheck disable=SC2086
    "$report" $command >out 2>err || [ "${command%% *}" = check ] ||
        e2e_fail "gobreport $command failed: $(cat err)"
    [ -s out ] || e2e_fail "gobreport $command: no answer"
    ! grep -q "cannot write" err || e2e_fail "gobreport $command: $(cat err)"
done
echo "gobreport write failure e2e: OK"
