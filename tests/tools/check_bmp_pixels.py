#!/usr/bin/env python3
"""Checks chosen pixels of a 24-bit BMP written by skintool render.

Usage: check_bmp_pixels.py BMP WIDTHxHEIGHT CHECK...
A CHECK is X,Y=COLOUR (the pixel's nearest named colour) or X,Y=any:COLOUR:X2,Y2 (some pixel of
the rectangle from X,Y to X2,Y2, exclusive, has that colour). Exits 1 listing every check that
failed.
"""
import struct
import sys

COLOURS = {"blue": (0, 0, 200), "red": (200, 0, 0), "green": (0, 200, 0),
           "yellow": (255, 255, 0), "cyan": (0, 255, 255), "black": (0, 0, 0),
           "white": (255, 255, 255), "orange": (230, 120, 20), "cream": (250, 240, 220),
           "grey": (200, 200, 200), "slate": (60, 60, 80), "navy": (16, 24, 60)}


def main():
    path, size = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read()
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if data[:2] != b"BM" or bits != 24 or f"{width}x{height}" != size:
        sys.exit(f"{path}: {data[:2]} {bits}-bit {width}x{height}, expected a 24-bit {size}")
    row = (width * 3 + 3) & ~3

    def colour_at(x, y):
        offset = 54 + (height - 1 - y) * row + x * 3
        b, g, r = data[offset:offset + 3]
        return min(COLOURS, key=lambda n: sum((a - c) ** 2 for a, c in zip(COLOURS[n], (r, g, b))))

    ok = True
    for check in sys.argv[3:]:
        place, want = check.split("=")
        x, y = map(int, place.split(","))
        if want.startswith("any:"):
            colour, corner = want[4:].split(":")
            x2, y2 = map(int, corner.split(","))
            if not any(colour_at(i, j) == colour for i in range(x, x2) for j in range(y, y2)):
                print(f"{path}: no {colour} pixel in {x},{y} to {x2},{y2}")
                ok = False
        elif colour_at(x, y) != want:
            print(f"{path}: {x},{y} is {colour_at(x, y)}, expected {want}")
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
