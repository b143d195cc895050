#!/usr/bin/env python3
"""Draws the program icon and the document icon into data/icons/ (deterministic; standard
library only; run from anywhere).

  velmet-<N>.png            the program icon: a card with a rainbow and a star on a rounded
                            tile, N = 16, 22, 24, 32, 48, 64, 128 and 256 pixels (RGBA)
  velmet-document-<N>.png   the documents' icon: a page with a folded corner showing the same
                            rainbow, at the same sizes (RGBA)

Each picture is drawn at four times its size and averaged down, which smooths the edges.
"""
import math
import os
import struct
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SCALE = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons")

RAINBOW = ((229, 57, 53), (251, 140, 0), (253, 216, 53), (67, 160, 71), (30, 136, 229), (142, 36, 170))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """Whether (x, y) lies inside the rectangle with corners rounded by r."""
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def star(x, y, cx, cy, outer, inner):
    """Whether (x, y) lies inside a five-pointed star centred on (cx, cy)."""
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rad = outer if i % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def rainbow_colour(x, y, cx, cy, r_outer, band):
    """The rainbow's colour at (x, y) (upper half of rings around (cx, cy)), or None."""
    if y > cy:
        return None
    d = math.hypot(x - cx, y - cy)
    k = int((r_outer - d) // band)
    if 0 <= k < len(RAINBOW) and d <= r_outer:
        return RAINBOW[k]
    return None


def program_pixel(u, v):
    """Colour (r, g, b, a) of the program icon at unit coordinates (u, v) in [0, 1)."""
    if not rounded_rect(u, v, 0.03, 0.03, 0.97, 0.97, 0.2):
        return (0, 0, 0, 0)
    # The tile: a vertical blend from deep teal to violet.
    t = v
    tile = (int(0 + 90 * t), int(137 - 60 * t), int(150 + 40 * t), 255)
    # The card, slightly turned.
    a = math.radians(-8)
    cu, cv = 0.5, 0.54
    x = (u - cu) * math.cos(a) - (v - cv) * math.sin(a)
    y = (u - cu) * math.sin(a) + (v - cv) * math.cos(a)
    if rounded_rect(x, y, -0.32, -0.3, 0.32, 0.3, 0.05):
        c = rainbow_colour(x, y, 0.0, 0.14, 0.27, 0.036)
        if c:
            return c + (255,)
        if star(x, y, 0.18, -0.17, 0.085, 0.036):
            return (255, 193, 7, 255)
        return (255, 253, 245, 255)
    # The card's shadow.
    if rounded_rect(x - 0.025, y - 0.03, -0.32, -0.3, 0.32, 0.3, 0.05):
        return (0, 40, 60, 255)
    return tile


def document_pixel(u, v):
    """Colour of the document icon at unit coordinates (u, v)."""
    x0, y0, x1, y1, fold = 0.16, 0.04, 0.84, 0.96, 0.2
    if u < x0 or u > x1 or v < y0 or v > y1:
        return (0, 0, 0, 0)
    # The folded corner at the top right.
    if u - (x1 - fold) > v - y0:
        return (0, 0, 0, 0)
    edge = 0.025
    if abs((u - (x1 - fold)) - (v - y0)) < edge * 1.2 or u - x0 < edge or x1 - u < edge or y1 - v < edge \
            or (v - y0 < edge and u < x1 - fold):
        return (96, 110, 125, 255)
    if u > x1 - fold and v < y0 + fold and (u - (x1 - fold)) < (v - y0):
        return (205, 215, 225, 255)
    c = rainbow_colour(u, v, 0.5, 0.66, 0.26, 0.034)
    if c:
        return c + (255,)
    if star(u, v, 0.5, 0.78, 0.08, 0.034):
        return (255, 193, 7, 255)
    return (255, 255, 255, 255)


def render(pixel, size):
    big = size * SCALE
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SCALE):
                for sx in range(SCALE):
                    r, g, b, a = pixel((x * SCALE + sx + 0.5) / big, (y * SCALE + sy + 0.5) / big)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SCALE * SCALE
            alpha = acc[3] / n
            if acc[3]:
                row += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(OUT, "velmet-%d.png" % size), render(program_pixel, size), size)
        write_png(os.path.join(OUT, "velmet-document-%d.png" % size), render(document_pixel, size), size)


if __name__ == "__main__":
    main()
