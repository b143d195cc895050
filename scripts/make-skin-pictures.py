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
  bgSection.bmp                        the main toolbar's background, tiled (24-bit, 16 x 57: the
                                       bar's 51 rows and the 6 more its erasing covers)
  toolbar/<NAME><U|D|R|X>.bmp          the main toolbar's 22 picture buttons (24-bit, 38 x 38):
                                       up, pressed, under the mouse and disabled, each drawn on
                                       the toolbar background it covers
  toolbar/MENUBAR.bmp                  the strip tiled along the menu bar (24-bit, 9 x 19)

  FRONT.BMP INSIDE.BMP BACK.BMP        the status bar's page buttons: a card's front, its
  FRONTD.BMP INSIDED.BMP BACKD.BMP     opened inside and its back (24-bit, 11 x 16, 23 x 16,
                                       11 x 16; the D pictures pressed)

  OpenOld<U|D|O>.bmp OpenNew<U|D|O>.bmp  the e-diary's opening choice: continue the last diary
                                       (an open diary with a bookmark and a pen) or begin a new
                                       one (a fresh diary with a plus); up, pressed and under the
                                       mouse (24-bit, 76 x 76)
  ALIGN.BMP ALIGND.BMP                 the alignment dialog's six buttons, normal and pressed
                                       (24-bit, 336 x 224; point (0, 0) lies at the dialog's
                                       client point (30, 4)): three bars lined up on a red
                                       guide, left, centre, right, top, middle, bottom
  ClipU.bmp ClipD.bmp                  the picture choosers' cell face, normal and selected
                                       (24-bit, 113 x 110, a two-pixel bevel)
  png/NoneSel.png                      the thumbnail list's "no picture" entry (64 x 64, a
                                       white square crossed by a red diagonal)

  <prefix>n.bmp <prefix>d.bmp <prefix>r.bmp  the object panel's eight buttons (24-bit, 19 x 19):
                                       normal, pressed and under the mouse, for the prefixes
                                       bottom_ down_ up_ top_ effect_ lock_ link_ trashCan_;
                                       the same for the background-removal dialog's buttons
                                       Seltyp0_ to Seltyp3_ (rectangle, ellipse, lasso, colour
                                       wand), Undo_ Redo_ Clean_ Del_

  <prefix>n.bmp <prefix>d.bmp <prefix>r.bmp <prefix>g.bmp  the banner frame panel's eleven
                                       buttons (24-bit, 24 x 24): normal, pressed, under the
                                       mouse and disabled, for the prefixes play_ stop_ tobegin_
                                       pre_ next_ toend_ addnew_ copy_ delete_ stor_ setting_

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


PAGE_W, PAGE_H = 11, 16


def page_pixel(kind, pressed):
    # A small card page on the bar's face: the front with a red heart, the opened inside as
    # two pages with lines of text, the back with a short line at its foot. Pressed: the
    # face turns blue and the paper is shaded.
    face = (196, 214, 240) if pressed else (240, 240, 240)
    paper = (232, 238, 248) if pressed else (255, 255, 255)
    edge = (52, 84, 140) if pressed else (96, 104, 120)
    heart = (210, 40, 60)
    ink = (120, 140, 180)

    def pixel(x, y):
        w = PAGE_W if kind != "INSIDE" else 2 * PAGE_W + 1
        if y < 1 or y > PAGE_H - 2 or x < 1 or x > w - 2:
            return face
        if x == 1 or x == w - 2 or y == 1 or y == PAGE_H - 2:
            return edge
        if kind == "INSIDE":
            if x == PAGE_W:
                return edge
            local = x - 2 if x < PAGE_W else x - PAGE_W - 1
            if y in (5, 8, 11) and 1 <= local <= 6:
                return ink
            return paper
        if kind == "FRONT":
            # A heart: two lobes and a point.
            px, py = x + 0.5, y + 0.5
            lobes = math.hypot(px - 4.2, py - 6.5) < 1.7 or math.hypot(px - 6.8, py - 6.5) < 1.7
            point = 6.5 <= py <= 11 and abs(px - 5.5) <= (11 - py) * 0.65
            return heart if lobes or point else paper
        if y == 11 and 3 <= x <= 7:
            return ink
        return paper

    return pixel



# ---- main toolbar and menu bar ------------------------------------------------------------------

TB_W, TB_H = 38, 38
TB_TOP = 5  # the buttons' top edge in the toolbar


