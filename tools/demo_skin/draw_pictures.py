#!/usr/bin/env python3
"""Draws the pictures of the widget demo skin as 24-bit BMPs into OUT_DIR.

Plain shapes in a few colours, so that a rendered screen can be checked pixel by pixel. Magenta
(255, 0, 255) is the engine's transparent colour: the thumbs and the card use it for their
rounded corners.
Usage: draw_pictures.py OUT_DIR
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    pad = b"\0" * ((4 - width * 3 % 4) % 4)
    rows = []
    for y in reversed(range(height)):  # BMP rows run bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + pad)
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def rounded(width, height, radius, inside):
    """A rectangle with corners of the given radius cut to magenta."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
            return MAGENTA
        return inside(x, y)
    return pixel


def background(x, y):
    shade = 40 + y * 40 // 240
    return (16, 24, shade)


def card(x, y):
    if y < 14:
        return (230, 120, 20)  # title strip: the handle a user drags by
    return (250, 240, 220)


def track(x, y):
    return (200, 200, 200) if 6 <= y < 10 else (60, 60, 80)


# A scroll button: four 12x12 frames in a row, normal, hover, pressed and disabled.
BUTTON_FACES = [((90, 90, 120), (240, 240, 240)), ((120, 120, 160), (255, 255, 255)),
                ((50, 50, 70), (240, 240, 240)), ((70, 70, 80), (120, 120, 120))]


def arrow(up):
    def pixel(x, y):
        face, mark = BUTTON_FACES[x // 12]
        row = y if up else 11 - y
        return mark if abs(x % 12 - 5.5) < row / 2 and 2 <= row < 10 else face
    return pixel


# The list's thumb: three 12x4 frames in a row, top cap, middle (tiled) and bottom cap.
def scroll_thumb(x, y):
    frame, column = divmod(x, 12)
    edge = y if frame == 0 else 3 - y
    if frame != 1 and edge == 0 and column in (0, 11):
        return MAGENTA
    return (40, 200, 60)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_pictures.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = {
        "background.bmp": (320, 240, background),
        "card.bmp": (120, 60, rounded(120, 60, 4, card)),
        "track.bmp": (200, 16, track),
        "thumb.bmp": (10, 16, rounded(10, 16, 2, lambda x, y: (40, 200, 60))),
        "scroll_up.bmp": (48, 12, arrow(True)),
        "scroll_down.bmp": (48, 12, arrow(False)),
        "scroll_thumb.bmp": (36, 4, scroll_thumb),
    }
    for name, (width, height, pixel) in pictures.items():
        write_bmp(os.path.join(out, name), width, height, pixel)


if __name__ == "__main__":
    main()
