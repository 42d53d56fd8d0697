#!/usr/bin/env python3
"""Makes the installer tests' skin folder: ui.json converted to GBK and flat BMP pictures.

Usage: make_test_skin.py UI_JSON OUT_DIR
The background is 646x442 with its four corner pixels and their two neighbours magenta (12 key
pixels), so that the window shape has something to cut.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP whose colour at (x, y) is pixel(x, y) as (r, g, b)."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + image)


def background(x, y):
    for cx, cy in ((0, 0), (645, 0), (0, 441), (645, 441)):
        if abs(x - cx) + abs(y - cy) <= 1:
            return MAGENTA
    return (32, 48, 96) if y < 291 else (230, 230, 240)


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(source, encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(out, "ui.json"), "wb") as f:
        f.write(text.encode("gbk"))
    write_bmp(os.path.join(out, "bg.bmp"), 646, 442, background)
    # Four 8x8 button frames: normal, hover, pressed, disabled.
    frames = [(90, 160, 90), (120, 200, 120), (60, 110, 60), (150, 150, 150)]
    write_bmp(os.path.join(out, "buttons.bmp"), 32, 8, lambda x, y: frames[x // 8])
    write_bmp(os.path.join(out, "bar_bg.bmp"), 499, 12, lambda x, y: (200, 200, 200))
    write_bmp(os.path.join(out, "bar.bmp"), 499, 12, lambda x, y: (40, 160, 40))


if __name__ == "__main__":
    main()
