#!/usr/bin/env python3
"""Draws the mask shapes of the crop and mask dialog into data/FRAME/ (deterministic; run from
anywhere, Debian's own Python only):

    /usr/bin/python3 scripts/make-frame-masks.py

For each shape it writes
  <NAME>.MSK   the mask picture: a 19-byte header ("VELMET FRAME MASK" and two bytes: format 1,
               reserved 0), then a 240 x 240 RGBA PNG, black and opaque inside the shape and
               transparent outside, with soft edges; the picture's alpha is what the mask keeps
  <NAME>.BMP   its 80 x 80 thumbnail for the mask list (24-bit): the shape in blue on white
and data/FRAME/FRAME.CFG (UTF-16 with a byte-order mark) lists the mask files in section
[FRAME], in the list's order, each with its Chinese name as the value.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
OUT = os.path.join(ROOT, "data", "FRAME")
SIDE = 240       # the mask picture
THUMB = 80       # its thumbnail
HEADER = b"VELMET FRAME MASK\x01\x00"
assert len(HEADER) == 19


def skin():
    found = importlib.util.spec_from_file_location("make_skin", os.path.join(HERE, "make-skin-pictures.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


SKIN = skin()


# Each shape is a test of a point (u, v) of the unit square, (0, 0) top-left.
def ellipse(u, v):
    return (u - 0.5) ** 2 / 0.25 + (v - 0.5) ** 2 / 0.25 <= 1.0


def oval(u, v):
    return (u - 0.5) ** 2 / 0.25 + (v - 0.5) ** 2 / (0.34 ** 2) <= 1.0


def heart(u, v):
    # The classic heart curve, (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, fitted to the square.
    x = (u - 0.5) * 2.6
    y = (0.56 - v) * 2.6
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def star_points(spikes, outer, inner, turn=-90.0):
    points = []
    for i in range(spikes * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / spikes)
        points.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    return points


STAR = SKIN.in_poly(star_points(5, 0.5, 0.22))
FLOWER_CENTRE = SKIN.in_circle(0.5, 0.5, 0.2)


def star(u, v):
    return STAR(u, v)


def rounded(u, v):
    r = 0.16
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, 0.12 + r), 0.88 - r)
    return 0.0 <= u <= 1.0 and 0.12 <= v <= 0.88 and (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def hexagon(u, v):
    return SKIN.in_poly([(0.5 + 0.5 * math.cos(math.radians(a)), 0.5 + 0.5 * math.sin(math.radians(a)))
                         for a in range(0, 360, 60)])(u, v)


def cloud(u, v):
    puffs = [(0.28, 0.58, 0.22), (0.5, 0.42, 0.28), (0.74, 0.56, 0.22), (0.5, 0.66, 0.22)]
    return any((u - x) ** 2 + (v - y) ** 2 <= r * r for x, y, r in puffs)


def flower(u, v):
    if FLOWER_CENTRE(u, v):
        return True
    for i in range(6):
        a = math.radians(i * 60 - 90)
        if (u - (0.5 + 0.3 * math.cos(a))) ** 2 + (v - (0.5 + 0.3 * math.sin(a))) ** 2 <= 0.2 ** 2:
            return True
    return False


# Name, the shape's Chinese name, its test.
SHAPES = [
    ("CIRCLE.MSK", "圓形", ellipse),
    ("OVAL.MSK", "橢圓形", oval),
    ("HEART.MSK", "愛心", heart),
    ("STAR.MSK", "星形", star),
    ("ROUNDED.MSK", "圓角方形", rounded),
    ("HEXAGON.MSK", "六角形", hexagon),
    ("CLOUD.MSK", "雲朵", cloud),
    ("FLOWER.MSK", "花朵", flower),
]


def coverage(inside, side, x, y, n=4):
    hits = 0
    for sy in range(n):
        for sx in range(n):
            if inside((x + (sx + 0.5) / n) / side, (y + (sy + 0.5) / n) / side):
                hits += 1
    return hits / (n * n)


def mask_pixel(inside):
    def pixel(x, y):
        a = int(round(255 * coverage(inside, SIDE, x, y)))
        return (0, 0, 0, a) if a else (255, 255, 255, 0)
    return pixel


def thumb_pixel(inside):
    blue = (52, 104, 176)
    margin = 6

    def pixel(x, y):
        side = THUMB - 2 * margin
        if not (margin <= x < THUMB - margin and margin <= y < THUMB - margin):
            return (255, 255, 255)
        t = coverage(inside, side, x - margin, y - margin)
        return SKIN.lerp((255, 255, 255), blue, t)
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    cfg = "[FRAME]\r\n"
    for name, title, inside in SHAPES:
        png = os.path.join(OUT, name + ".png.tmp")
        SKIN.write_png(png, SIDE, SIDE, mask_pixel(inside))
        with open(png, "rb") as f:
            data = f.read()
        os.remove(png)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(HEADER + data)
        SKIN.write_bmp24(os.path.join(OUT, os.path.splitext(name)[0] + ".BMP"), THUMB, THUMB, thumb_pixel(inside))
        cfg += "%s=%s\r\n" % (name, title)
    with open(os.path.join(OUT, "FRAME.CFG"), "wb") as f:
        f.write(b"\xff\xfe" + cfg.encode("utf-16-le"))


if __name__ == "__main__":
    main()