def section_pixel(x, y):
    # A soft sky-blue band: light at the top, deeper towards the bottom, with a light rule
    # near the top and a darker rule at the bar's lower edge (row 49).
    if y == 1:
        return (255, 255, 255)
    if y == 49:
        return (120, 140, 170)
    top, bottom = (236, 243, 251), (190, 206, 230)
    t = min(1.0, max(0.0, (y - 2) / 46.0))
    base = lerp(top, bottom, t)
    if y > 49:
        base = (214, 222, 234)
    return base


def supersample(shapes, x, y, n=4):
    """Colour coverage of pixel (x, y) by a list of (inside(px, py), colour) drawn in order."""
    acc = None
    hits = []
    for sy in range(n):
        for sx in range(n):
            px, py = x + (sx + 0.5) / n, y + (sy + 0.5) / n
            col = None
            for inside, c in shapes:
                if inside(px, py):
                    col = c
            hits.append(col)
    return hits


def in_rect(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def in_circle(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def in_ring(cx, cy, r0, r1, a0=None, a1=None):
    def f(px, py):
        d = math.hypot(px - cx, py - cy)
        if not (r0 <= d <= r1):
            return False
        if a0 is None:
            return True
        a = math.degrees(math.atan2(cy - py, px - cx)) % 360
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return f


def in_poly(points):
    def f(px, py):
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside
    return f


def in_line(x0, y0, x1, y1, w):
    def f(px, py):
        dx, dy = x1 - x0, y1 - y0
        L = dx * dx + dy * dy
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / L)) if L else 0.0
        return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= w / 2
    return f


INK = (40, 60, 100)
BLUE = (52, 104, 176)
RED_ = (200, 50, 50)
GREEN = (60, 150, 70)
GOLD = (230, 170, 40)
WHITE = (255, 255, 255)
PAPER = (250, 250, 244)


