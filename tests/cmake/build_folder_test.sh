#!/usr/bin/env bash
# A Windows build folder outside build/, as a release engineer makes one with cmake -B and the
# product's own version information: it configures, finding the LZMA SDK sources that
# scripts/bootstrap unpacked into build/deps; the version information setup.exe is made with
# carries the cache variables given; building it makes the Wine prefix that skintool.exe is run
# in by hand. A version that is none stops the configuration with a message.
# Usage: build_folder_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'WINEPREFIX="$work/win/wineprefix" wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

configure() {
    local dir=$1
    shift
    cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-i686.cmake" "$@" >"$dir.log" 2>&1
}

if ! configure "$work/win" -DINSTALLER_VERSION=2.5.1 -DINSTALLER_COMPANY="星辰游戏" \
        -DINSTALLER_PRODUCT=Orbit -DINSTALLER_DESCRIPTION="Orbit Setup"; then
    fail "configuring $work/win: $(grep -A3 'Error' "$work/win.log" | head -n 8)"
else
    rc=$work/win/app/setup_resources/setup.rc
    for line in 'FILEVERSION 2,5,1,0' 'PRODUCTVERSION 2,5,1,0' '"FileVersion", "2.5.1"' \
                '"CompanyName", "星辰游戏"' '"ProductName", "Orbit"' \
                '"FileDescription", "Orbit Setup"'; do
        grep -qF "$line" "$rc" || fail "no '$line' in the version information of setup.exe"
    done
    if ! cmake --build "$work/win" --target wine_prefix >"$work/build.log" 2>&1; then
        fail "building the target wine_prefix: $(tail -n 5 "$work/build.log")"
    elif [ ! -f "$work/win/wineprefix/.ready" ]; then
        fail "no Wine prefix in $work/win/wineprefix"
    else
        answer=$("$source_dir/cmake/wine-run.sh" "$work/win/wineprefix" cmd /c echo ready 2>&1 |
                 tr -d '\r')
        [ "$answer" = ready ] || fail "Wine in the prefix answered '$answer'"
    fi
fi
if configure "$work/bad" -DINSTALLER_VERSION=2.5; then
    fail "INSTALLER_VERSION=2.5 was taken"
else
    grep -qF "INSTALLER_VERSION '2.5' is no version" "$work/bad.log" ||
        fail "INSTALLER_VERSION=2.5 refused without its message: $(grep -A3 Error "$work/bad.log")"
fi
[ $failures -eq 0 ] && echo "a build folder outside build/: configured, versioned, prefix made"
exit $((failures > 0))
