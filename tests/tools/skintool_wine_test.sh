#!/usr/bin/env bash
# skintool.exe under Wine packs the fixture into the very bytes the build made with the host
# skintool, so packages made on Windows and on Linux hash names alike; list names its entries.
# Usage: skintool_wine_test.sh WINE_RUN PREFIX SKINTOOL_EXE FIXTURE_DIR HOST_PACKAGE
set -uo pipefail
wine_run=$1 prefix=$2 skintool=$3 fixture=$4 host_package=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$wine_run" "$prefix" "$skintool" pack "$fixture" "$work/win.wcg" >/dev/null || {
    echo "FAILED: pack under Wine"; exit 1; }
cmp "$work/win.wcg" "$host_package" || { echo "FAILED: the packages differ"; status=1; }
"$wine_run" "$prefix" "$skintool" list "$work/win.wcg" --names "$fixture" | tr -d '\r' >"$work/list"
# Names are printed in the ANSI code page (GBK here): compare bytes, not characters.
[ "$(LC_ALL=C awk 'NF == 4' "$work/list" | wc -l)" -eq 4 ] ||
    { echo "FAILED: every entry must be named: $(cat "$work/list")"; status=1; }
LC_ALL=C grep -q "^A0C9DED2 .* ui.json\$" "$work/list" || { echo "FAILED: ui.json"; status=1; }
exit $status