def glyph(name):
    S = []
    R, C, P, L, G = in_rect, in_circle, in_poly, in_line, in_ring
    if name == "FILEOPEN":  # the start screen: four tiles
        for (x, y, c) in ((9, 9, RED_), (20, 9, GREEN), (9, 20, BLUE), (20, 20, GOLD)):
            S += [(R(x, y, x + 9, y + 9), INK), (R(x + 1, y + 1, x + 8, y + 8), c)]
    elif name == "FILESAVE":  # a diskette
        S += [(R(9, 9, 29, 29), INK), (R(10, 10, 28, 28), BLUE), (R(13, 10, 25, 17), PAPER),
              (R(21, 11, 24, 16), INK), (R(12, 21, 26, 28), WHITE)]
    elif name == "FILEPRINT":  # a printer
        S += [(R(13, 8, 25, 16), INK), (R(14, 9, 24, 16), PAPER), (R(8, 15, 30, 26), INK),
              (R(9, 16, 29, 25), (170, 180, 196)), (R(12, 22, 26, 31), INK), (R(13, 23, 25, 30), PAPER),
              (C(27, 19, 1.2), GREEN)]
    elif name == "PREVIEW":  # a page under a magnifier
        S += [(R(8, 7, 24, 29), INK), (R(9, 8, 23, 28), PAPER), (G(21, 19, 5, 7.5), INK),
              (C(21, 19, 5), (200, 225, 250)), (L(26, 24, 31, 30, 3), INK)]
    elif name == "CAPTURE":  # a camera
        S += [(R(7, 13, 31, 29), INK), (R(8, 14, 30, 28), (110, 120, 138)), (R(13, 10, 20, 14), INK),
              (C(19, 21, 6), INK), (C(19, 21, 4.5), (150, 200, 240)), (C(27, 16.5, 1.2), GOLD)]
    elif name == "MAIL":  # an envelope
        S += [(R(7, 11, 31, 27), INK), (R(8, 12, 30, 26), PAPER), (L(8, 12, 19, 21, 1.5), INK),
              (L(30, 12, 19, 21, 1.5), INK)]
    elif name == "PREPAGE":
        S += [(P([(9, 19), (20, 9), (20, 15), (29, 15), (29, 23), (20, 23), (20, 29)]), BLUE)]
    elif name == "NEXTPAGE":
        S += [(P([(29, 19), (18, 9), (18, 15), (9, 15), (9, 23), (18, 23), (18, 29)]), BLUE)]
    elif name == "UNDO":
        S += [(G(20, 21, 6, 9, 270, 150), BLUE), (P([(6, 14), (16, 9), (15, 19)]), BLUE)]
    elif name == "REDO":
        S += [(G(18, 21, 6, 9, 30, 270), BLUE), (P([(32, 14), (22, 9), (23, 19)]), BLUE)]
    elif name == "PREVIOUS":  # a stack of sample sheets
        for k, c in ((0, GOLD), (3, GREEN), (6, RED_)):
            S += [(R(8 + k, 8 + k, 24 + k, 26 + k), INK), (R(9 + k, 9 + k, 23 + k, 25 + k), c)]
        S += [(R(17, 17, 27, 19), WHITE), (R(17, 22, 27, 24), WHITE)]
    elif name == "PROPORTION":  # a page with a zoom frame
        S += [(R(7, 9, 31, 29), INK), (R(8, 10, 30, 28), PAPER), (R(12, 14, 26, 24), BLUE),
              (R(14, 16, 24, 22), PAPER)]
    elif name == "CAPTION":  # a big title letter
        S += [(R(8, 8, 30, 13), RED_), (R(16, 8, 22, 31), RED_), (R(9, 9, 29, 12), GOLD),
              (R(17, 9, 21, 30), GOLD)]
    elif name == "TEXT":  # lines of text
        S += [(R(8, 8, 30, 30), INK), (R(9, 9, 29, 29), PAPER)]
        for y in (12, 16, 20, 24):
            S += [(R(11, y, 27 if y != 24 else 20, y + 1.6), INK)]
    elif name == "CLIPART":  # a flower
        for a in range(0, 360, 72):
            cx = 19 + 6 * math.cos(math.radians(a))
            cy = 17 - 6 * math.sin(math.radians(a))
            S += [(C(cx, cy, 4.5), (236, 110, 150))]
        S += [(C(19, 17, 3.5), GOLD), (L(19, 22, 19, 31, 2), GREEN), (L(19, 28, 24, 25, 2), GREEN)]
    elif name == "BORDER":  # a frame of dots
        S += [(R(7, 7, 31, 31), GOLD), (R(11, 11, 27, 27), PAPER)]
        for t in range(8, 31, 4):
            S += [(C(t + 1, 9, 1.2), RED_), (C(t + 1, 29, 1.2), RED_), (C(9, t + 1, 1.2), RED_),
                  (C(29, t + 1, 1.2), RED_)]
    elif name == "BACK":  # a filled page background
        S += [(R(8, 7, 30, 31), INK), (R(9, 8, 29, 30), (150, 200, 120)),
              (P([(9, 30), (16, 20), (22, 26), (29, 17), (29, 30)]), (80, 140, 80))]
    elif name == "READ":  # a photo
        S += [(R(7, 9, 31, 29), INK), (R(8, 10, 30, 28), (160, 210, 245)), (C(24, 15, 2.5), GOLD),
              (P([(8, 28), (15, 17), (21, 24), (25, 20), (30, 28)]), GREEN)]
    elif name == "STAMP":  # a seal
        S += [(R(15, 7, 23, 18), (150, 90, 50)), (C(19, 9, 4), (150, 90, 50)), (R(9, 18, 29, 24), (120, 70, 40)),
              (R(10, 26, 28, 31), RED_)]
    elif name == "MODIFY":  # a calendar sheet
        S += [(R(8, 9, 30, 30), INK), (R(9, 10, 29, 29), PAPER), (R(9, 10, 29, 15), RED_),
              (R(12, 7, 14, 12), INK), (R(24, 7, 26, 12), INK)]
        for yy in (18, 22, 26):
            for xx in (11, 16, 21, 25):
                S += [(R(xx, yy, xx + 2.5, yy + 2), INK)]
    elif name == "HELP":  # a question mark in a circle
        S += [(C(19, 19, 11), BLUE), (G(19, 14.5, 2.6, 5.4, 300, 175), WHITE), (R(17.4, 18.5, 20.6, 22.5), WHITE),
              (C(19, 26.5, 1.9), WHITE)]
    elif name == "REPORTPLAY":  # a screen with a play sign
        S += [(R(6, 8, 32, 27), INK), (R(7, 9, 31, 26), (70, 90, 130)), (P([(16, 12), (16, 23), (25, 17.5)]), WHITE),
              (R(16, 27, 22, 30), INK), (R(12, 30, 26, 32), INK)]
    return S


def blend(a, b, t):
    return tuple(int(round(x * (1 - t) + y * t)) for x, y in zip(a, b))


