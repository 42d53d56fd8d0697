#!/usr/bin/env bash
# Builds the archives the install sequence test serves, with the 7zz of the machine, and empties
# the folder the test installs into: make_install_archives.sh OUT_DIR WORK_DIR
# OUT_DIR/trees/NAME holds what OUT_DIR/NAME.7z must extract to.
set -euo pipefail
out=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8

rm -rf "$out" "$work" && mkdir -p "$out/trees/a/Config" "$out/trees/b/bin" "$out/trees/c/docs/old" \
    "$work"
printf '[UserData]\r\nNickname=player\r\n' > "$out/trees/a/Config/Config.ini"
printf 'VeloraPlay lobby\r\n' > "$out/trees/a/readme.txt"
python3 -c "
import random
random.seed(8)
open('$out/trees/b/bin/lobby.dat', 'wb').write(random.randbytes(300000))
"
printf 'release notes\n' > "$out/trees/c/docs/notes.txt"
printf 'older notes\n' > "$out/trees/c/docs/old/notes.txt"
for name in a b c; do
    (cd "$out/trees/$name" && 7zz a -bd -bso0 -bsp0 "$out/$name.7z" ./* >/dev/null)
done
# Enough entries for its extraction to last several ticks.
mkdir -p "$out/trees/many/many"
for i in $(seq 1 1500); do printf '%s\n' "$i" > "$out/trees/many/many/$i.txt"; done
(cd "$out/trees/many" && 7zz a -bd -bso0 -bsp0 "$out/many.7z" ./* >/dev/null)
printf 'this is not an archive\n' > "$out/broken.7z"
# Declares 2 MiB (two files of 1 MiB) in a few bytes.
(cd "$out/trees/a" && 7zz a -bd -bso0 -bsp0 -mhc=off "$out/declared.7z" ./* >/dev/null)
python3 "$here/edit_7z_header.py" "$out/declared.7z" set-size $((1 << 20))
