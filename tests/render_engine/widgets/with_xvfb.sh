#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server on a free display number, stopped
# afterwards. Usage: with_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
display=
for n in $(seq 90 150); do
    # A .tX lock left by a server killed while it was starting makes the next one wait for it.
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.tX$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && { display=":$n"; break; }
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$display" ] && break
        kill "$xvfb" 2>/dev/null
    fi
done
[ -n "$display" ] || { echo "with_xvfb.sh: no display could be started"; exit 1; }
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
DISPLAY=$display "$@"
