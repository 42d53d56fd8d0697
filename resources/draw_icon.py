#!/usr/bin/env python3
"""Draws the installer's icon: a blue rounded square with a white "V", at 16, 32 and 48 pixels,
written as one .ico file with 32-bit (alpha) images.

Usage: draw_icon.py OUT.ico
"""
import math
import struct
import sys

SIZES = (16, 32, 48)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(distance):
    """Antialiased edge: 1 inside, 0 outside, linear over one pixel."""
    return max(0.0, min(1.0, 0.5 - distance))


def pixel(x, y, size):
    """(b, g, r, a) of the pixel centre (x + 0.5, y + 0.5), in units of the 0..1 square."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    radius = 0.22
    # Distance outside the rounded square, in pixels.
    qx, qy = max(abs(u - 0.5) - (0.5 - radius), 0), max(abs(v - 0.5) - (0.5 - radius), 0)
    outside = (math.hypot(qx, qy) - radius) * size
    alpha = coverage(outside)
    top, bottom = (70, 150, 240), (20, 60, 160)
    r, g, b = (top[i] + (bottom[i] - top[i]) * v for i in range(3))
    stroke = 0.09 * size
    letter = min(segment_distance(u, v, 0.27, 0.26, 0.5, 0.76),
                 segment_distance(u, v, 0.73, 0.26, 0.5, 0.76)) * size - stroke / 2
    white = coverage(letter)
    r, g, b = (c + (255 - c) * white for c in (r, g, b))
    return bytes((int(b), int(g), int(r), int(alpha * 255)))


def icon_image(size):
    rows = [b"".join(pixel(x, y, size) for x in range(size)) for y in reversed(range(size))]
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    images = [icon_image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = b""
    for size, image in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(images))


if __name__ == "__main__":
    main()
