#!/usr/bin/env bash
# Makes the fuzz seeds under fuzz/seeds/<target>/ from the demo sources and a few hostile
# inputs written here. ./test copies them into each target's corpus. Run it again (after a
# build, which makes build/mkgob) when the demo or this script changes, and commit the result:
#   fuzz/make_seeds.sh [MKGOB]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkgob="${1:-$root/build/mkgob}"
[ -x "$mkgob" ] || { echo "make_seeds: no $mkgob (build first, or name it)" >&2; exit 1; }
demo="$root/samples/demo"
seeds="$root/fuzz/seeds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Only the folders made here: other targets keep seeds of their own beside them.
targets=(level_scan_fuzz catalogue_fuzz directory_fuzz report_fuzz level_map_fuzz)
for target in "${targets[@]}"; do
    rm -rf "${seeds:?}/$target"
    mkdir -p "$seeds/$target"
done

# The first lines of FILE, up to about BYTES, cut at a line end: seeds stay small.
head_lines() { head -c "$2" "$1" | sed '$d'; }

# u32 N: four bytes, little-endian.
u32() {
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
    printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}
# entry OFFSET SIZE NAME: one directory entry, the name padded (or cut) to 13 bytes.
entry() {
    u32 "$1"
    u32 "$2"
    printf '%s' "$3" | head -c 13
    head -c $((13 - $(printf '%s' "$3" | head -c 13 | wc -c))) /dev/zero
}

# ---- level members: the demo levels, and members that hold what a level should not.
lv="$seeds/level_scan_fuzz"
for level in OUTPOST REFINERY CITADEL; do
    for ext in LEV O INF; do head_lines "$demo/$level.$ext" 4096 >"$lv/${level,,}-${ext,,}"; done
done
for ext in LEV O; do cp "$demo/TESTBED.$ext" "$lv/testbed-${ext,,}"; done
printf 'LEV 2.1\n/* a comment that never ends\nNUMSECTORS 2\nSECTOR 0\n WALLS 4\n' >"$lv/unclosed-comment"
printf 'NUMSECTORS 99999999999\nTEXTURES -7\nSECTOR 0\n VERTICES 2147483648\n WALLS &HFFFFFFFF\n FLAGS 4294967295 0 0\n LAYER -2147483649\n' >"$lv/huge-counts"
printf 'LeV 2.1\r\nnumsectors 1\r\nsector 0\r\n\tflags 2050 0 0\r\n layer 3\r\n WaLlS 3\r\n vertices 3' >"$lv/mixed-case-crlf"
{
    printf 'OBJECTS 3\nCLASS: SPRITE DIFF: -3\n SEQ\n  LOGIC: STORM1\n  TYPE: TROOP\n  LOGIC: COMMANDO\n SEQEND\n'
    printf 'CLASS: SAFE DIFF: 2\n SEQ\n  LOGIC: GENERATOR OFFICERR\n  MAX_ALIVE: 9999999\n  NUM_TERMINATE: -1\n  MAX_ALIVE: 3\n'
    printf 'CLASS: SPIRIT DIFF: 7\n SEQ\n  LOGIC: I_OFFICERY LOGIC: RED\n  VUE: A.VUE\n  VUE_APPEND: B.VUE\n SEQEND\n SEQEND\n'
} >"$lv/object-logics"
printf 'ITEMS 2\nITEM: SECTOR NAME: a\n SEQ\n  CLASS: ELEVATOR MOVE_FLOOR /* x */ CLASS: TRIGGER\n  MESSAGE: 1 a SET_BITS 1 CLEAR_BITS 2\n  CLASS: TELEPORTER CHUTE\n/*\n SEQEND\n*/ CLASS: TRIGGER SWITCH1\n' >"$lv/inf-classes"
{
    printf 'NUMSECTORS 1\nSECTOR 0\n WALLS 1\n'
    head -c 20000 /dev/zero | tr '\0' 'W'
    printf ' LOGIC: TROOP DIFF: 1 /* */ #\n'
} >"$lv/long-line"
printf 'LEV\0 2.1\nNUMSECTORS\0 3\n\0\0\nSECTOR 0\n\xff\x00\n' >"$lv/zero-bytes"

