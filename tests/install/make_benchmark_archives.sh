#!/usr/bin/env bash
# Makes the archives the extraction benchmarks read, with the 7zz of the machine, and measures
# 7zz on them for reference: make_benchmark_archives.sh OUT_DIR
#   big.7z    200 MiB in about 7,000 files of text, binary and incompressible parts (one block)
#   small.7z  20,000 small files in 200 folders
#   huge.7z   one 2 GiB file of zeros in one solid block with a 64-MiB dictionary
# OUT_DIR/references holds "NAME VALUE" lines: 7zz t -mmt1 seconds on big.7z, and the largest
# resident size of 7zz x -mmt1 extracting huge.7z, in KiB. Made once; kept while it is complete.
set -euo pipefail
out=$1
export LC_ALL=C.UTF-8
[ -f "$out/references" ] && exit 0
rm -rf "$out" && mkdir -p "$out/big" "$out/small"

python3 - "$out" <<'PY'
import os, random, sys
out = sys.argv[1]
random.seed(20)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 9)))
         for _ in range(5000)]
text = ' '.join(random.choice(words) for _ in range(900000)).encode()
binary = bytes((i * 7 ^ (i >> 5)) & 0xFF if i % 3 else 0xE8 for i in range(4 << 20))
pools = [text, text, binary]
total, count = 200 << 20, 7000
for i in range(count):
    folder = os.path.join(out, 'big', 'd%02d' % (i % 60), 's%d' % (i % 7))
    os.makedirs(folder, exist_ok=True)
    size = total // count
    with open(os.path.join(folder, 'f%05d.dat' % i), 'wb') as f:
        if i % 4 == 3:  # a quarter that does not compress
            f.write(random.randbytes(size))
        else:
            pool = pools[i % 4]
            start = random.randrange(len(pool) - size)
            f.write(pool[start:start + size])
for i in range(20000):
    folder = os.path.join(out, 'small', 'dir%03d' % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'file%05d.txt' % i), 'wb') as f:
        f.write(text[i * 37 % 100000:][:random.randint(20, 1500)])
PY
(cd "$out/big" && 7zz a -bd -bso0 -bsp0 -mmt=4 "$out/big.7z" ./* >/dev/null)
(cd "$out/small" && 7zz a -bd -bso0 -bsp0 -mmt=4 "$out/small.7z" ./* >/dev/null)
rm -rf "$out/big" "$out/small"
head -c $((2 << 30)) /dev/zero |
    7zz a -bd -bso0 -bsp0 -ms=on -m0=LZMA2:d=64m -mmt=4 -sihuge.bin "$out/huge.7z" >/dev/null

best_test_seconds() { # the fastest of three runs of 7zz t -mmt1 ARCHIVE
    for _ in 1 2 3; do
        /usr/bin/time -f %e 7zz t -mmt1 -bd -bso0 -bsp0 "$1" 2>&1 >/dev/null | tail -1
    done | sort -n | head -1
}
extract_peak_kib() { # the largest resident size of 7zz x -mmt1 ARCHIVE, in KiB
    local dir=$out/peak && rm -rf "$dir" && mkdir "$dir"
    /usr/bin/time -f %M 7zz x -mmt1 -bd -bso0 -bsp0 -o"$dir" "$1" 2>&1 >/dev/null | tail -1
    rm -rf "$dir"
}
{
    echo "decode_big_seconds $(best_test_seconds "$out/big.7z")"
    echo "extract_huge_peak_kib $(extract_peak_kib "$out/huge.7z")"
} > "$out/references.tmp"
mv "$out/references.tmp" "$out/references"
