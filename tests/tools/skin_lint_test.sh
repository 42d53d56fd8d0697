#!/usr/bin/env bash
# skintool lint on a clean skin, a deliberately broken one, a script that does not parse and a
# skin inside a package: every fault is reported as "level function: text" and decides the exit
# code. Then the installer's own skin with one mistake each, as a designer makes them: every
# reference that resolves to nothing, every widget the installer's screens need and every
# character without a GBK form fails lint with its line and column.
# Usage: skin_lint_test.sh SKINTOOL_COMMAND... (for example wine-run.sh PREFIX skintool.exe)
set -uo pipefail
source_skin=$(cd "$(dirname "$0")/../../resources/skin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A 2x2 red 24-bit BMP.
write_bmp() {
    python3 - "$1" <<'PY'
import struct, sys
row = b"\x00\x00\xff" * 2 + b"\x00\x00"
pixels = row * 2
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 0, 0, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
}

# lint EXPECTED_CODE ARGS...: runs lint, keeps its output (without CRs) in $work/out.
lint() {
    local code=$1
    shift
    "$@" 2>"$work/err" | tr -d '\r' >"$work/out"
    local got=${PIPESTATUS[0]}
    [ "$got" -eq "$code" ] || fail "lint ${*: -1} exited $got, expected $code: $(cat "$work/out" "$work/err")"
}
expect_line() {
    grep -qF -- "$1" "$work/out" || fail "no line '$1' in: $(cat "$work/out")"
}

mkdir -p "$work/skin/img" "$work/pkg"
write_bmp "$work/skin/img/red.bmp"
cat >"$work/skin/good.json" <<'JSON'
{
    "String": { "{IMG}": "img" },
    "Font": { "fntLarge": { "Height": 14, "Weight": 7 } },
    "Sprite": { "sprRed": { "Texture": "${IMG}$\\red.bmp", "TextureRect": "0,0,2,2" } },
    "Animation": { "aniRed": { "Texture": "${IMG}$\\red.bmp", "Frames": 1 } },
    "Widget": {
        "TestLayer": { "Sprite": "sprRed", "Widgets": ["Panel"] },
        "Panel": { "Type": "WidgetContainer", "ID": "$BTN_CLOSE$", "Animation": "aniRed" }
    }
}
JSON
cat >"$work/skin/broken.json" <<'JSON'
{
    "String": { "{IMG}": "img", "Title": "$NoSuchMacro$" },
    "Sprite": { "sprGone": { "Texture": "${IMG}$\\gone.bmp" } },
    "Widget": { "Odd": { "Type": "image" } }
}
JSON
printf '{ "Widget": { "a": } }' >"$work/skin/unparsable.json"

lint 0 "$@" lint "$work/skin/good.json"
grep -q '^3 ' "$work/out" && fail "the clean skin logged an error: $(cat "$work/out")"

lint 1 "$@" lint "$work/skin/broken.json"
expect_line "3 RenderEngine::ResourceManager::InternalString: Unknown macro name [NoSuchMacro] of [\$NoSuchMacro\$]."
expect_line "3 RenderEngine::ResourceManager::LoadTexture: Texture [img\\gone.bmp] load failed, file: img\\gone.bmp."
expect_line "3 RenderEngine::ResourceManager::CreateWidget: Unknown Widget type : [image]"

lint 1 "$@" lint "$work/skin/unparsable.json"
expect_line "3 RenderEngine::ResourceManager::LoadScript: Parse resource file error."

# Textures below another folder: the good skin's pictures are not there.
lint 1 "$@" lint "$work/skin/good.json" --root "$work/pkg"
expect_line "load failed"

# A skin inside a package: "{IMG}" names the package, as the installer defines it.
cp "$work/skin/img/red.bmp" "$work/pkg/red.bmp"
sed 's/"{IMG}": "img"/"{IMG}": "elsewhere"/' "$work/skin/good.json" >"$work/pkg/ui.json"
"$@" pack "$work/pkg" "$work/skin.wcg" >/dev/null 2>&1 || fail "pack of the package skin"
lint 0 "$@" lint "$work/skin.wcg/ui.json"
grep -q '^3 ' "$work/out" && fail "the packaged skin logged an error: $(cat "$work/out")"
lint 1 "$@" lint "$work/skin.wcg/missing.json"

lint 1 "$@" lint "$work/skin/none.json"
lint 2 "$@" lint "$work/skin/good.json" --bogus
lint 2 "$@" lint "$work/skin/good.json" --layer
# The installer's screens looked for in a layer the script does not have.
lint 1 "$@" lint "$work/skin/good.json" --layer Window
expect_line 'good.json: line 1, column 1: no widget "Window", the layer the installer builds'

# The installer's skin, one mistake per copy: (sed expression, line and column, message).
cp -r "$source_skin" "$work/installer"
mistakes=(
    's/"Animation": "aniBtnInstall"/"Animation": "aniBtnInstal"/'
    'line 71, column 79: "Animation" of "btnInstall": no animation "aniBtnInstal" in "Animation"'
    's/"Widgets": \["btnInstall", /"Widgets": ["btnInstal", /'
    'line 69, column 25: "Widgets" of "pnl_01": no widget "btnInstal" in "Widget"'
    's/请选择游戏安装目录/请选择😀目录/'
    'line 89, column 34: "😀" has no form in GBK'
    's/"ID": "\$BTN_INSTALL\$", //'
    'line 66, column 9: the start screen ("pnl_01") has no widget with the id BTN_INSTALL'
    's/"Type": "Button", "ID": "\$BTN_MINIMIZE\$"/"Type": "Buton", "ID": "$BTN_MINIMIZE$"/'
    'line 62, column 34: "Type" of "btnMinimize": unknown widget type "Buton"'
    's/"sprHeader", "Left"/"sprHeadr", "Left"/'
    'line 61, column 67: "Sprite" of "imgHeader": no sprite "sprHeadr" in "Sprite", nor a picture'
    's/"\$BTN_CLOSE\$"/"$BTN_CLOS$"/'
    'line 63, column 47: unknown macro in "$BTN_CLOS$"'
    's/"Font": "fntLarge"/"Font": "fntLarg"/'
    'line 87, column 21: "Font" of "lblDirPrompt": no font "fntLarg" in "Font"'
    's/"Left": 0, "Top": 80 }/"Left": 0, "Top": 80, "HookType": "Draggr" }/'
    'line 61, column 114: "HookType" of "imgHeader": unknown hook type "Draggr"'
    's/"pnl_03", "pnl_04"/"pnl_04"/'
    'line 56, column 9: the window ("MainLayer") has no widget with the id PNL_INSTALL'
)
for ((i = 0; i < ${#mistakes[@]}; i += 2)); do
    sed "${mistakes[i]}" "$source_skin/ui.json" >"$work/installer/ui.json"
    cmp -s "$source_skin/ui.json" "$work/installer/ui.json" && fail "'${mistakes[i]}' changed nothing"
    lint 1 "$@" lint "$work/installer/ui.json"
    expect_line "ui.json: ${mistakes[i + 1]}"
done

[ $failures -eq 0 ] && echo "skintool lint: all checks passed"
exit $((failures > 0))
