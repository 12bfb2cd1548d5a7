#!/usr/bin/env bash
# gobreport_distinct.sh [BUILD_DIR]: whole-process pairs on the level of distinct geometry
# (bench/distinct_level.h, written by BUILD_DIR/bench/make_distinct_level), each command
# against a plain program over exactly the bytes of the level's three members as one file,
# both pinned to the same CPUs, one run of each in turn; prints the median of the pairs'
# ratios, their spread, and each side's peak memory:
#
#   gobreport grep ARCHIVE TEXT (no line matches)  /  grep -ci TEXT   goal <= 1.5
#   gobreport level --json ARCHIVE LEVEL           /  wc -l           goal <= 1.5
#
# Peak memory is GNU time's figure (/usr/bin/time, Debian's "time"), "?" without it.
# Environment: RUNS (pairs timed, default 11), WARMUP (pairs not counted, default 2), PIN
# (CPUs as taskset takes them; default the first three this shell may use), TMPDIR (where the
# 340 MB of fixture files go, removed at the end). The level scan runs its passes on three
# threads: with fewer CPUs the figures are printed without a verdict.
set -euo pipefail

build=${1:-build}
build=${build%/}
runs=${RUNS:-11}
warmup=${WARMUP:-2}

gobreport=$build/gobreport
[[ -x "$gobreport" ]] || gobreport=$build/src/gobreport
if [[ ! -x "$gobreport" ]]; then
    echo "gobreport_distinct: skipped: no gobreport in $build (yet)"
    exit 0
fi
maker=$build/bench/make_distinct_level
if [[ ! -x "$maker" ]]; then
    echo "gobreport_distinct: $maker is missing: cmake --build $build --target make_distinct_level" >&2
    exit 1
fi
for tool in python3 grep wc taskset; do
    if ! command -v "$tool" >/dev/null; then
        echo "gobreport_distinct: $tool is needed" >&2
        exit 1
    fi
done
buildType=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [[ "$buildType" != "Release" ]]; then
    echo "gobreport_distinct: note: $build is a ${buildType:-unknown} build; the goals are meant for Release"
fi
pin=${PIN:-$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:3]))')}

work=$(mktemp -d "${TMPDIR:-/tmp}/gobreport_distinct.XXXXXX")
trap 'rm -rf "$work"' EXIT
bytes=$("$maker" "$work/LEVEL.GOB" "$work/MEMBERS.TXT")
sync "$work/LEVEL.GOB" "$work/MEMBERS.TXT" 2>/dev/null || sync
echo "gobreport_distinct: 3 members, $bytes bytes; pinned to CPUs $pin"

report="$build/bench/gobreport_distinct.json"
mkdir -p "$build/bench"
python3 - "$report" "$runs" "$warmup" "$pin" "$gobreport" "$work" <<'PY'
import json, os, statistics, subprocess, sys, time

report, runs, warmup, pin, gobreport, work = sys.argv[1:]
runs, warmup = int(runs), int(warmup)
cpus = len(pin.split(","))
text = "teleporter"  # in no line of the level
pin_cmd = ["taskset", "-c", pin]
cases = [
    # label, measured, baseline, goal, CPUs the goal assumes, statuses that are no failure
    ("gobreport grep, no match/grep -ci",
     pin_cmd + [gobreport, "grep", work + "/LEVEL.GOB", text],
     pin_cmd + ["grep", "-ci", text, work + "/MEMBERS.TXT"], 1.5, 1, (0, 1)),
    ("gobreport level --json/wc -l",
     pin_cmd + [gobreport, "level", "--json", work + "/LEVEL.GOB", "LEVEL"],
     pin_cmd + ["wc", "-l", work + "/MEMBERS.TXT"], 1.5, 3, (0,)),
]

def timed(command, accepted):
    # Output to a pipe read to the end: a program writing to /dev/null may stop early.
    start = time.perf_counter()
    child = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if child.returncode not in accepted:
        sys.exit(f"gobreport_distinct: {' '.join(command)} failed with status {child.returncode}")
    return elapsed

def peak_kib(command):
    # GNU time's figure: the peak the kernel reports for a child of this interpreter would
    # count the interpreter's own pages, copied when it forked.
    if not os.access("/usr/bin/time", os.X_OK):
        return "?"
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    lines = done.stderr.strip().splitlines()
    return lines[-1] if lines else "?"

results = {}
for label, measured, baseline, goal, assumed, accepted in cases:
    ratios, a_times, b_times = [], [], []
    for pair in range(warmup + runs):
        if pair % 2 == 0:
            a = timed(measured, accepted)
            b = timed(baseline, accepted)
        else:
            b = timed(baseline, accepted)
            a = timed(measured, accepted)
        if pair < warmup:
            continue
        a_times.append(a)
        b_times.append(b)
        ratios.append(a / b)
    ratio = statistics.median(ratios)
    verdict = (f"not judged: {cpus} CPUs, the goal assumes {assumed}" if cpus < assumed
               else ("met" if ratio <= goal else "NOT met"))
    peaks = (peak_kib(measured), peak_kib(baseline))
    print(f"ratio {label}: {ratio:.2f} (goal <= {goal:g}), pairs {min(ratios):.2f}-{max(ratios):.2f},"
          f" {statistics.median(a_times) * 1000:.1f} ms/{statistics.median(b_times) * 1000:.1f} ms;"
          f" {verdict}")
    print(f"  peak memory: {peaks[0]} KiB/{peaks[1]} KiB")
    results[label] = {"ratios": ratios, "seconds": a_times, "baselineSeconds": b_times,
                      "median": ratio, "peakKiB": peaks}
with open(report, "w") as out:
    json.dump({"pin": pin, "runs": runs, "cases": results}, out, indent=2)
PY
echo "gobreport_distinct: the time of every pair in $report"
