# An extraction ended by a signal in the middle of its copy leaves nothing behind, in both
# programs: no temporary file beside the target, and the target as it was. The fault shim
# raises the signal after a few chunks have been written (or as the copy is put in place),
# and can take away the unnamed files, so that the named temporary is used instead.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
report="$(dirname "$program")/gobreport"
build="$(cd "$(dirname "$2")" && pwd)"  # the demo archive lies at the top of the build
shim="$build/fault_shim.so"
[ -x "$report" ] || e2e_fail "no gobreport beside $1"
[ -x "$build/mkgob" ] && [ -f "$shim" ] || e2e_fail "no mkgob or fault shim in $build"

cd "$E2E_TMP"
# One member of 1 MiB: 64 chunks to copy.
head -c 1048576 /dev/urandom >BIG.DAT
"$build/mkgob" BIG.GOB BIG.DAT >/dev/null
mkdir out

# The folder holds exactly the names given (none: empty), and a kept target its old bytes.
expect_folder() {
    local got want
    got="$(cd out && ls -A | tr '\n' ' ')"
    want="$*"
    [ "$got" = "${want:+$want }" ] || e2e_fail "$case: out/ holds [$got] instead of [$want]"
}
expect_old_target() {
    cmp -s out/BIG.DAT old.bin || e2e_fail "$case: the target changed"
}

# interrupt SIGNAL STATUS AT [NO_TMPFILE] [--force]: gobreport extract under the shim.
interrupt() {
    local sig="$1" want="$2" at="$3" tmpfile="$4" got=0
    shift 4
    # (The braces keep the shell's own "Terminated" notices out of the log.)
    { env LD_PRELOAD="$shim" GOBSHIM_SIGNAL="$sig" GOBSHIM_SIGNAL_AT="$at" \
        ${tmpfile:+GOBSHIM_NO_TMPFILE=1} \
        "$report" extract BIG.GOB BIG.DAT -o out/BIG.DAT "$@" >/dev/null; } 2>/dev/null || got=$?
    [ "$got" = "$want" ] || e2e_fail "$case: status $got instead of $want"
}

printf 'the old contents\n' >old.bin
for tmpfile in "" 1; do
    for signal in "15 143" "2 130" "1 129" "9 137"; do
        read -r sig status <<<"$signal"
        # SIGKILL cannot be caught: only a file without a name is sure to go with the process.
        [ "$sig" = 9 ] && [ -n "$tmpfile" ] && continue
        case="signal $sig, new target${tmpfile:+, no unnamed files}"
        rm -rf out && mkdir out
        interrupt "$sig" "$status" write:3 "$tmpfile"
        expect_folder

        case="signal $sig, existing target${tmpfile:+, no unnamed files}"
        cp old.bin out/BIG.DAT
        interrupt "$sig" "$status" write:3 "$tmpfile" --force
        expect_folder BIG.DAT
        expect_old_target
    done
    # A signal while the complete copy is linked to a temporary name beside the target
    # (unnamed files only) takes the name away again; one that comes during the final
    # rename waits for it, so the target is then the whole member.
    if [ -z "$tmpfile" ]; then
        case="SIGTERM as the copy gets its temporary name"
        interrupt 15 143 linkat:1 "" --force
        expect_folder BIG.DAT
        expect_old_target
    fi
    case="SIGTERM during the rename${tmpfile:+, no unnamed files}"
    interrupt 15 143 rename:1 "$tmpfile" --force
    expect_folder BIG.DAT
    cmp -s out/BIG.DAT BIG.DAT || e2e_fail "$case: the target is not the whole member"

    # Left alone, the same runs copy the whole member.
    case="no signal${tmpfile:+, no unnamed files}"
    rm -rf out && mkdir out
    env LD_PRELOAD="$shim" ${tmpfile:+GOBSHIM_NO_TMPFILE=1} \
        "$report" extract BIG.GOB BIG.DAT -o out/BIG.DAT >/dev/null
    cmp -s out/BIG.DAT BIG.DAT || e2e_fail "$case: the copy differs from the member"
    env LD_PRELOAD="$shim" ${tmpfile:+GOBSHIM_NO_TMPFILE=1} \
        "$report" extract BIG.GOB BIG.DAT -o out/BIG.DAT --force >/dev/null
    cmp -s out/BIG.DAT BIG.DAT || e2e_fail "$case: the replacing copy differs from the member"
    expect_folder BIG.DAT
done

# gobinspect: E, the one member, its own free name; a signal mid-copy. After SIGTERM the
# user's screen comes back; after either the folder holds the archive alone (SIGKILL only
# where the file system has unnamed files).
for run in "15 143 " "15 143 1" "9 137 "; do
    read -r sig want tmpfile <<<"$run"
    case="gobinspect, signal $sig${tmpfile:+, no unnamed files}"
    rm -rf inspect && mkdir inspect && cp BIG.GOB inspect/
    cd inspect
    e2e_start bash -c "echo SHELL-MARKER; exec env LD_PRELOAD='$shim' GOBSHIM_SIGNAL=$sig \
        GOBSHIM_SIGNAL_AT=write:3 ${tmpfile:+GOBSHIM_NO_TMPFILE=1} '$program' BIG.GOB"
    e2e_wait_for "List Files"
    e2e_keys e
    e2e_wait_gone "List Files"
    e2e_keys Enter
    status="$(e2e_wait_exit || true)"
    [ "$status" = "$want" ] || e2e_fail "$case: exit status $status"
    if [ "$sig" = 15 ]; then
        e2e_wait_for "SHELL-MARKER"
        e2e_screen_lacks "Extracting" || e2e_fail "$case: the user's screen did not come back"
    fi
    [ "$(ls -A | tr '\n' ' ')" = "BIG.GOB " ] || e2e_fail "$case: the folder holds $(ls -A)"
    e2e_tmux kill-session -t "$E2E_SESSION"
    cd ..
done
e2e_finish
