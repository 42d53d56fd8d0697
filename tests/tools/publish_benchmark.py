#!/usr/bin/env python3
"""Publishing a 200 MiB lobby (40 files of 5 MiB, half random bytes and half text, and 280 small
files in folders) once, then again unchanged and as a dry run: the republish and the dry run take
the archives the history packed, so they cost reading the lobby once, against the first publish's
packing. The best of three runs each."""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PUBLISH = os.path.join(ROOT, "tools", "publish")


def make_lobby(folder):
    line = b"".join(b"level %05d: score table, names, places\r\n" % i for i in range(1000))
    os.makedirs(os.path.join(folder, "data"))
    for i in range(40):
        with open(os.path.join(folder, "data", "part%02d.bin" % i), "wb") as f:
            f.write(os.urandom(5 << 20) if i % 2 else (line * ((5 << 20) // len(line) + 1))[:5 << 20])
    for i in range(280):
        sub = os.path.join(folder, "media", "set%02d" % (i // 20))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "pic%03d.bmp" % i), "wb") as f:
            f.write(os.urandom(2000))
    with open(os.path.join(folder, "Lobby.exe"), "wb") as f:
        f.write(b"MZ" + os.urandom(100000))


def publish_seconds(*options):
    started = time.monotonic()
    result = subprocess.run([sys.executable, PUBLISH] + list(options), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("publish failed: " + result.stderr.decode())
    return time.monotonic() - started


def main():
    with tempfile.TemporaryDirectory() as temp:
        lobby, key = os.path.join(temp, "lobby"), os.path.join(temp, "release.pem")
        make_lobby(lobby)
        subprocess.run([sys.executable, PUBLISH, "keygen", key], check=True,
                       stdout=subprocess.DEVNULL)
        first = []
        for run in range(3):
            first.append(publish_seconds("--key", key, lobby, os.path.join(temp, "www%d" % run)))
        out = os.path.join(temp, "www0")
        again = [publish_seconds("--key", key, lobby, out) for _ in range(3)]
        dry = [publish_seconds("--key", key, "--dry-run", lobby, out) for _ in range(3)]
    for what, ours in (("republish", again), ("dry run of a republish", dry)):
        print("BENCH tools/publish: %s of an unchanged 200 MiB lobby vs its first publish | "
              "%.2f s | %.2f s | %.3f" % (what, min(ours), min(first), min(ours) / min(first)))


if __name__ == "__main__":
    main()
