#!/usr/bin/env bash
# Runs a Windows program in the build folder's Wine prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
# The ANSI code page is 936 (GBK), as on the players' machines. Wine takes it from LC_ALL even
# where the host lacks that locale, whereas LANG alone is ignored then; env sets it without making
# this shell complain about the missing locale. Wine's menu builder stays off: it would copy every
# shortcut a test saves into the Start menu or onto the desktop into the host's own menus.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all LANG=zh_CN.UTF-8 WINEARCH=win32
export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
shift
exec env LC_ALL=zh_CN.UTF-8 wine "$@"
