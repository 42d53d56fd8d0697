#!/usr/bin/env bash
# Runs a Windows program that opens windows: Wine binds a prefix's windows to the display of the
# wineserver's first program, so this ends the prefix's wineserver (kept alive for the programs
# run without a display; the test runs alone) and runs the program under a private Xvfb display.
# Usage: run_on_display.sh WINE_RUN PREFIX PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
WINEPREFIX=$2 wineserver -k 2>/dev/null
WINEPREFIX=$2 wineserver -w
exec "$here/with_xvfb.sh" "$@"
