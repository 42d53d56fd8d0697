#!/usr/bin/env bash
# Creates the build folder's private Wine prefix once, then keeps its wineserver running for a
# while so that each test program that follows starts in a fraction of a second.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=zh_CN.UTF-8 WINEARCH=win32
if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    # Mono and Gecko are not needed by anything here; not offering them keeps set-up quick.
    env LC_ALL=zh_CN.UTF-8 WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.ready"
fi
# Its output must not hold the pipe of whoever started this script.
# It fails harmlessly when a server for this prefix is running already.
wineserver -p15 </dev/null >/dev/null 2>&1 || true
