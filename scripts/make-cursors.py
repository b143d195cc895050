#!/usr/bin/env python3
"""Draws the presentation pointers into data/cursor/ (deterministic; run from anywhere).

Each file is a Windows cursor file (.cur) holding one 32 x 32 PNG image with an alpha channel
and its hot spot. The shapes are our own drawing, made from polygons and circles here:

  ArrowRed.cur ArrowBlue.cur ArrowGreen.cur   a large arrow, black outline, coloured body
  Hand.cur                                    a pointing hand
  Star.cur                                    a yellow star, hot spot in its centre
  Target.cur                                  a red ring with a cross, hot spot in its centre
  Finger.cur                                  a slim pointing stick with a round head

`--verify` checks that the committed files are what the script draws.
"""
import math
import os
import struct
import sys
import zlib

SIDE = 32
SUPER = 4  # samples per pixel along each side
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'cursor')


def inside_polygon(x, y, pts):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xi:
                c = not c
    return c


def dist_to_segment(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / L))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py)


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIDE for _ in range(SIDE)]

    def _blend(self, x, y, rgb, cover):
        if cover <= 0:
            return
        r, g, b, a = self.px[y][x]
        sa = cover
        na = sa + a * (1 - sa)
        if na <= 0:
            return
        mix = lambda s, d: (s * sa + d * a * (1 - sa)) / na
        self.px[y][x] = (mix(rgb[0], r), mix(rgb[1], g), mix(rgb[2], b), na)

    def shape(self, test, rgb):
        for y in range(SIDE):
            for x in range(SIDE):
                hits = 0
                for sy in range(SUPER):
                    for sx in range(SUPER):
                        if test(x + (sx + 0.5) / SUPER, y + (sy + 0.5) / SUPER):
                            hits += 1
                self._blend(x, y, rgb, hits / (SUPER * SUPER))

    def polygon(self, pts, fill, outline=(0, 0, 0), width=1.0):
        # The outline as a slightly larger band under the body.
        self.shape(lambda x, y: inside_polygon(x, y, pts) or
                   min(dist_to_segment(x, y, pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))) <= width,
                   outline)
        self.shape(lambda x, y: inside_polygon(x, y, pts) and
                   min(dist_to_segment(x, y, pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))) > width * 0.5,
                   fill)

    def circle(self, cx, cy, r, rgb):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) <= r, rgb)

    def ring(self, cx, cy, r, w, rgb):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2, rgb)

    def line(self, a, b, w, rgb):
        self.shape(lambda x, y: dist_to_segment(x, y, a, b) <= w / 2, rgb)

    def png(self):
        raw = b''
        for row in self.px:
            raw += b'\x00' + b''.join(struct.pack('BBBB', *(max(0, min(255, round(v))) for v in (r, g, b)),
                                                  max(0, min(255, round(a * 255)))) for r, g, b, a in row)

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        ihdr = struct.pack('>IIBBBBB', SIDE, SIDE, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw, 9)) +
                chunk(b'IEND', b''))


def cursor_file(png, hot):
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIDE, SIDE, 0, 0, hot[0], hot[1], len(png), 22)
    return header + entry + png


ARROW = [(1, 1), (1, 25), (7, 19), (12, 30), (16, 28), (11, 18), (20, 18)]


def arrow(rgb):
    c = Canvas()
    c.polygon(ARROW, rgb)
    return c, (1, 1)


def hand():
    c = Canvas()
    skin = (250, 215, 175)
    # Fist and raised index finger.
    c.polygon([(9, 14), (9, 27), (13, 31), (24, 31), (27, 26), (27, 16), (14, 14)], skin)
    c.polygon([(9, 2), (13, 2), (13, 17), (9, 17)], skin)
    for x in (15, 19, 23):
        c.line((x, 15), (x, 22), 1.0, (120, 80, 60))
    return c, (11, 2)


def star():
    c = Canvas()
    pts = []
    for i in range(10):
        r = 15 if i % 2 == 0 else 6.5
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((16 + r * math.cos(a), 16.5 + r * math.sin(a)))
    c.polygon(pts, (255, 220, 40))
    return c, (16, 16)


def target():
    c = Canvas()
    c.ring(16, 16, 11, 3, (220, 20, 20))
    c.line((16, 2), (16, 30), 1.5, (0, 0, 0))
    c.line((2, 16), (30, 16), 1.5, (0, 0, 0))
    c.circle(16, 16, 2, (220, 20, 20))
    return c, (16, 16)


def finger():
    c = Canvas()
    c.line((3, 3), (26, 26), 3.5, (0, 0, 0))
    c.line((3, 3), (26, 26), 1.8, (160, 110, 60))
    c.circle(26, 26, 4.5, (0, 0, 0))
    c.circle(26, 26, 3.2, (40, 140, 230))
    return c, (3, 3)


CURSORS = {
    'ArrowRed.cur': lambda: arrow((230, 40, 40)),
    'ArrowBlue.cur': lambda: arrow((40, 110, 230)),
    'ArrowGreen.cur': lambda: arrow((40, 180, 70)),
    'Hand.cur': hand,
    'Star.cur': star,
    'Target.cur': target,
    'Finger.cur': finger,
}


def main():
    verify = '--verify' in sys.argv
    os.makedirs(OUT, exist_ok=True)
    bad = 0
    for name, make in CURSORS.items():
        canvas, hot = make()
        data = cursor_file(canvas.png(), hot)
        path = os.path.join(OUT, name)
        if verify:
            if not os.path.exists(path) or open(path, 'rb').read() != data:
                print('differs: ' + path)
                bad += 1
        else:
            with open(path, 'wb') as f:
                f.write(data)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