# ---- level lists.
cl="$seeds/catalogue_fuzz"
cp "$demo/JEDI.LVL" "$cl/demo"
printf 'LEVELS 99999\nA, OUTPOST\nB, CITADEL, X\n' >"$cl/too-many"
printf 'LEVELS 4\r\nno comma here\r\n, OUTPOST,\r\n"Quoted, title", citadel\r\nA.B, A.B\r\n' >"$cl/odd-lines"
printf 'LEVELS -1\nT, OUTPOST\nT, OUTPOST\nT, outpost\n' >"$cl/repeated"
{
    printf 'LEVELS 1\n'
    head -c 3000 /dev/zero | tr '\0' 'T'
    printf ', OUTPOST\n\0\n'
} >"$cl/long-title"

# ---- archives: a small one of demo members, and hostile directories.
ar="$seeds/directory_fuzz"
small=(JEDI.LVL TESTBED.LEV TESTBED.O TEXT.MSG CUTSCENE.LST)
(cd "$demo" && "$mkgob" "$work/small.gob" "${small[@]}" >/dev/null)
cp "$work/small.gob" "$ar/demo-small"
mkdir "$work/names"
printf 'alpha\r\nbeta\r\n' >"$work/names/NOTES.TXT"
printf 'alpha\nBETA \033[31m red\n' >"$work/names/notes.txt"
printf 'BETA\0\1binary' >"$work/names/PIC.BM"
: >"$work/names/EMPTY.TXT"
(cd "$work/names" && "$mkgob" "$work/names.gob" NOTES.TXT notes.txt PIC.BM EMPTY.TXT >/dev/null)
cp "$work/names.gob" "$ar/repeated-names"
{ printf 'GOB\n'; u32 8; u32 0; } >"$ar/no-members"
{ printf 'GOB\n'; u32 8; u32 4294967295; } >"$ar/huge-count"
{ printf 'GOB\n'; u32 4000; } >"$ar/directory-past-end"
# Overlapping members, names that differ in case only, control bytes and "#1" as names.
{
    printf 'GOB\n'
    u32 27
    printf 'line one\nline two\n\n'
    u32 5
    entry 8 13 'A.TXT'
    entry 8 13 'a.txt'
    entry 12 9 $'\033]0;T\007.TXT'
    entry 0 8 '#1'
    entry 27 0 'EMPTY'
} >"$ar/hostile-entries"
{ printf 'GOB\n'; u32 12; printf 'ABCD'; u32 1; entry 8 4096 'PAST.END'; } >"$ar/member-past-end"
{
    printf 'GOB\n'
    u32 12
    printf 'ABCD'
    u32 2
    entry 8 4 'THIRTEENCHARS'
    entry 8 4 $'\xe9\x80\x9a.LEV'
} >"$ar/unterminated-names"
cp "$ar"/* "$seeds/report_fuzz/"

# ---- level maps: the three members in one text (each reader takes its own lines): a demo
# level, and a huge sector beside a small one, a vertex at 1e308, a wall naming a vertex and a
# sector that do not exist, objects out of reach and an INF item naming no sector.
mp="$seeds/level_map_fuzz"
mkdir -p "$mp"
cp "$demo/TESTBED.LEV" "$mp/testbed"
{
    printf 'LEV 2.1\nTEXTURES 1\n TEXTURE: A.BM\nNUMSECTORS 3\n'
    for s in "0 huge -3000 3000 0" "1 tiny 0 50 -20" "2 far 100 1e308 -8"; do
        set -- $s
        printf 'SECTOR %s\n NAME %s\n FLOOR ALTITUDE %s\n LAYER %s\n VERTICES 4\n' "$1" "$2" "$5" "$1"
        printf '  X: %s Z: %s\n' "$3" "$3" "$4" "$3" "$4" "$4" "$3" "$4"
        printf ' WALLS 4\n'
        printf '  WALL LEFT: 0 RIGHT: 1 ADJOIN: 1 MIRROR: 2\n  WALL LEFT: 1 RIGHT: 2 ADJOIN: -1\n'
        printf '  WALL LEFT: 2 RIGHT: 9 ADJOIN: 40 MIRROR: 7\n  WALL LEFT: 3 RIGHT: 0 ADJOIN: -1\n'
    done
    printf 'O 1.1\nOBJECTS 3\n'
    for place in "1e308 0" "10 10" "1e5 0"; do
        set -- $place
        printf 'CLASS: SPRITE DATA: 0 X: %s Y: 0 Z: %s DIFF: 1\n SEQ\n  LOGIC: I_OFFICERR\n SEQEND\n' "$1" "$2"
    done
    printf 'INF 1.0\nITEMS 2\nITEM: SECTOR NAME: nowhere\n SEQ\n  CLASS: ELEVATOR DOOR\n SEQEND\n'
    printf 'ITEM: LINE NAME: tiny NUM: 3\n SEQ\n  CLASS: TRIGGER SWITCH1\n SEQEND\n'
} >"$mp/hostile"

# ---- asset decoders: the demo's sounds, tunes, models and paths as the build made them, and
# the small worked layouts.
gobreport="$root/build/src/gobreport"
demogob="$root/build/DEMO.GOB"
[ -x "$gobreport" ] && [ -f "$demogob" ] || { echo "make_seeds: build the demo first" >&2; exit 1; }
asset_targets=(voc_fuzz gmd_fuzz model3d_fuzz vue_fuzz)
for target in "${asset_targets[@]}"; do
    rm -rf "${seeds:?}/$target"
    mkdir -p "$seeds/$target"
done
demo_asset() { "$gobreport" cat "$demogob" "$1" >"$seeds/$2/${1,,}"; }
for m in ALARM.VOC DOOROPN.VOC LIFTRUN.VOC SWITCH.VOC; do demo_asset "$m" voc_fuzz; done
for m in CITADEL.GMD OUTPOST.GMD REFINERY.GMD; do demo_asset "$m" gmd_fuzz; done
for m in ANTENNA.3DO CRATE.3DO; do demo_asset "$m" model3d_fuzz; done
for m in CRANE.VUE SHUTTLE.VUE; do "$gobreport" cat "$demogob" "$m" | head -c 2048 | sed '$d' >"$seeds/vue_fuzz/${m,,}"; done
voc_head='Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11'
printf "$voc_head"'\x01\x06\x00\x00\xa5\x00\x80\xff\x00\x80\x03\x03\x00\x00\x63\x00\xa5\x00' >"$seeds/voc_fuzz/example"
printf "$voc_head"'\x08\x04\x00\x00\x3a\xd2\x00\x01\x01\x04\x00\x00\x00\x00\x80\x80\x09\x10\x00\x00\x40\x1f\x00\x00\x10\x01\x04\x00\x00\x00\x00\x00\x01\x00\xff\xff' >"$seeds/voc_fuzz/stereo-wide"
printf 'MIDI\x00\x00\x00\x22MDpg\x00\x00\x00\x00MThd\x00\x00\x00\x06\x00\x02\x00\x01\x01\xe0MTrk\x00\x00\x00\x04\x00\xff\x2f\x00' >"$seeds/gmd_fuzz/example"
printf 'vue 1\nframe 0\ntransform "ship" 1 0 0 0 1 0 0 0 1 10.0 20.0 -5.0\ncamera 1 2 3 4 5 6 0 50\n' >"$seeds/vue_fuzz/example"
targets+=("${asset_targets[@]}")

for target in "${targets[@]}"; do du -sh "$seeds/$target" | sed "s|$root/||"; done
