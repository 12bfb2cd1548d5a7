# gobreport under a file-size limit (ulimit -f): a write past it fails as any failed write
# does, saying why, with status 1 and nothing left behind; the limit's signal does not end the
# program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
report="$(cd "$(dirname "$1")" && pwd)/gobreport"
demo="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
[ -x "$report" ] || e2e_fail "no gobreport beside $1"
cd "$E2E_TMP"
mkdir maps

# limited CMD...: runs gobreport with files limited to 8 KiB; prints its status.
limited() {
    local got=0
    (ulimit -f 8 && exec "$report" "$@") >out 2>err || got=$?
    echo "$got"
}

got="$(limited map "$demo" OUTPOST --size 4096 -o maps/outpost.png)"
[ "$got" = 1 ] || e2e_fail "map: status $got instead of 1: $(cat err)"
grep -F -q "File too large" err || e2e_fail "map: stderr is: $(cat err)"
[ -z "$(ls -A maps)" ] || e2e_fail "map: left behind: $(ls -A maps)"

member="$("$report" list "$demo" | awk '$3 + 0 > 9000 { print $2; exit }')"
[ -n "$member" ] || e2e_fail "the demo archive holds no member over 9000 bytes"
got="$(limited cat "$demo" "$member")"
[ "$got" = 1 ] || e2e_fail "cat: status $got instead of 1"
[ "$(cat err)" = "gobreport: cannot write to standard output: File too large" ] ||
    e2e_fail "cat: stderr is: $(cat err)"

# Without the limit both work.
"$report" map "$demo" OUTPOST --size 4096 -o maps/outpost.png 2>err || e2e_fail "map: $(cat err)"
[ -s maps/outpost.png ] || e2e_fail "no map"
e2e_finish
