#!/usr/bin/env bash
# skintool render on the small skin of render_skin (its pictures are made here): the picture's
# size, chosen pixels with children shown and hidden, the same skin from a package, and the
# refusals of bad arguments, a missing script and a missing layer.
# Usage: skin_render_test.sh SKIN_DIR SKINTOOL_COMMAND... (for example wine-run.sh PREFIX skintool.exe)
set -uo pipefail
skin_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$work/skin"
cp "$skin_dir/ui.json" "$work/skin/"
# Solid 24-bit BMPs: the background 40x30 blue, 10x10 red, 8x8 green.
python3 - "$work/skin" <<'PY'
import struct, sys
def bmp(path, w, h, bgr):
    row = bytes(bgr) * w + b"\0" * ((4 - w * 3 % 4) % 4)
    pixels = row * h
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    open(path, "wb").write(header + info + pixels)
bmp(sys.argv[1] + "/back.bmp", 40, 30, (200, 0, 0))
bmp(sys.argv[1] + "/red.bmp", 10, 10, (0, 0, 200))
bmp(sys.argv[1] + "/green.bmp", 8, 8, (0, 200, 0))
PY

# render EXPECTED_CODE ARGS...
render() {
    local code=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$code" ] ||
        fail "render ${*: -3} exited $got, expected $code: $(cat "$work/out" "$work/err")"
}

# check BMP WIDTHxHEIGHT X,Y=COLOUR...
check() {
    python3 "$(dirname "$0")/check_bmp_pixels.py" "$@" || fail "$(basename "$1"): see above"
}

script="$work/skin/ui.json"
render 0 "$@" render "$script" MainLayer "$work/plain.bmp"
check "$work/plain.bmp" 40x30 0,0=blue 39,29=blue 5,5=red 14,14=red 15,15=blue 30,12=blue \
    "2,18=any:yellow:40,30" "2,18=any:cyan:40,30"

render 0 "$@" render "$script" mainlayer "$work/shown.bmp" --show GreenBox --hide redbox
check "$work/shown.bmp" 40x30 5,5=blue 28,10=green 35,17=green 36,12=blue

render 0 "$@" render "$script" MainLayer "$work/large.bmp" --size 64x48
check "$work/large.bmp" 64x48 0,0=blue 5,5=red 50,40=black

# A layer without a background picture takes the default view; its list box shows rich rows.
render 0 "$@" render "$script" NoPicture "$work/default.bmp"
check "$work/default.bmp" 640x480 5,5=red 20,20=black "100,100=any:cyan:300,130" \
    "150,100=any:yellow:300,130"

# The same skin from a package.
"$@" pack "$work/skin" "$work/skin.wcg" >/dev/null 2>&1 || fail "pack of the skin"
render 0 "$@" render "$work/skin.wcg/ui.json" MainLayer "$work/packaged.bmp" --show GreenBox
check "$work/packaged.bmp" 40x30 5,5=red 28,10=green

render 1 "$@" render "$work/skin/none.json" MainLayer "$work/x.bmp"
render 1 "$@" render "$script" NoSuchLayer "$work/x.bmp"
grep -q "no widget NoSuchLayer" "$work/err" || fail "missing layer message: $(cat "$work/err")"
render 1 "$@" render "$script" MainLayer "$work/x.bmp" --hide NoSuchChild
grep -q "has no child NoSuchChild" "$work/err" || fail "missing child message: $(cat "$work/err")"
render 1 "$@" render "$script" MainLayer "$work/no/such/folder/x.bmp"
render 2 "$@" render "$script" MainLayer "$work/x.bmp" --size 0x10
render 2 "$@" render "$script" MainLayer "$work/x.bmp" --size 10
render 2 "$@" render "$script" MainLayer "$work/x.bmp" --bogus
render 2 "$@" render "$script" MainLayer
[ -e "$work/x.bmp" ] && fail "a refused render left a picture"

[ $failures -eq 0 ] && echo "skintool render: all checks passed"
exit $((failures > 0))
