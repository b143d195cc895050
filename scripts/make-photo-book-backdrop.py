#!/usr/bin/env python3
"""Draws the backdrop of an empty photo frame in a photo book, data/Import/V8PhotoBK.jpg.

The program stretches it over every empty photo frame on the screen and lays the white words
"置入相片" over its middle, so it is a mid-toned picture on which white shows: a blue-grey sky
growing darker downwards, a pale sun and two hills, the sign of a photograph still to come.
Our own drawing, the same on every run. GraphicsMagick (gm) writes the JPEG. Run from anywhere:

    /usr/bin/python3 scripts/make-photo-book-backdrop.py
"""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "data", "Import", "V8PhotoBK.jpg"))
W, H = 320, 240


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def hill(x, centre, height, width):
    # The top of a hill at column x, in rows from the bottom.
    d = (x - centre) / width
    return height * math.exp(-d * d)


def colour(x, y):
    sky = mix((156, 166, 184), (112, 122, 142), y / (H - 1))
    up = H - 1 - y
    if up < hill(x, W * 0.28, H * 0.42, W * 0.22) or up < hill(x, W * 0.74, H * 0.32, W * 0.2):
        return mix((96, 106, 126), (84, 94, 114), y / (H - 1))
    sx, sy, r = W * 0.78, H * 0.24, H * 0.1
    if (x - sx) ** 2 + (y - sy) ** 2 <= r * r:
        return (184, 190, 204)
    return sky


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "backdrop.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H))
            for y in range(H):
                f.write(b"".join(bytes(colour(x, y)) for x in range(W)))
        subprocess.run(["gm", "convert", ppm, "-strip", "-quality", "88", "JPEG:" + OUT], check=True)
    print(OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
