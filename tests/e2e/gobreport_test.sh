# gobreport as a process: exit statuses 0, 1 and 2 with messages on standard error, --help and
# --version on the program and its commands, extraction in the current directory, and control
# bytes of an archive escaped when standard output is a terminal.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
report="$(cd "$(dirname "$1")" && pwd)/gobreport"
demo="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
[ -x "$report" ] || e2e_fail "no gobreport beside $1"

# expect_status WANT CMD...: runs the command, keeping stdout and stderr in the scratch folder.
expect_status() {
    local want="$1" got=0
    shift
    "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || got=$?
    [ "$got" = "$want" ] || e2e_fail "status $got instead of $want: $* (stderr: $(cat "$E2E_TMP/err"))"
}
expect_err() { grep -F -q -- "$1" "$E2E_TMP/err" || e2e_fail "stderr lacks: $1"; }
expect_out() { grep -F -q -- "$1" "$E2E_TMP/out" || e2e_fail "stdout lacks: $1"; }
expect_no_out() { [ ! -s "$E2E_TMP/out" ] || e2e_fail "stdout is not empty"; }

expect_status 0 "$report" summary "$demo"
expect_out "Members      : 49"
[ ! -s "$E2E_TMP/err" ] || e2e_fail "a successful run wrote to stderr"

for command in "" summary list level cat extract grep check map show html help completion; do
    expect_status 0 "$report" $command --help
    expect_out "Examples:"
    expect_status 0 "$report" $command --version
    expect_out "gobreport 1.0.0"
done

# mkgob answers --help and --version; the completion scripts made at build time are the
# ones the program writes, and bash reads them.
build="$(dirname "$demo")"
expect_status 0 "$build/mkgob" --help
expect_out "Usage: mkgob OUT.GOB FILE..."
expect_status 0 "$build/mkgob" --version
expect_out "mkgob 1.0.0"
expect_status 2 "$build/mkgob" OUT.GOB
expect_err "Usage: mkgob OUT.GOB FILE..."
# It writes a whole archive over an old one, and never over a directory or a device.
mkdir "$E2E_TMP/packed"
echo text >"$E2E_TMP/packed/A.TXT"
expect_status 0 "$build/mkgob" "$E2E_TMP/packed/OUT.GOB" "$E2E_TMP/packed/A.TXT"
expect_status 0 "$build/mkgob" "$E2E_TMP/packed/OUT.GOB" "$E2E_TMP/packed/A.TXT" "$E2E_TMP/packed/A.TXT"
expect_status 0 "$report" list "$E2E_TMP/packed/OUT.GOB"
expect_out "2  A.TXT"
expect_status 1 "$build/mkgob" "$E2E_TMP/packed" "$E2E_TMP/packed/A.TXT"
expect_err "not a regular file"
[ "$(ls -A "$E2E_TMP/packed" | tr '\n' ' ')" = "A.TXT OUT.GOB " ] || e2e_fail "mkgob left: $(ls -A "$E2E_TMP/packed")"
"$report" completion bash | cmp -s - "$build/completions/gobreport.bash" ||
    e2e_fail "build/completions/gobreport.bash is not what gobreport writes"
bash -n "$build/completions/gobreport.bash" || e2e_fail "the bash completion does not parse"
[ "$(bash -c "source '$build/completions/gobreport.bash'
    COMP_WORDS=(gobreport check --form); COMP_CWORD=2; _gobreport; echo \"\${COMPREPLY[*]}\"")" = --format ] ||
    e2e_fail "bash does not complete check --form"

expect_status 1 "$report" list "$E2E_TMP/nothing.gob"
expect_err "File not Found!"
expect_no_out
expect_status 1 "$report" level "$demo" NOSUCH
expect_err "no level NOSUCH"
expect_status 2 "$report" level "$demo"
expect_err "LEVEL is required"
expect_status 2 "$report" frobnicate "$demo"

# The member's bytes unchanged, and extraction to its own name in the current directory.
cd "$E2E_TMP"
"$report" cat "$demo" JEDI.LVL >cat.out
expect_status 0 "$report" extract "$demo" jedi.lvl
cmp -s cat.out JEDI.LVL || e2e_fail "extract and cat differ"
expect_status 1 "$report" extract "$demo" JEDI.LVL
expect_err "already exists"
expect_status 0 "$report" extract "$demo" JEDI.LVL --force

