#!/usr/bin/env python3
"""The designer's steps of the README ("To check a change"), run as written: the shell block
after the marker line, from a folder laid out as the project root with a copy of the skin
folder, the project's cmake/ and the Windows build. Drawing must give the committed pictures
again, lint must print nothing and each render must write the window's picture.

    designer_steps_test.py WIN_BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARKER = "<!-- designer steps: run as written by tests/tools/designer_steps_test.py -->"
WINDOW_SIZE = (646, 442)
PICTURES = ("start.bmp", "install.bmp")  # what the steps render, in their order


def designer_steps():
    """The lines of the sh block that follows the marker in the README."""
    lines = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read().splitlines()
    start = lines.index(MARKER) + 1
    if lines[start] != "```sh":
        raise SystemExit("README: no sh block after the designer steps' marker")
    end = lines.index("```", start + 1)
    return lines[start + 1:end]


def bmp_size(path):
    data = open(path, "rb").read(26)
    if data[:2] != b"BM":
        return None
    return int.from_bytes(data[18:22], "little"), abs(int.from_bytes(data[22:26], "little",
                                                                     signed=True))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    steps = designer_steps()
    problems = []
    with tempfile.TemporaryDirectory() as root:
        skin = os.path.join(root, "resources", "skin")
        shutil.copytree(os.path.join(ROOT, "resources", "skin"), skin)
        os.symlink(os.path.join(ROOT, "cmake"), os.path.join(root, "cmake"))
        os.makedirs(os.path.join(root, "build"))
        os.symlink(os.path.abspath(sys.argv[1]), os.path.join(root, "build", "win"))
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        result = subprocess.run(["bash", "-euo", "pipefail", "-c", "\n".join(steps)], cwd=root,
                                env=env, capture_output=True, text=True, errors="replace")
        output = result.stdout.replace("\r", "")
        if result.returncode != 0:
            problems.append("the steps exited %d: %s%s" % (result.returncode, output,
                                                            result.stderr))
        for name in sorted(os.listdir(skin)):
            if not same_bytes(os.path.join(skin, name),
                              os.path.join(ROOT, "resources", "skin", name)):
                problems.append("drawing changed %s" % name)
        # Only the renders speak (each names its picture with the full path); a line from lint
        # or the engine is a fault of the skin.
        lines = output.splitlines()
        rendered = len(lines) == len(PICTURES) and all(
            line.endswith("/%s: %dx%d" % ((picture,) + WINDOW_SIZE))
            for line, picture in zip(lines, PICTURES))
        if not rendered or result.stderr:
            problems.append("the steps printed: %s%s" % (output, result.stderr))
        for picture in PICTURES:
            path = os.path.join(root, picture)
            size = bmp_size(path) if os.path.exists(path) else None
            if size != WINDOW_SIZE:
                problems.append("%s: %s, expected a %dx%d BMP" % ((picture, size) + WINDOW_SIZE))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok   the README's designer steps (%d lines)" % len(steps))
    return 1 if problems else 0


def same_bytes(a, b):
    return open(a, "rb").read() == open(b, "rb").read()


if __name__ == "__main__":
    sys.exit(main())
