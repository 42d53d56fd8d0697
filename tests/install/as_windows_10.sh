#!/usr/bin/env bash
# Runs a test program the way Windows 10 runs a program without a compatibility manifest: Wine
# reports Windows 10 to it (through RtlGetVersion) while GetVersionEx poses as Windows 8 (6.2).
#   as_windows_10.sh EMULATOR... PROGRAM
# The version is set for the program's file name only (Wine's AppDefaults) and removed again.
set -uo pipefail
program=${*: -1}
emulator=("${@:1:$#-1}")
key="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$program")"
"${emulator[@]}" reg add "$key" /v Version /d win10 /f >/dev/null || exit 1
"${emulator[@]}" "$program"
status=$?
"${emulator[@]}" reg delete "$key" /f >/dev/null
exit $status
