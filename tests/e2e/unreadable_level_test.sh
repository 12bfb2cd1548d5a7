# gobreport level over an archive that turns out cut short while it runs (the fault shim makes
# the reads of one level member find the end of the file): exit status 1 and the reader's
# line on standard error, never a report of zeros.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
report="$(cd "$(dirname "$1")" && pwd)/gobreport"
demo="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
shim="$(dirname "$demo")/fault_shim.so"
[ -x "$report" ] && [ -f "$shim" ] || e2e_fail "no gobreport beside $1 or no fault shim"

cd "$E2E_TMP"
for member in OUTPOST.LEV OUTPOST.O OUTPOST.INF; do
    offset="$("$report" list "$demo" | awk -v name="$member" '$2 == name { print $4 }')"
    [ -n "$offset" ] || e2e_fail "the demo archive holds no $member"
    for json in "" --json; do
        got=0
        LD_PRELOAD="$shim" GOBSHIM_EOF_AT="$offset" "$report" level $json "$demo" outpost \
            >out 2>err || got=$?
        [ "$got" = 1 ] || e2e_fail "$member $json: status $got instead of 1"
        grep -F -q "past the end" err || e2e_fail "$member $json: stderr is: $(cat err)"
        [ "$(wc -l <err)" = 1 ] || e2e_fail "$member $json: more than one line on stderr"
        [ ! -s out ] || e2e_fail "$member $json: a report was written"
    done
done
"$report" level "$demo" outpost >out || e2e_fail "the whole archive is refused"
e2e_finish