def button_pixel(name, look):
    shapes = glyph(name)
    shift = 1 if look == "D" else 0
    moved = [((lambda f: (lambda px, py: f(px - shift, py - shift)))(f), c) for f, c in shapes]

    def pixel(x, y):
        bg = section_pixel(x, y + TB_TOP)
        if look == "R":
            bg = blend(bg, (255, 255, 255), 0.45)
        elif look == "D":
            bg = blend(bg, (120, 150, 200), 0.35)
        if look in ("R", "D"):
            edge = x == 0 or y == 0 or x == TB_W - 1 or y == TB_H - 1
            corner = (x in (0, TB_W - 1)) and (y in (0, TB_H - 1))
            if edge and not corner:
                return (52, 104, 176) if look == "R" else (40, 70, 120)
            if corner:
                return section_pixel(x, y + TB_TOP)
        hits = supersample(moved, x, y)
        r = g = b = 0.0
        for c in hits:
            if c is None:
                c = bg
            elif look == "X":
                grey = int(0.30 * c[0] + 0.59 * c[1] + 0.11 * c[2])
                c = blend((grey, grey, grey), bg, 0.55)
            r, g, b = r + c[0], g + c[1], b + c[2]
        n = len(hits)
        return (int(round(r / n)), int(round(g / n)), int(round(b / n)))

    return pixel


TOOLBAR_BUTTONS = ["FILEOPEN", "FILESAVE", "FILEPRINT", "PREVIEW", "CAPTURE", "MAIL", "PREPAGE", "NEXTPAGE",
                   "UNDO", "REDO", "PREVIOUS", "PROPORTION", "CAPTION", "TEXT", "CLIPART", "BORDER", "BACK",
                   "READ", "STAMP", "MODIFY", "HELP", "REPORTPLAY"]


def menubar_pixel(x, y):
    # A warm paper strip with a light top rule and a darker bottom rule.
    if y == 0:
        return (255, 253, 246)
    if y == 18:
        return (176, 160, 128)
    base = lerp((248, 242, 226), (226, 212, 184), (y - 1) / 16.0)
    if x == 4 and 3 <= y <= 15:
        base = blend(base, (255, 255, 255), 0.25)
    return base


def make_toolbar_pictures():
    folder = os.path.join(OUT, "toolbar")
    os.makedirs(folder, exist_ok=True)
    write_bmp24(os.path.join(OUT, "bgSection.bmp"), 16, 57, section_pixel)
    for name in TOOLBAR_BUTTONS:
        for look in "UDRX":
            write_bmp24(os.path.join(folder, f"{name}{look}.bmp"), TB_W, TB_H, button_pixel(name, look))
    write_bmp24(os.path.join(folder, "MENUBAR.bmp"), 9, 19, menubar_pixel)


DIARY_SIDE = 76


def diary_shapes(kind):
    R, C, P, L = in_rect, in_circle, in_poly, in_line
    cover = (178, 70, 60) if kind == "Old" else (60, 120, 170)
    S = [(R(14, 12, 62, 66), (90, 40, 30) if kind == "Old" else (30, 70, 110)),  # the cover's edge
         (R(15, 13, 61, 65), cover),
         (R(19, 13, 61, 63), PAPER),                                              # the pages
         (R(15, 13, 20, 65), blend(cover, (0, 0, 0), 0.25))]                      # the spine
    for y in range(22, 60, 7):
        S.append((R(25, y, 56, y + 1.2), (170, 180, 200)))                        # ruled lines
    if kind == "Old":
        S += [(P([(48, 13), (54, 13), (54, 30), (51, 26), (48, 30)]), RED_),      # the bookmark
              (L(30, 56, 58, 28, 5), GOLD), (P([(27.5, 59), (29, 53), (33, 57)]), INK)]  # the pen
    else:
        S += [(C(52, 54, 11), GREEN), (R(46, 52.5, 58, 55.5), WHITE), (R(50.5, 48, 53.5, 60), WHITE)]
    return S


def diary_pixel(kind, look):
    shift = 1 if look == "D" else 0
    shapes = [((lambda f: (lambda px, py: f(px - shift, py - shift)))(f), c) for f, c in diary_shapes(kind)]
    ground = {"U": (236, 236, 230), "D": (206, 214, 226), "O": (250, 248, 236)}[look]
    edge = {"U": (160, 160, 150), "D": (40, 70, 120), "O": (52, 104, 176)}[look]

    def pixel(x, y):
        if x in (0, DIARY_SIDE - 1) or y in (0, DIARY_SIDE - 1):
            return edge
        hits = supersample(shapes, x, y)
        r = g = b = 0.0
        for c in hits:
            c = ground if c is None else c
            r, g, b = r + c[0], g + c[1], b + c[2]
        n = len(hits)
        return (int(round(r / n)), int(round(g / n)), int(round(b / n)))

    return pixel


