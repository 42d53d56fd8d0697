#!/usr/bin/env bash
# The build lints the skin setup.exe is built with before it stages it, as skintool brand --skin
# does: a Windows build folder made with INSTALLER_SKIN_SOURCE naming a copy of the installer's
# skin with one mistake (a character GBK cannot hold, then a misspelt animation) stops building the
# skin with lint's line and column, not iconv's byte offset, and makes no package.
# Usage: build_lint_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cp -r "$source_dir/resources/skin" "$work/skin"
if ! cmake -S "$source_dir" -B "$work/win" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-i686.cmake" \
        -DINSTALLER_SKIN_SOURCE="$work/skin" >"$work/configure.log" 2>&1; then
    echo "FAILED: configuring $work/win: $(grep -A3 Error "$work/configure.log" | head -n 8)"
    exit 1
fi

# (sed expression, what the build must say)
mistakes=(
    's/请选择游戏安装目录/请选择😀目录/'
    'ui.json: line 89, column 34: "😀" has no form in GBK'
    's/"Animation": "aniBtnInstall"/"Animation": "aniBtnInstal"/'
    'ui.json: line 71, column 79: "Animation" of "btnInstall": no animation "aniBtnInstal"'
)
for ((i = 0; i < ${#mistakes[@]}; i += 2)); do
    sed "${mistakes[i]}" "$source_dir/resources/skin/ui.json" >"$work/skin/ui.json"
    if cmake --build "$work/win" --target installer_skin >"$work/build.log" 2>&1; then
        fail "the skin with '${mistakes[i]}' was built"
    else
        grep -qF -- "${mistakes[i + 1]}" "$work/build.log" ||
            fail "building with '${mistakes[i]}' did not say '${mistakes[i + 1]}': $(tail -n 8 "$work/build.log")"
        grep -q 'iconv' "$work/build.log" && fail "iconv ran on the skin with '${mistakes[i]}'"
    fi
    [ -e "$work/win/resources/skin/package/img.wcg" ] && fail "a package was made with '${mistakes[i]}'"
done
[ $failures -eq 0 ] && echo "the build refuses a skin that fails lint, with its line and column"
exit $((failures > 0))
