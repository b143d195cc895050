#!/usr/bin/env python3
"""Draws the pictures of the default skin into data/skin/ (deterministic; run from anywhere).

  BtU-B.bmp BtD-B.bmp BtF-B.bmp        left caps of the push buttons (24-bit, 7 x 24);
  BtU-E.bmp BtD-E.bmp BtF-E.bmp        right caps (mirrored); pure red marks the corners
                                       that are left out when a cap is painted
  BtU-S-256.bmp BtD-S-256.bmp BtF-S-256.bmp  middles, tiled across (8-bit, 8 x 24)
  PATTERN.BMP                          the paper pattern tiled behind dialogs (24-bit, 64 x 64)
  png/pin.png                          the pin laid over pinned picture buttons (RGBA, 20 x 20)
  Lock.bmp                             the padlock shown for a password-protected page (24-bit,
                                       48 x 48, on white)

U is the normal look, D the pressed look, F the focused look.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "skin")

W_CAP, W_MID, H = 7, 8, 24
RED = (255, 0, 0)

# Per look: top and bottom of the body gradient, border colour.
LOOKS = {
    "U": ((252, 252, 253), (212, 218, 228), (112, 122, 140)),
    "D": ((196, 204, 216), (236, 238, 242), (84, 94, 112)),
    "F": ((250, 252, 255), (206, 220, 240), (52, 104, 176)),
}


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def body(look, y):
    top, bottom, _ = LOOKS[look]
    return lerp(top, bottom, (y - 1) / (H - 3))


def write_bmp24(path, w, h, pixel):
    stride = (w * 3 + 3) & ~3
    rows = bytearray()
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    off = 14 + 40
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + len(rows), 0, 0, off) + header + rows)


def write_bmp8(path, w, h, pixel):
    colours = []
    index = {}
    grid = [[pixel(x, y) for x in range(w)] for y in range(h)]
    for row in grid:
        for c in row:
            if c not in index:
                index[c] = len(colours)
                colours.append(c)
    assert len(colours) <= 256
    table = bytearray()
    for i in range(256):
        r, g, b = colours[i] if i < len(colours) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    stride = (w + 3) & ~3
    rows = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytes(index[c] for c in grid[y])
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(rows), 2835, 2835, 0, 0)
    off = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + len(rows), 0, 0, off) + header + table + rows)


def write_png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def cap_pixel(look, mirrored):
    border = LOOKS[look][2]
    radius = 3.0

    def pixel(x, y):
        if mirrored:
            x = W_CAP - 1 - x
        # Outside the rounded corner: left out.
        for cy in (radius, H - 1 - radius):
            if (y < radius and cy == radius) or (y > H - 1 - radius and cy != radius):
                d = math.hypot(x - radius, y - cy)
                if x < radius and d > radius + 0.5:
                    return RED
                if x < radius and d > radius - 0.5:
                    return border
        if x == 0 or y == 0 or y == H - 1:
            return border
        return body(look, y)

    return pixel


def middle_pixel(look):
    border = LOOKS[look][2]

    def pixel(x, y):
        if y == 0 or y == H - 1:
            return border
        return body(look, y)

    return pixel


def pattern_pixel(x, y):
    # A warm paper with a fine, even grain (a hashed value per pixel, so the tiles show no
    # seam wherever a cut tile starts).
    h = (x * 73856093) ^ (y * 19349663) ^ ((x * y) * 83492791)
    h = (h ^ (h >> 13)) * 0x5BD1E995 & 0xFFFFFFFF
    grain = (h >> 7) % 7 - 3
    fibre = 1 if (h >> 3) % 29 == 0 else 0
    base = (238, 233, 222)
    return tuple(max(0, min(255, c + grain - 2 * fibre)) for c in base)


def pin_pixel(x, y):
    # A red pin head with a highlight and a short grey needle, on transparency.
    cx, cy, r = 12.0, 7.5, 6.0
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d <= r:
        shade = 1.0 - 0.35 * (d / r)
        if math.hypot(x + 0.5 - (cx - 2), y + 0.5 - (cy - 2)) < 1.8:
            return (255, 235, 235, 255)
        return (int(210 * shade) + 30, int(30 * shade), int(40 * shade), 255)
    if d <= r + 1.0:
        return (120, 10, 20, int(255 * (r + 1.0 - d)))
    # The needle: from the head down to the lower left.
    t = (x + 0.5 - 3.0) / (cx - 3.0)
    if 0.0 <= t <= 1.0:
        ny = 18.5 + (cy + r * 0.6 - 18.5) * t
        if abs(y + 0.5 - ny) < 0.8:
            return (90, 90, 96, 255)
    return (0, 0, 0, 0)


def lock_pixel(x, y):
    # A grey shackle over a golden body with a dark keyhole, on white.
    px, py = x + 0.5, y + 0.5
    white = (255, 255, 255)
    body_top, body_bottom, left, right = 21, 43, 9, 39
    if left <= px <= right and body_top <= py <= body_bottom:
        if math.hypot(px - 24, py - 29) < 3.2 or (22.6 <= px <= 25.4 and 29 <= py <= 37):
            return (60, 48, 20)
        edge = min(px - left, right - px, py - body_top, body_bottom - py)
        shade = 1.0 - 0.25 * (py - body_top) / (body_bottom - body_top)
        if edge < 1.5:
            return (150, 110, 30)
        return (int(232 * shade), int(184 * shade), int(64 * shade))
    d = math.hypot(px - 24, py - 20)
    if py <= 21 and 8.5 <= d <= 12.5:
        return (130, 134, 142) if d < 11.5 else (96, 100, 108)
    if 21 < py <= 22 and (11.5 <= px <= 15.5 or 32.5 <= px <= 36.5):
        return (130, 134, 142)
    return white


def main():
    os.makedirs(os.path.join(OUT, "png"), exist_ok=True)
    for look in LOOKS:
        write_bmp24(os.path.join(OUT, f"Bt{look}-B.bmp"), W_CAP, H, cap_pixel(look, False))
        write_bmp24(os.path.join(OUT, f"Bt{look}-E.bmp"), W_CAP, H, cap_pixel(look, True))
        write_bmp8(os.path.join(OUT, f"Bt{look}-S-256.bmp"), W_MID, H, middle_pixel(look))
    write_bmp24(os.path.join(OUT, "PATTERN.BMP"), 64, 64, pattern_pixel)
    write_bmp24(os.path.join(OUT, "Lock.bmp"), 48, 48, lock_pixel)
    write_png(os.path.join(OUT, "png", "pin.png"), 20, 20, pin_pixel)


if __name__ == "__main__":
    main()
