#!/usr/bin/env bash
# Creates the build folder's private Wine prefix once, then keeps its wineserver running for a
# while so that each test program that follows starts in a fraction of a second.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=zh_CN.UTF-8 WINEARCH=win32
# Wine's menu builder would copy the prefix's menus and file types into the host's own.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    # Mono and Gecko are not needed by anything here; not offering them keeps set-up quick.
    env LC_ALL=zh_CN.UTF-8 WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree=;mshtml=" wineboot -i \
        >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.ready"
fi
# The server and Wine's own service processes (started by the first program of a session) must not
# inherit the pipes of whoever started this script or of the first test: they live as long as the
# server, and a test would wait for them to close its output. So start both here, with no pipes.
# Starting the server fails harmlessly when one runs for this prefix already.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
env LC_ALL=zh_CN.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1