def workspace_pixel(x, y):
    # The workspace around the page: a muted blue-grey ground crossed by two lighter diagonal
    # threads, a 64-pixel tile that repeats without seams.
    if (x + y) % 32 < 3 or (x - y) % 32 < 3:
        return (150, 160, 178)
    return (120, 130, 148)


# The alignment buttons in the dialog's client pixels (left, top, right, bottom), the row
# (0 horizontal, 1 vertical) and the place of the guide (1 first, 2 middle, 3 last).
ALIGN_BUTTONS = [((42, 36, 137, 112), 0, 1), ((148, 36, 243, 112), 0, 2), ((253, 36, 348, 112), 0, 3),
                 ((42, 134, 137, 211), 1, 1), ((148, 134, 243, 211), 1, 2), ((253, 134, 348, 211), 1, 3)]
ALIGN_ORIGIN = (30, 4)
ALIGN_W, ALIGN_H = 336, 224


def align_icon(w, h, row, place):
    """The icon of one button as (inside, colour) shapes in the button's own pixels."""
    bars = (46, 26, 36)
    shapes = []
    if row == 0:
        gx = {1: 20, 2: w // 2, 3: w - 20}[place]
        for i, n in enumerate(bars):
            y0 = 20 + 14 * i
            x0 = gx if place == 1 else (gx - n // 2 if place == 2 else gx - n)
            shapes.append((in_rect(x0, y0, x0 + n, y0 + 9), BLUE))
        shapes.append((in_rect(gx - 1, 12, gx + 1, h - 12), RED_))
    else:
        gy = {1: 16, 2: h // 2, 3: h - 16}[place]
        for i, n in enumerate(bars):
            x0 = 26 + 16 * i
            y0 = gy if place == 1 else (gy - n // 2 if place == 2 else gy - n)
            shapes.append((in_rect(x0, y0, x0 + 10, y0 + n), BLUE))
        shapes.append((in_rect(14, gy - 1, w - 14, gy + 1), RED_))
    return shapes


def align_pixel(pressed):
    look = "D" if pressed else "U"
    top, bottom, border = LOOKS[look]
    if pressed:
        border = (52, 104, 176)

    def pixel(x, y):
        cx, cy = x + ALIGN_ORIGIN[0], y + ALIGN_ORIGIN[1]
        for (l, t, r, b), row, place in ALIGN_BUTTONS:
            if not (l <= cx < r and t <= cy < b):
                continue
            u, v, w, h = cx - l, cy - t, r - l, b - t
            edge_x, edge_y = u in (0, w - 1), v in (0, h - 1)
            if edge_x and edge_y:
                return pattern_pixel(x % 64, y % 64)
            if edge_x or edge_y:
                return border
            if pressed and (u == 1 or v == 1):
                return blend(border, top, 0.5)
            shift = 1 if pressed else 0
            col = lerp(top, bottom, v / (h - 1))
            for inside, c in align_icon(w, h, row, place):
                if inside(u - shift + 0.5, v - shift + 0.5):
                    col = c
            return col
        return pattern_pixel(x % 64, y % 64)

    return pixel


PANEL_SIDE = 19
PANEL_LOOKS = {"n": ((250, 250, 252), (206, 212, 222), (112, 122, 140)),
               "d": ((190, 200, 214), (232, 236, 242), (70, 84, 110)),
               "r": ((255, 255, 255), (214, 228, 246), (52, 104, 176))}


def panel_glyph(prefix):
    R, C, P, L, G = in_rect, in_circle, in_poly, in_line, in_ring
    if prefix == "bottom_":  # an arrow down onto a bar
        return [(P([(5, 8), (14, 8), (9.5, 13)]), BLUE), (R(8, 4, 11, 8), BLUE), (R(4, 14, 15, 15.5), INK)]
    if prefix == "down_":
        return [(P([(4.5, 9), (14.5, 9), (9.5, 15)]), BLUE), (R(8, 4, 11, 9), BLUE)]
    if prefix == "up_":
        return [(P([(4.5, 10), (14.5, 10), (9.5, 4)]), BLUE), (R(8, 10, 11, 15), BLUE)]
    if prefix == "top_":  # an arrow up to a bar
        return [(R(4, 3.5, 15, 5), INK), (P([(5, 11), (14, 11), (9.5, 6)]), BLUE), (R(8, 11, 11, 15), BLUE)]
    if prefix == "effect_":  # a wand with a star
        star = []
        for k in range(10):
            r = 4.2 if k % 2 == 0 else 1.8
            a = math.radians(90 + 36 * k)
            star.append((12 + r * math.cos(a), 7 - r * math.sin(a)))
        return [(L(4, 15, 10, 9, 2), (120, 80, 50)), (P(star), GOLD)]
    if prefix == "lock_":  # a padlock
        return [(G(9.5, 8, 2.6, 4, 0, 180), INK), (R(5.6, 8, 7, 10), INK), (R(12, 8, 13.4, 10), INK),
                (R(4, 9, 15, 16), INK), (R(5, 10, 14, 15), GOLD), (C(9.5, 12, 1.1), INK)]
    if prefix == "link_":  # two chain links
        return [(G(7, 11, 2, 3.4), BLUE), (G(12, 8, 2, 3.4), INK)]
    if prefix == "trashCan_":  # a bin with a lid
        S = [(R(5, 4, 14, 5.5), INK), (R(8, 2.5, 11, 4), INK), (P([(5.5, 6), (13.5, 6), (12.5, 16), (6.5, 16)]), INK),
             (P([(6.7, 7), (12.3, 7), (11.5, 15), (7.5, 15)]), (170, 180, 196))]
        for x in (8.3, 9.8, 11.2):
            S.append((R(x - 0.4, 8, x + 0.4, 14), INK))
        return S
    return touch_glyph(prefix)


def dashed_frame(x0, y0, x1, y1, colour):
    """A dashed rectangle outline: dashes of two, gaps of one and a half."""
    S = []
    x = x0
    while x < x1:
        S += [(in_rect(x, y0, min(x + 2, x1), y0 + 1), colour), (in_rect(x, y1 - 1, min(x + 2, x1), y1), colour)]
        x += 3.5
    y = y0
    while y < y1:
        S += [(in_rect(x0, y, x0 + 1, min(y + 2, y1)), colour), (in_rect(x1 - 1, y, x1, min(y + 2, y1)), colour)]
        y += 3.5
    return S


def touch_glyph(prefix):
    """The background-removal dialog's buttons: the four selection tools, undo, redo, remove
    the selection and erase."""
    R, C, P, L, G = in_rect, in_circle, in_poly, in_line, in_ring
    if prefix == "Seltyp0_":  # a dashed rectangle
        return dashed_frame(3.5, 4.5, 15.5, 14.5, INK)
    if prefix == "Seltyp1_":  # a dashed ellipse
        S = []
        for k in range(0, 360, 40):
            S.append((G(9.5, 9.5, 4.6, 5.8, k, k + 22), INK))
        return S
    if prefix == "Seltyp2_":  # a lasso: a wide loop with its rope hanging down
        def loop(px, py):
            d = ((px - 10.5) / 6.2) ** 2 + ((py - 7) / 3.8) ** 2
            return 0.62 <= d <= 1.0
        return [(loop, INK), (L(6.5, 9.8, 7.5, 12.5, 1.3), INK), (L(7.5, 12.5, 5.5, 15.5, 1.3), INK)]
    if prefix == "Seltyp3_":  # a wand picking a colour
        star = []
        for k in range(10):
            r = 4.0 if k % 2 == 0 else 1.7
            a = math.radians(90 + 36 * k)
            star.append((12 + r * math.cos(a), 7 - r * math.sin(a)))
        return [(L(4, 15, 10, 9, 2), INK), (P(star), BLUE)]
    if prefix in ("Undo_", "Redo_"):  # a curved arrow to the left (undo) or right (redo)
        S = [(G(10.5, 11, 3.2, 5, 0, 180), BLUE), (P([(3, 11), (9, 11), (6, 15)]), BLUE)]
        if prefix == "Redo_":
            S = [((lambda f: (lambda px, py: f(19 - px, py)))(f), c) for f, c in S]
        return S
    if prefix == "Clean_":  # a dashed frame crossed out
        return dashed_frame(3.5, 4.5, 15.5, 14.5, INK) + [(L(6, 6, 13, 13, 1.6), RED_), (L(13, 6, 6, 13, 1.6), RED_)]
    if prefix == "Del_":  # an eraser rubbing out
        return [(P([(4, 12), (10, 5), (15, 9.5), (9, 16.5)]), (236, 120, 140)),
                (P([(4, 12), (7, 8.6), (12, 13.3), (9, 16.5)]), (120, 130, 150)), (R(4, 16, 15, 16.8), INK)]
    return []


def face_pixel(glyph, side, colours, pressed, corner=None, washed=False):
    """A square picture button: a border, a top-to-bottom gradient and the glyph's shapes (one
    pixel down and right when pressed); the corners are corner or the gradient; washed greys
    everything out (a disabled face)."""
    top, bottom, border = colours
    shift = 1 if pressed else 0
    shapes = [((lambda f: (lambda px, py: f(px - shift, py - shift)))(f), c) for f, c in glyph]

    def pixel(x, y):
        n = side - 1
        if (x in (0, n)) and (y in (0, n)):
            return corner if corner else lerp(top, bottom, y / n)
        if x in (0, n) or y in (0, n):
            return border
        bg = lerp(top, bottom, y / n)
        hits = supersample(shapes, x, y)
        r = g = b = 0.0
        for c in hits:
            c = bg if c is None else c
            if washed:
                v = (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100
                v = 150 + (v * 100) / 255
                c = (v, v, v)
            r, g, b = r + c[0], g + c[1], b + c[2]
        k = len(hits)
        return (int(round(r / k)), int(round(g / k)), int(round(b / k)))

    return pixel


def panel_pixel(prefix, look):
    return face_pixel(panel_glyph(prefix), PANEL_SIDE, PANEL_LOOKS[look], look == "d")


CLIP_W, CLIP_H = 113, 110


def clip_face_pixel(selected):
    # A raised (or, selected, sunken) face with a two-pixel bevel.
    face = (236, 233, 216) if not selected else (214, 220, 236)
    hi, lo, mid = (255, 255, 255), (64, 64, 64), (128, 128, 128)
    if selected:
        hi, lo = lo, hi

    def pixel(x, y):
        if x == 0 or y == 0:
            return hi
        if x == CLIP_W - 1 or y == CLIP_H - 1:
            return lo
        if x == 1 or y == 1:
            return (250, 250, 250) if not selected else mid
        if x == CLIP_W - 2 or y == CLIP_H - 2:
            return mid
        return face
    return pixel


def none_sel_pixel(x, y):
    # A white square with a grey border crossed by a red diagonal: no part chosen.
    n = 64
    if x in (0, n - 1) or y in (0, n - 1):
        return (160, 160, 160, 255)
    if abs((n - 1 - x) - y) <= 2:
        return (220, 0, 0, 255)
    return (255, 255, 255, 255)


def make_panel_pictures():
    for prefix in ("bottom_", "down_", "up_", "top_", "effect_", "lock_", "link_", "trashCan_",
                   "Seltyp0_", "Seltyp1_", "Seltyp2_", "Seltyp3_", "Undo_", "Redo_", "Clean_", "Del_"):
        for look in "ndr":
            write_bmp24(os.path.join(OUT, f"{prefix}{look}.bmp"), PANEL_SIDE, PANEL_SIDE, panel_pixel(prefix, look))


FRAME_SIDE = 24
FRAME_LOOKS = {"n": ((248, 248, 250), (204, 210, 220), (112, 122, 140)),
               "d": ((188, 198, 212), (232, 236, 242), (70, 84, 110)),
               "r": ((255, 255, 255), (212, 226, 246), (52, 104, 176)),
               "g": ((236, 236, 236), (218, 218, 218), (170, 170, 170))}
FRAME_PREFIXES = ("play_", "stop_", "tobegin_", "pre_", "next_", "toend_", "addnew_", "copy_", "delete_",
                  "stor_", "setting_")


def frame_glyph(prefix):
    R, C, P, L, G = in_rect, in_circle, in_poly, in_line, in_ring
    if prefix == "play_":
        return [(P([(8, 5), (8, 19), (19, 12)]), GREEN)]
    if prefix == "stop_":
        return [(R(7, 7, 17, 17), RED_)]
    if prefix == "tobegin_":  # a bar and an arrow to it
        return [(R(5, 6, 7.5, 18), INK), (P([(18, 6), (18, 18), (8.5, 12)]), BLUE)]
    if prefix == "pre_":
        return [(P([(16, 6), (16, 18), (7, 12)]), BLUE)]
    if prefix == "next_":
        return [(P([(8, 6), (8, 18), (17, 12)]), BLUE)]
    if prefix == "toend_":
        return [(P([(6, 6), (6, 18), (15.5, 12)]), BLUE), (R(16.5, 6, 19, 18), INK)]
    if prefix == "addnew_":  # a sheet with a plus
        return [(R(5, 4, 16, 20), INK), (R(6, 5, 15, 19), PAPER), (R(13, 13, 21, 15), GREEN), (R(16, 10, 18, 18), GREEN)]
    if prefix == "copy_":  # two sheets
        return [(R(4, 3, 14, 17), INK), (R(5, 4, 13, 16), PAPER), (R(9, 7, 20, 21), INK), (R(10, 8, 19, 20), PAPER)]
    if prefix == "delete_":  # a sheet crossed out
        return [(R(6, 4, 17, 20), INK), (R(7, 5, 16, 19), PAPER), (L(8, 8, 18, 19, 2.2), RED_), (L(18, 8, 8, 19, 2.2), RED_)]
    if prefix == "stor_":  # two arrows, one each way
        return [(R(5, 7, 16, 9), BLUE), (P([(15, 4), (15, 12), (20, 8)]), BLUE),
                (R(8, 15, 19, 17), INK), (P([(9, 12), (9, 20), (4, 16)]), INK)]
    if prefix == "setting_":  # a clock
        return [(G(12, 12, 6.2, 8), INK), (C(12, 12, 6.2), PAPER), (R(11.2, 6.5, 12.8, 12.8), INK), (L(12, 12, 16, 14, 1.5), BLUE)]
    return []


def frame_pixel(prefix, look):
    # The panel's grey shows at the corners.
    return face_pixel(frame_glyph(prefix), FRAME_SIDE, FRAME_LOOKS[look], look == "d", corner=(214, 214, 214),
                      washed=look == "g")


def make_frame_panel_pictures():
    for prefix in FRAME_PREFIXES:
        for look in "ndrg":
            write_bmp24(os.path.join(OUT, f"{prefix}{look}.bmp"), FRAME_SIDE, FRAME_SIDE, frame_pixel(prefix, look))


def main():
    os.makedirs(os.path.join(OUT, "png"), exist_ok=True)
    for look in LOOKS:
        write_bmp24(os.path.join(OUT, f"Bt{look}-B.bmp"), W_CAP, H, cap_pixel(look, False))
        write_bmp24(os.path.join(OUT, f"Bt{look}-E.bmp"), W_CAP, H, cap_pixel(look, True))
        write_bmp8(os.path.join(OUT, f"Bt{look}-S-256.bmp"), W_MID, H, middle_pixel(look))
    write_bmp24(os.path.join(OUT, "PATTERN.BMP"), 64, 64, pattern_pixel)
    write_bmp24(os.path.join(OUT, "Lock.bmp"), 48, 48, lock_pixel)
    write_png(os.path.join(OUT, "png", "pin.png"), 20, 20, pin_pixel)
    write_png(os.path.join(OUT, "png", "NoneSel.png"), 64, 64, none_sel_pixel)
    write_bmp24(os.path.join(OUT, "ClipU.bmp"), CLIP_W, CLIP_H, clip_face_pixel(False))
    write_bmp24(os.path.join(OUT, "ClipD.bmp"), CLIP_W, CLIP_H, clip_face_pixel(True))
    make_toolbar_pictures()
    make_panel_pictures()
    make_frame_panel_pictures()
    for kind in ("Old", "New"):
        for look in "UDO":
            write_bmp24(os.path.join(OUT, f"Open{kind}{look}.bmp"), DIARY_SIDE, DIARY_SIDE, diary_pixel(kind, look))
    write_bmp24(os.path.join(OUT, "ALIGN.BMP"), ALIGN_W, ALIGN_H, align_pixel(False))
    write_bmp24(os.path.join(OUT, "ALIGND.BMP"), ALIGN_W, ALIGN_H, align_pixel(True))
    os.makedirs(os.path.join(OUT, "CLASSIC"), exist_ok=True)
    write_bmp24(os.path.join(OUT, "CLASSIC", "backgrnd.bmp"), 64, 64, workspace_pixel)
    for kind in ("FRONT", "INSIDE", "BACK"):
        w = PAGE_W if kind != "INSIDE" else 2 * PAGE_W + 1
        for pressed in (False, True):
            name = kind + ("D" if pressed else "") + ".BMP"
            write_bmp24(os.path.join(OUT, name), w, PAGE_H, page_pixel(kind, pressed))


if __name__ == "__main__":
    main()
