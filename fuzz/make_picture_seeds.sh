#!/usr/bin/env bash
# Makes the seeds of the picture decoders' fuzz targets under fuzz/seeds/<target>/: the
# demo archive's pictures (made by the build, so run it after one) and the worked examples
# and hostile inputs written here. fuzz/make_seeds.sh runs it; commit the result.
#   fuzz/make_picture_seeds.sh [DEMO.GOB]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo="${1:-$root/build/DEMO.GOB}"
[ -f "$demo" ] || { echo "make_picture_seeds: no $demo (build first, or name it)" >&2; exit 1; }
seeds="$root/fuzz/seeds"
targets=(bitmap_fuzz fme_fuzz wax_fuzz palette_fuzz)
for target in "${targets[@]}"; do
    rm -rf "${seeds:?}/$target"
    mkdir -p "$seeds/$target"
done

# The archive's members of one extension, each to a file named after it in lower case.
python3 - "$demo" "$seeds" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
(directory,) = struct.unpack_from('<I', data, 4)
(count,) = struct.unpack_from('<I', data, directory)
folders = {'BM': 'bitmap_fuzz', 'FME': 'fme_fuzz', 'WAX': 'wax_fuzz', 'PAL': 'palette_fuzz', 'CMP': 'palette_fuzz'}
for i in range(count):
    offset, size = struct.unpack_from('<II', data, directory + 4 + 21 * i)
    name = data[directory + 12 + 21 * i:directory + 25 + 21 * i].split(b'\0')[0].decode('ascii')
    ext = name.rsplit('.', 1)[-1]
    if ext in folders:
        open(f'{sys.argv[2]}/{folders[ext]}/demo-{name.lower()}', 'wb').write(data[offset:offset + size])
PY

# hex TEXT > FILE: the bytes of a hex text (blanks ignored).
hex() { printf '%s' "$*" | tr -d ' \n' | xxd -r -p; }
z() { head -c "$1" /dev/zero; }

bm="$seeds/bitmap_fuzz"
hex '424D201E 0200 0400 0200 0400 36 02 0000 00000000' >"$bm/example-plain"; z 12 >>"$bm/example-plain"
hex '0102030405060708' >>"$bm/example-plain"
{ hex '424D201E 0200 0400 0200 0400 3E 02 0200 09000000'; z 12; hex '82021112 0421222324 00000000 04000000'; } >"$bm/example-rle0"
{ hex '424D201E 0200 0400 0200 0400 36 02 0100 07000000'; z 12; hex '842A02010282 09 00000000 02000000'; } >"$bm/example-rle"
sub='0100 0200 0100 0200 02000000 01 000000 000000 0000000000 36 000000'
{ hex '424D201E 0100 4600 FEFF 0200 36 00 0000 00000000'; z 12; hex "0502 08000000 26000000 $sub 0A0B $sub 0C0D"; } >"$bm/example-multiple"
{ hex '424D201E FFFF FFFF FFFF FFFF 36 00 0000 00000000'; z 12; z 8; } >"$bm/claims-65535-square"
{ hex '424D201E 0400 A000 0400 A000 36 00 0200 80020000'; z 12; head -c 640 /dev/zero | tr '\0' '\201'; hex '00000000 01000000 02000000 2C030000'; } >"$bm/column-past-pool"
{ hex '424D201E 0100 0100 0100 0100 36 00 0100 90010000'; z 12; z 400; z 4; } >"$bm/zero-length-runs"
{ hex '424D201E 0100 2600 FEFF 0300 36 00 0000 00000000'; z 12; hex '0502 63000000 FFFFFFFF 00000000'; z 24; } >"$bm/multiple-bad-offsets"

fme="$seeds/fme_fuzz"
hex 'FFFFFFFF FEFFFFFF 00000000 20000000 0000000000000000 0000000000000000
     02000000 02000000 01000000 24000000 00000000 00000000 20000000 23000000 010581 82' >"$fme/example-rle0"
{ hex '00000000 00000000 02000000 20000000'; z 16; hex 'FFFF0000 FFFF0000 01000000 FFFFFF7F 00000000 00000000'; } >"$fme/huge-cell-flip-2"
{ hex '00000000 00000000 00000000 20000000'; z 16; hex '01000000 03000000 01000000 1E000000 00000000 00000000 1C000000 8101'; } >"$fme/column-short"

wax="$seeds/wax_fuzz"
{
    hex 00011000; hex 01000000 01000000 01000000; z 16; hex A0000000; z 124
    hex '00000000 00000000 0A000000'; z 16; for _ in $(seq 32); do hex 3C010000; done
    z 16; hex CC010000; z 124
    hex '00000000 FFFFFFFF 00000000 EC010000'; z 16
    hex '01000000 01000000 00000000 00000000 00000000 00000000 07'
} >"$wax/example-skeleton"
# Every action slot at one action whose views all point at the header: structures overlap.
{ hex 00011000; z 28; for _ in $(seq 32); do hex 20000000; done; } >"$wax/overlapping"

pal="$seeds/palette_fuzz"
{ hex 3F2000; head -c 765 /dev/zero | tr '\0' '\077'; } >"$pal/example-entry"
{ head -c 770 /dev/zero | tr '\0' '\377'; } >"$pal/values-above-63"
{ for l in $(seq 0 31); do head -c 256 /dev/zero | tr '\0' "\\$(printf %03o $l)"; done; } >"$pal/tables-without-head-lamp"

for target in "${targets[@]}"; do du -sh "$seeds/$target" | sed "s|$root/||"; done
