#!/usr/bin/env bash
# skintool on the host: pack and list round-trip a skin folder with Chinese and mixed-case names;
# refusals give a message and exit code 1 and leave an existing package alone.
# Usage: skintool_test.sh SKINTOOL FIXTURE_DIR
set -uo pipefail
skintool=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect_exit CODE MESSAGE_PATTERN COMMAND...: the exit code and a pattern in its error output.
expect_exit() {
    local code=$1 pattern=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$code" ] || fail "$* exited $got, expected $code: $(cat "$work/err")"
    [ -z "$pattern" ] || grep -q -- "$pattern" "$work/err" || fail "$*: no '$pattern' in: $(cat "$work/err")"
}

# Round trip: every file shows up by its name.
"$skintool" pack "$fixture" "$work/skin.wcg" >/dev/null || fail "pack of the fixture"
"$skintool" list "$work/skin.wcg" --names "$fixture" >"$work/list" || fail "list --names"
[ "$(wc -l <"$work/list")" -eq 4 ] || fail "expected 4 entries: $(cat "$work/list")"
for name in ui.json Img/Button_OK.Bmp 图片/背景.txt 说明.TXT; do
    grep -q -- " $name\$" "$work/list" || fail "no entry named $name in: $(cat "$work/list")"
done
# The ids are those of the GBK names, whatever the case asked for: ui.json has its known id.
grep -q '^A0C9DED2 ' "$work/list" || fail "ui.json is not under A0C9DED2: $(cat "$work/list")"
"$skintool" list "$work/skin.wcg" UI.JSON 图片/背景.TXT >"$work/list2" || fail "list NAME..."
[ "$(grep -c ' UI.JSON$' "$work/list2")" -eq 1 ] || fail "UI.JSON not named: $(cat "$work/list2")"
[ "$(grep -c ' 图片/背景.TXT$' "$work/list2")" -eq 1 ] || fail "Chinese name not found"
[ "$(awk 'NF == 3' "$work/list2" | wc -l)" -eq 2 ] || fail "entries not asked for must stay nameless"

# The same folder gives the same bytes again.
"$skintool" pack "$fixture" "$work/again.wcg" >/dev/null
cmp -s "$work/skin.wcg" "$work/again.wcg" || fail "packing is not reproducible"

# Two names with one id (they differ only in case), and a name over 255 bytes.
mkdir -p "$work/clash" "$work/long/$(printf 'd%.0s' {1..200})"
echo 1 >"$work/clash/Logo.bmp"
echo 2 >"$work/clash/LOGO.BMP"
cp "$work/skin.wcg" "$work/kept.wcg"
expect_exit 1 "same id" "$skintool" pack "$work/clash" "$work/kept.wcg"
cmp -s "$work/skin.wcg" "$work/kept.wcg" || fail "a refused pack changed the existing package"
[ ! -e "$work/kept.wcg.partial" ] || fail "a refused pack left a partial file"
echo x >"$work/long/$(printf 'd%.0s' {1..200})/$(printf 'f%.0s' {1..60}).bmp"
expect_exit 1 "longer than 255 bytes" "$skintool" pack "$work/long" "$work/long.wcg"
[ ! -e "$work/long.wcg" ] || fail "a refused pack wrote a package"

# A name without a GBK form, bad packages and bad arguments.
mkdir -p "$work/emoji" && echo x >"$work/emoji/$(printf '\xF0\x9F\x98\x80').bmp"
expect_exit 1 "no GBK form" "$skintool" pack "$work/emoji" "$work/emoji.wcg"
expect_exit 1 "not a folder" "$skintool" pack "$work/missing" "$work/missing.wcg"
printf 'PK\003\004 not a package' >"$work/zip.wcg"
expect_exit 1 "not a package" "$skintool" list "$work/zip.wcg"
expect_exit 1 "cannot open" "$skintool" list "$work/none.wcg"
expect_exit 2 "usage" "$skintool" pack "$fixture"
expect_exit 2 "usage" "$skintool" unpack "$work/skin.wcg" x
expect_exit 1 "one folder" "$skintool" list "$work/skin.wcg" --names

if [ "$failures" -eq 0 ]; then echo "skintool: all checks passed"; fi
exit $((failures > 0))