# Memory runs out (a level list of one 40 MB line under a 30 MB limit): whether a command
# copes or not, it ends with status 0 or with one line and status 1, never by a signal.
head -c 40000000 /dev/zero | tr '\0' 'x' >long.data
{ printf 'GOB\n\x08\x5a\x62\x02'; cat long.data
  printf '\x01\x00\x00\x00\x08\x00\x00\x00\x00\x5a\x62\x02JEDI.LVL\x00\x00\x00\x00\x00'; } >LONG.GOB
rm long.data
program="$(dirname "$report")/gobinspect"
# check that cannot finish ends with status 2 and one line, as it does at a tighter limit
# where a level's passes cannot start their threads.
for run in "$report summary LONG.GOB" "$report grep --count LONG.GOB x" "$program LONG.GOB" \
           "$report check LONG.GOB" "$report check $demo"; do
    got=0
    limit=30000
    # (24 MB: room for the demo's check to finish)
    [ "$run" = "$report check $demo" ] && limit=24000
    (ulimit -v $limit; exec $run) >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || got=$?
    case "$got:$run" in
        0:*) ;;
        1:"$report check"*) ;;  # findings, and the summary line
        1:* | 2:"$report check"*)
            [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || e2e_fail "$run: not one line: $(cat "$E2E_TMP/err")" ;;
        *) e2e_fail "$run ended with status $got: $(cat "$E2E_TMP/err")" ;;
    esac
done
rm LONG.GOB

# A map of each demo level, in each format, and nothing else left in the folder.
mkdir maps
for format in png svg pdf; do
    expect_status 0 "$report" map "$demo" OUTPOST --objects --labels -o "maps/outpost.$format"
done
expect_status 0 "$report" map "$demo" 2 --layer 0 --objects --difficulty hard -o maps/refinery.png
expect_status 0 "$report" map "$demo" citadel -o maps/citadel.svg
[ "$(ls -A maps | tr '\n' ' ')" = "citadel.svg outpost.pdf outpost.png outpost.svg refinery.png " ] ||
    e2e_fail "maps folder holds: $(ls -A maps)"
[ "$(head -c 8 maps/outpost.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    e2e_fail "outpost.png is no PNG"
expect_status 2 "$report" map "$demo" OUTPOST -o maps/outpost.gif
# gobreport hands its drawing commands on to gobreport-draw beside it; without that program a
# drawing command fails with one line, and the others still run.
mkdir alone
cp "$report" alone/
expect_status 1 alone/gobreport map "$demo" OUTPOST -o maps/alone.svg
[ "$(cat "$E2E_TMP/err")" = "gobreport: cannot run $(pwd -P)/alone/gobreport-draw: No such file or directory" ] ||
    e2e_fail "map without gobreport-draw: $(cat "$E2E_TMP/err")"
[ ! -e maps/alone.svg ] || e2e_fail "map without gobreport-draw left a file"
expect_status 0 alone/gobreport level "$demo" OUTPOST
rm -r alone

# A sound of the demo, and a member that does not decode.
expect_status 0 "$report" show "$demo" LIFTRUN.VOC
expect_out "plays endless"
printf 'GOB\n\x17\x00\x00\x00Creative Voice \x01\x00\x00\x00\x08\x00\x00\x00\x0f\x00\x00\x00BAD.VOC\x00\x00\x00\x00\x00\x00' >BAD.GOB
expect_status 1 "$report" show BAD.GOB BAD.VOC
expect_err "BAD.VOC: VOC: 15 bytes, shorter than the 26-byte header"
expect_no_out

# A member whose name and text hold an escape byte, listed and searched on a real terminal.
printf 'GOB\n\x17\x00\x00\x00red \x1b[31m here\n\x01\x00\x00\x00\x08\x00\x00\x00\x0f\x00\x00\x00ESC\x1b.TXT\x00\x00\x00\x00\x00' >ESC.GOB
expect_status 0 "$report" grep ESC.GOB here
cmp -s out <(printf 'ESC\x1b.TXT:1:red \x1b[31m here\n') || e2e_fail "piped output is not raw"
e2e_start "$report" grep ESC.GOB here
status="$(e2e_wait_exit)"
[ "$status" = 0 ] || e2e_fail "grep on a terminal ended with $status"
e2e_wait_for 'ESC\x1b.TXT:1:red \x1b[31m here'
e2e_finish
echo "gobreport e2e: OK"
