#!/usr/bin/env bash
# Writes the seed archives of the archive reader's fuzz target with the machine's 7zz:
# make_archive_seeds.sh OUT_DIR. Small on purpose: one archive per coder and header form, a few
# hundred bytes each, so that the fuzzer starts from every path of the reader.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/tree/sub" "$work/tree/empty"
cd "$work/tree"
printf 'VeloraPlay lobby\r\n' > readme.txt
printf 'abcabcabcabcabcabc%.0s' {1..8} > sub/data.bin
: > zero.txt

seed() { # seed NAME SWITCHES...
    local name=$1
    shift
    rm -f "$out/$name.7z"
    7zz a -bd -bso0 -bsp0 "$@" "$out/$name.7z" ./* >/dev/null
}
seed lzma2
seed lzma -m0=LZMA
seed stored -m0=Copy -mhc=off
seed bcj -mf=BCJ
seed delta -mf=Delta:4
seed ppmd -m0=PPMd
seed nonsolid -ms=off
seed plainheader -mhc=off
seed bcj2 -mf=BCJ2
cp "$out/plainheader.7z" "$out/nonames.7z"
python3 "$here/edit_7z_header.py" "$out/nonames.7z" drop-names
# Forged headers that once reached undefined behaviour in the SDK's reader.
cp "$out/plainheader.7z" "$out/emptynames.7z"
python3 "$here/edit_7z_header.py" "$out/emptynames.7z" empty-names
cp "$out/plainheader.7z" "$out/repeatednames.7z"
python3 "$here/edit_7z_header.py" "$out/repeatednames.7z" repeat-names-times
python3 "$here/edit_7z_header.py" "$out/emptyppmdheader.7z" empty-ppmd-header
