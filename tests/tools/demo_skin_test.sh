#!/usr/bin/env bash
# The widget demo skin: skintool lint finds nothing to report, and (with --render, in the Windows
# build) its rendered screen shows the title, the card, the slider's thumb at 75 % of its track
# and the list box with rich rows and its scroll bar.
# Usage: demo_skin_test.sh SKIN_DIR [--render] SKINTOOL_COMMAND...
set -uo pipefail
skin_dir=$1
shift
render=false
if [ "${1:-}" = --render ]; then
    render=true
    shift
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$@" lint "$skin_dir/ui.json" >"$work/lint" 2>&1 || fail "lint exited $?: $(cat "$work/lint")"
[ -s "$work/lint" ] && fail "lint reported: $(cat "$work/lint")"

if $render; then
    "$@" render "$skin_dir/ui.json" DemoLayer "$work/demo.bmp" >"$work/out" 2>&1 ||
        fail "render exited $?: $(cat "$work/out")"
    # The thumb's hotspot sits at 16 + 200 * 75 / 100 = 166 on the track's middle row 112; the
    # list box's scroll bar takes the 12 pixels at its right edge (204..215).
    python3 "$(dirname "$0")/check_bmp_pixels.py" "$work/demo.bmp" 320x240 \
        2,2=navy "16,10=any:white:120,30" 190,40=orange 190,70=cream \
        166,112=green 160,112=grey 100,112=grey 100,104=slate 200,112=grey \
        "16,132=any:yellow:200,224" "16,132=any:cyan:200,224" \
        209,136=white 209,150=green 209,219=white ||
        fail "rendered demo screen: see above"
fi

[ $failures -eq 0 ] && echo "demo skin: all checks passed"
exit $((failures > 0))
