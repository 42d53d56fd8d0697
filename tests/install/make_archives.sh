#!/usr/bin/env bash
# Builds the fixture tree and the 7z archives the extraction test reads, with the 7zz of the
# machine: make_archives.sh OUT_DIR EXECUTABLE
# One archive per coder 7zz writes, damaged archives, archives whose entry names point out of the
# destination (made by renaming entries of ordinary archives), archives declaring more than they
# hold and one without entry names.
set -euo pipefail
out=$1 executable=$2
here=$(cd "$(dirname "$0")" && pwd)
# 7zz takes file names as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8

rm -rf "$out" && mkdir -p "$out/tree" "$out/large" "$out/extracted"
python3 -c "
import random
random.seed(7)
open('$out/large/big.bin', 'wb').write(random.randbytes(4 * 1024 * 1024 + 4097))
"
cd "$out/tree"
mkdir -p bin data/img many empty 数据/子目录
cp "$executable" bin/lobby.exe
printf 'VeloraPlay lobby\r\n' > readme.txt
: > zero.txt
python3 -c "
import random, sys
random.seed(7)
open('data/img/a.bmp', 'wb').write(bytes(random.getrandbits(8) & 0x0f for _ in range(3000)))
for i in range(200):
    open('many/f%03d.txt' % i, 'w').write('small file %d\n' % i * (i % 7 + 1))
"
printf '说明文字\n' > 数据/说明.txt
printf 'deep\n' > 数据/子目录/深.txt
printf 'do not change\n' > readonly.txt
chmod 444 readonly.txt

make() { # make NAME SWITCHES...: the tree of the working folder into NAME.7z
    local name=$1
    shift
    7zz a -bd -bso0 -bsp0 "$@" "$out/$name.7z" ./* >/dev/null
}
make stored -m0=Copy
make lzma -m0=LZMA
make lzma2
make bcj -mf=BCJ
make bcj2 -mf=BCJ2
make arm -mf=ARM
make arm64 -mf=ARM64
make delta -mf=Delta:4
make ppmd -m0=PPMd
make nonsolid -ms=off
# More than one 4-MiB write block in one file.
(cd "$out/large" && make large && make large_bcj2 -mf=BCJ2)
# Solid blocks several times their dictionary (1 MiB), with and without a filter: bytes of a small
# alphabet full of the x86 call and jump opcodes, so that the filters have work across the
# decoder's 1-MiB pieces.
mkdir -p "$out/streamed"
python3 -c "
import random
random.seed(11)
alphabet = bytes([0xE8, 0xE9, 0x00, 0xFF, 0x41, 0x0F, 0x80, 0xEB])
for i, size in enumerate([1 << 20, 3 * 1024 * 1024 + 17, 5, 700001]):
    open('$out/streamed/part%d.bin' % i, 'wb').write(bytes(random.choices(alphabet, k=size)))
"
(cd "$out/streamed" &&
    make streamed_lzma2 -mx=1 -m0=LZMA2:d=1m &&
    make streamed_bcj -mf=BCJ -mx=1 -m0=LZMA:d=1m &&
    make streamed_arm64 -mf=ARM64 -mx=1 -m0=LZMA2:d=1m &&
    make streamed_delta -mx=1 -mf=Delta:2 -m0=LZMA2:d=1m)

printf 'this is not an archive\n' > "$out/notarchive.7z"
size=$(stat -c %s "$out/large.7z")
head -c $((size / 2)) "$out/large.7z" > "$out/truncated.7z"
# Stored data begins right after the 32-byte start header: change one byte of the first file.
cp "$out/stored.7z" "$out/badcrc.7z"
printf '\xff' | dd of="$out/badcrc.7z" bs=1 seek=40 conv=notrunc status=none

cd "$out"
rm -rf unsafe_src && mkdir unsafe_src && cd unsafe_src
printf 'safe\n' > aaa_safe.txt
mkdir zz && printf 'evil\n' > zz/evil1.txt
printf 'evil\n' > _evil2.txt
printf 'evil\n' > Q_evil3.txt
printf 'evil\n' > zz_evil4.txt
printf 'device\n' > QQQ
printf 'device\n' > Aux_txt
printf 'shortened\n' > dot_txt_
printf 'device\n' > COM9_txt
# Headers stay uncompressed so that the names can be renamed in place.
7zz a -bd -bso0 -bsp0 -mhc=off "$out/parent.7z" aaa_safe.txt zz/evil1.txt >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/rooted.7z" aaa_safe.txt _evil2.txt >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/drive.7z" aaa_safe.txt Q_evil3.txt >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/backslash.7z" aaa_safe.txt zz_evil4.txt >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/device.7z" aaa_safe.txt QQQ >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/device_ext.7z" aaa_safe.txt Aux_txt >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/trailing_dot.7z" aaa_safe.txt dot_txt_ >/dev/null
7zz a -bd -bso0 -bsp0 -mhc=off "$out/device_superscript.7z" aaa_safe.txt COM9_txt >/dev/null
cd "$out" && rm -rf unsafe_src
python3 "$here/edit_7z_header.py" parent.7z rename zz/evil1.txt ../evil1.txt
python3 "$here/edit_7z_header.py" rooted.7z rename _evil2.txt /evil2.txt
python3 "$here/edit_7z_header.py" drive.7z rename Q_evil3.txt C:evil3.txt
python3 "$here/edit_7z_header.py" backslash.7z rename zz_evil4.txt '..\evil4.txt'
# Names that reach a device, or that Windows shortens to another name.
python3 "$here/edit_7z_header.py" device.7z rename QQQ NUL
python3 "$here/edit_7z_header.py" device_ext.7z rename Aux_txt Aux.txt
python3 "$here/edit_7z_header.py" trailing_dot.7z rename dot_txt_ dot.txt.
python3 "$here/edit_7z_header.py" device_superscript.7z rename COM9_txt 'COM¹.txt'

# Archive bombs: a few bytes declaring 8 GiB (two files of 4 GiB) and 2 PiB, more than any disk.
cd tree
7zz a -bd -bso0 -bsp0 -mhc=off "$out/bomb.7z" readme.txt readonly.txt >/dev/null
cp "$out/bomb.7z" "$out/petabomb.7z"
7zz a -bd -bso0 -bsp0 -mhc=off "$out/nonames.7z" ./* >/dev/null
cd "$out"
# Forged headers that once reached undefined behaviour in the SDK's reader.
cp nonames.7z emptynames.7z && python3 "$here/edit_7z_header.py" emptynames.7z empty-names
cp nonames.7z repeatednames.7z && python3 "$here/edit_7z_header.py" repeatednames.7z repeat-names-times
python3 "$here/edit_7z_header.py" emptyppmdheader.7z empty-ppmd-header
python3 "$here/edit_7z_header.py" bomb.7z set-size $((4 << 30))
python3 "$here/edit_7z_header.py" petabomb.7z set-size $((1 << 50))
python3 "$here/edit_7z_header.py" nonames.7z drop-names
