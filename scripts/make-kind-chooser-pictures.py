#!/usr/bin/env python3
"""Draws the pictures of the start screen's kind chooser into data/skin/ (deterministic; run
from anywhere).

  CLASSIC/BG.png                        the chooser's background (RGB, 800 x 600): a warm
                                        glow, the dotted ring the kind buttons sit on, the
                                        welcome in the middle and the tool buttons' shelf
  png/<code>U.png D.png H.png           the kind buttons (RGBA, 116 x 127) for the codes
                                        RDM?_001 and RDM?_002 of every kind, RDMS_003,
                                        RDMS_004, RDMC_003 and RDMC_004: a round badge with the kind's picture and
                                        its name; up, pressed and under the mouse
  png/animation_01.png ... 12           the hover animation (RGBA, 116 x 127): sparkles
                                        circling the badge, laid over the hover face
  png/<face>U.png D.png H.png           the tool buttons (RGBA, 49 x 49): skinChg-, Search_,
                                        CUST_, Exit_, Help_; and site- (RGBA, 186 x 29)

The drawing helpers (canvas, text mask, PNG writer) are those of make-start-screen-pictures.py,
so both sets share one look; text is rasterised by GraphicsMagick (gm) with the AR PL UMing face.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "data", "skin")

_spec = importlib.util.spec_from_file_location("start_pictures", os.path.join(HERE, "make-start-screen-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)
Canvas, mix, write_png = sp.Canvas, sp.mix, sp.write_png

WHITE = (255, 255, 255, 255)

# Code letter: (kind name, colour). The letter is the one a code carries before its underscore.
KINDS = {
    "s": ("海報", (222, 72, 72)),
    "g": ("賀卡", (226, 86, 140)),
    "b": ("名片", (70, 120, 200)),
    "e": ("信封", (60, 150, 170)),
    "l": ("信紙", (110, 160, 70)),
    "x": ("電子日誌", (150, 100, 190)),
    "a": ("紙雕", (200, 140, 50)),
    "c": ("月曆", (40, 150, 110)),
    "t": ("課表", (80, 110, 180)),
    "o": ("書籤", (190, 90, 60)),
    "d": ("CD圓標", (100, 100, 110)),
    "k": ("證照&貼紙", (210, 110, 30)),
    "q": ("Q版人物", (230, 100, 170)),
    "r": ("漫畫書", (60, 140, 210)),
    "h": ("相片故事書", (170, 120, 80)),
    "i": ("生活小卡", (120, 170, 60)),
    "p": ("簡報", (90, 90, 170)),
    "m": ("明信片", (200, 80, 110)),
    "f": ("網誌專區", (50, 160, 160)),
    "y": ("教學字卡", (230, 150, 30)),
}

# The badge's centre and radius in a kind button.
BX, BY, BR = 58.0, 52.0, 45.0


# ---- the kinds' pictures, drawn white on the badge -----------------------------------------------

def sheet(c, x0, y0, x1, y1, colour=WHITE, fold=0):
    if fold:
        c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], colour)
    else:
        c.round_rect(x0, y0, x1, y1, 2, colour)


def bars(c, x0, y0, x1, count, step, tint, thick=2.5):
    for i in range(count):
        right = x1 - (i % 3) * 5
        c.round_rect(x0, y0 + i * step, right, y0 + i * step + thick, 1, tint)


def picture(c, letter, colour, dy):
    tint = (*mix(colour, (255, 255, 255), 0.35), 255)
    dark = (*mix(colour, (0, 0, 0), 0.15), 255)
    y = BY + dy
    x = BX
    if letter == "s":        # a poster: headline and picture
        sheet(c, x - 17, y - 24, x + 17, y + 22)
        c.round_rect(x - 12, y - 19, x + 12, y - 13, 2, dark)
        c.circle(x, y + 2, 10, tint)
        bars(c, x - 12, y + 15, x + 12, 1, 4, dark)
    elif letter == "g":      # a folded greeting card with a heart
        c.polygon([(x - 22, y - 18), (x, y - 22), (x, y + 22), (x - 22, y + 18)], (*mix(colour, (255, 255, 255), 0.75), 255))
        c.polygon([(x, y - 22), (x + 22, y - 18), (x + 22, y + 18), (x, y + 22)], WHITE)
        c.circle(x + 7, y - 2, 5, dark)
        c.circle(x + 15, y - 2, 5, dark)
        c.polygon([(x + 3, y), (x + 19, y), (x + 11, y + 10)], dark)
    elif letter == "l":      # ruled letter paper
        sheet(c, x - 18, y - 24, x + 18, y + 24, fold=9)
        bars(c, x - 12, y - 12, x + 12, 6, 6, tint, 1.6)
    elif letter == "e":      # an envelope
        c.round_rect(x - 26, y - 16, x + 26, y + 18, 3, WHITE)
        c.polygon([(x - 26, y - 16), (x + 26, y - 16), (x, y + 4)], tint)
        c.round_rect(x + 12, y + 6, x + 21, y + 14, 1, dark)
    elif letter == "c":      # a wall calendar with rings and days
        sheet(c, x - 22, y - 18, x + 22, y + 24)
        c.round_rect(x - 22, y - 18, x + 22, y - 7, 2, dark)
        for i in (-12, 0, 12):
            c.round_rect(x + i - 2, y - 23, x + i + 2, y - 13, 2, WHITE)
        for row in range(3):
            for col in range(5):
                c.round_rect(x - 18 + col * 7.6, y - 2 + row * 8, x - 13 + col * 7.6, y + 3 + row * 8, 1,
                             dark if (row, col) == (1, 2) else tint)
    elif letter == "b":      # a business card
        c.round_rect(x - 27, y - 15, x + 27, y + 15, 3, WHITE)
        c.circle(x - 14, y - 2, 8, tint)
        bars(c, x - 1, y - 7, x + 21, 3, 6, dark, 2.2)
    elif letter == "k":      # stickers
        for cx, cy, r in ((x - 12, y - 8, 11), (x + 12, y - 8, 11), (x, y + 12, 11)):
            c.circle(cx, cy, r, WHITE)
            c.circle(cx, cy, r - 4, tint)
    elif letter == "t":      # a timetable grid
        sheet(c, x - 24, y - 20, x + 24, y + 20)
        c.round_rect(x - 24, y - 20, x + 24, y - 11, 2, dark)
        for row in range(4):
            for col in range(5):
                c.round_rect(x - 21 + col * 9, y - 8 + row * 7, x - 14 + col * 9, y - 3 + row * 7, 1, tint)
    elif letter == "a":      # a pop-up paper sculpture
        c.polygon([(x - 26, y + 18), (x + 26, y + 18), (x + 18, y + 24), (x - 18, y + 24)], tint)
        c.polygon([(x - 20, y + 18), (x - 6, y - 20), (x + 8, y + 18)], WHITE)
        c.polygon([(x, y + 18), (x + 12, y - 6), (x + 24, y + 18)], (*mix(colour, (255, 255, 255), 0.7), 255))
    elif letter == "d":      # a disc label
        c.circle(x, y, 25, WHITE)
        c.circle(x, y, 17, tint)
        c.circle(x, y, 6, WHITE)
        c.circle(x, y, 3, dark)
    elif letter == "o":      # a bookmark with its tassel
        c.polygon([(x - 9, y - 26), (x + 9, y - 26), (x + 9, y + 18), (x, y + 26), (x - 9, y + 18)], WHITE)
        c.circle(x, y - 18, 3, dark)
        c.round_rect(x - 1, y - 34, x + 1, y - 18, 1, WHITE)
        c.circle(x, y + 2, 5, tint)
    elif letter == "x":      # a diary book
        c.round_rect(x - 20, y - 24, x + 20, y + 24, 3, WHITE)
        c.round_rect(x - 20, y - 24, x - 12, y + 24, 2, dark)
        bars(c, x - 6, y - 10, x + 14, 4, 7, tint, 2)
        c.round_rect(x + 12, y - 26, x + 16, y - 10, 1, (250, 200, 60, 255))
    elif letter == "q":      # a cartoon face
        c.circle(x, y, 24, WHITE)
        c.circle(x - 9, y - 4, 4, dark)
        c.circle(x + 9, y - 4, 4, dark)
        c.circle(x - 15, y + 6, 4, (255, 170, 180, 255))
        c.circle(x + 15, y + 6, 4, (255, 170, 180, 255))
        c.polygon([(x - 8, y + 8), (x + 8, y + 8), (x, y + 15)], dark)
    elif letter == "r":      # comic panels
        sheet(c, x - 20, y - 24, x + 20, y + 24)
        c.round_rect(x - 16, y - 20, x - 1, y - 3, 1, tint)
        c.round_rect(x + 2, y - 20, x + 16, y - 3, 1, dark)
        c.round_rect(x - 16, y + 1, x + 16, y + 20, 1, tint)
        c.circle(x + 7, y + 9, 5, WHITE)
    elif letter == "h":      # a photograph in a frame
        c.round_rect(x - 24, y - 19, x + 24, y + 19, 2, WHITE)
        c.round_rect(x - 19, y - 14, x + 19, y + 14, 1, tint)
        c.circle(x + 10, y - 6, 4, (255, 236, 160, 255))
        c.polygon([(x - 19, y + 14), (x - 6, y - 4), (x + 7, y + 14)], dark)
    elif letter == "i":      # a small card with a star
        c.round_rect(x - 17, y - 22, x + 17, y + 22, 4, WHITE)
        star(c, x, y - 3, 12, dark)
        bars(c, x - 10, y + 12, x + 10, 1, 5, tint)
    elif letter == "p":      # a screen on its stand
        c.round_rect(x - 26, y - 20, x + 26, y + 12, 2, WHITE)
        c.round_rect(x - 21, y - 15, x + 21, y + 7, 1, tint)
        c.polygon([(x - 12, y + 3), (x - 4, y - 6), (x + 4, y + 3)], dark)
        c.round_rect(x - 1.5, y + 12, x + 1.5, y + 24, 1, WHITE)
        c.round_rect(x - 12, y + 22, x + 12, y + 25, 1, WHITE)
    elif letter == "m":      # a postcard with its stamp
        c.round_rect(x - 27, y - 17, x + 27, y + 17, 2, WHITE)
        c.round_rect(x + 11, y - 12, x + 22, y - 1, 1, dark)
        c.round_rect(x, y - 12, x + 1.5, y + 12, 0.5, tint)
        bars(c, x + 5, y + 3, x + 22, 2, 5, tint, 1.6)
        bars(c, x - 22, y - 8, x - 5, 3, 7, tint, 2)
    elif letter == "f":      # a moving banner
        c.round_rect(x - 28, y - 12, x + 28, y + 12, 3, WHITE)
        c.polygon([(x - 18, y - 7), (x - 6, y), (x - 18, y + 7)], dark)
        bars(c, x - 2, y - 5, x + 22, 2, 7, tint, 3)
    elif letter == "y":      # a stack of word cards
        c.round_rect(x - 18, y - 18, x + 22, y + 22, 3, (*mix(colour, (255, 255, 255), 0.7), 255))
        c.round_rect(x - 22, y - 22, x + 18, y + 18, 3, WHITE)
        c.text(int(x - 22), int(y - 22), 40, 40, "字", 24, dark)


def star(c, cx, cy, r, colour):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    # The star is drawn as five convex kites, so the convex polygon fill serves it.
    for i in range(0, 10, 2):
        c.polygon([(cx, cy), points[i - 1], points[i], points[i + 1]], colour)


def sparkle(c, cx, cy, r, colour):
    c.polygon([(cx, cy - r), (cx + r * 0.28, cy), (cx, cy + r), (cx - r * 0.28, cy)], colour)
    c.polygon([(cx - r, cy), (cx, cy - r * 0.28), (cx + r, cy), (cx, cy + r * 0.28)], colour)


# ---- the kind buttons ------------------------------------------------------------------------------

def kind_face(letter, state):
    name, colour = KINDS[letter]
    c = Canvas(116, 127)
    dy = 2 if state == "D" else 0
    if state == "H":
        for i in range(8, 0, -1):
            c.circle(BX, BY, BR + i, (255, 226, 120, 26))
    c.circle(BX + 2, BY + 4, BR, (110, 60, 20, 70))
    c.circle(BX, BY + dy, BR, WHITE)
    top = mix(colour, (255, 255, 255), 0.45 if state == "H" else 0.3)
    bottom = mix(colour, (0, 0, 0), 0.25 if state == "D" else 0.05)
    # The badge: a vertical blend in rings of thin bands, light at the top.
    r = BR - 4
    for y in range(int(BY + dy - r) - 1, int(BY + dy + r) + 2):
        t = (y - (BY + dy - r)) / (2 * r)
        t = min(1.0, max(0.0, t))
        col = mix(top, bottom, t)
        half = r * r - (y + 0.5 - BY - dy) ** 2
        if half <= 0:
            continue
        w = math.sqrt(half)
        for x in range(int(BX - w) - 1, int(BX + w) + 2):
            d = math.hypot(x + 0.5 - BX, y + 0.5 - BY - dy) - r
            if d < 0.5:
                c.blend(x, y, (*col, 255), min(1.0, 0.5 - d))
    # A soft shine at the top left.
    c.shape(BX - 30, BY + dy - 38, BX + 10, BY + dy - 10,
            lambda px, py: math.hypot((px - (BX - 14)) / 1.6, py - (BY + dy - 26)) - 9, (255, 255, 255, 70))
    picture(c, letter, colour, dy)
    plate = (*mix(colour, (0, 0, 0), 0.1), 255) if state == "D" else WHITE
    c.round_rect(6 + 1, 100 + dy + 2, 110 + 1, 124 + dy + 2, 11, (110, 60, 20, 60))
    c.round_rect(6, 100 + dy, 110, 124 + dy, 11, plate)
    text = WHITE if state == "D" else (*mix(colour, (0, 0, 0), 0.35), 255)
    size = 15 if len(name) <= 3 else (13 if len(name) <= 4 else 12)
    c.text(6, 100 + dy, 104, 24, name, size, text)
    if state == "H":
        c.round_rect(6, 100, 110, 124, 11, (*colour, 0))
    return c


def animation_frame(n):
    """Frame n (0 to 11): three sparkles a third of a turn apart, turned n twelfths on."""
    c = Canvas(116, 127)
    for k in range(3):
        a = -math.pi / 2 + (n / 12.0 + k / 3.0) * 2 * math.pi
        for tail in range(4):
            at = a - tail * 0.16
            x = BX + (BR + 3) * math.cos(at)
            y = BY + (BR + 3) * math.sin(at)
            alpha = [255, 150, 90, 45][tail]
            size = [8.0, 5.0, 3.6, 2.6][tail]
            sparkle(c, x, y, size, (255, 214, 80, alpha))
            if tail == 0:
                c.circle(x, y, 2.0, (255, 255, 240, 255))
    return c


# ---- the tool buttons ------------------------------------------------------------------------------

TOOL_COLOURS = {
    "skinChg-": (236, 112, 40),
    "Search_": (60, 150, 200),
    "CUST_": (120, 170, 60),
    "Exit_": (210, 70, 70),
    "Help_": (150, 100, 190),
}


def tool_face(face, state):
    colour = TOOL_COLOURS[face]
    c = Canvas(49, 49)
    off = 1 if state == "D" else 0
    base = mix(colour, (255, 255, 255), 0.25) if state == "H" else (mix(colour, (0, 0, 0), 0.2) if state == "D" else colour)
    c.circle(26, 27, 22, (110, 60, 20, 80))
    c.circle(24.5 + off, 24.5 + off, 22.5, WHITE)
    c.circle(24.5 + off, 24.5 + off, 19.5, (*base, 255))
    c.shape(10, 6, 38, 20, lambda px, py: math.hypot((px - 24.5 - off) / 1.8, py - 13 - off) - 6, (255, 255, 255, 60))
    x, y = 24.5 + off, 24.5 + off
    if face == "skinChg-":      # a painter's palette
        c.circle(x, y + 1, 12, WHITE)
        c.circle(x + 5, y + 5, 3.2, (*base, 255))
        for (dx, dy), dot in zip(((-6, -4), (0, -7), (6, -4), (-7, 3)),
                                 ((222, 72, 72), (250, 200, 40), (60, 150, 200), (110, 160, 70))):
            c.circle(x + dx, y + dy, 2.6, (*dot, 255))
    elif face == "Search_":     # a magnifying glass
        c.circle(x - 3, y - 3, 9, WHITE)
        c.circle(x - 3, y - 3, 5.5, (*base, 255))
        c.polygon([(x + 2, y + 5), (x + 5, y + 2), (x + 12, y + 9), (x + 9, y + 12)], WHITE)
    elif face == "CUST_":       # my own work: a star on a sheet
        sheet(c, x - 10, y - 12, x + 10, y + 12, fold=6)
        star(c, x, y + 1, 7.5, (*base, 255))
    elif face == "Exit_":       # the power sign
        c.circle(x, y + 1, 11, WHITE)
        c.circle(x, y + 1, 7.5, (*base, 255))
        c.polygon([(x - 5, y - 13), (x + 5, y - 13), (x + 5, y - 2), (x - 5, y - 2)], (*base, 255))
        c.round_rect(x - 1.6, y - 13, x + 1.6, y + 1, 1.5, WHITE)
    elif face == "Help_":       # a question mark
        c.text(int(x - 16), int(y - 16), 32, 32, "?", 26, WHITE)
    return c


def site_face(state):
    c = Canvas(186, 29)
    colour = (236, 112, 40)
    off = 1 if state == "D" else 0
    fill = mix(colour, (255, 255, 255), 0.2) if state == "H" else (mix(colour, (0, 0, 0), 0.15) if state == "D" else colour)
    c.round_rect(2, 3, 185, 28, 12, (110, 60, 20, 70))
    c.round_rect(0 + off, 0 + off, 183 + off, 26 + off, 12, WHITE)
    c.round_rect(2 + off, 2 + off, 181 + off, 24 + off, 10, (*fill, 255))
    c.circle(15 + off, 13 + off, 7, WHITE)
    c.circle(15 + off, 13 + off, 4.5, (*fill, 255))
    c.round_rect(8 + off, 12 + off, 22 + off, 14 + off, 0.5, WHITE)
    c.round_rect(14 + off, 6 + off, 16 + off, 20 + off, 0.5, WHITE)
    c.text(26 + off, 1 + off, 150, 24, "彩箋坊網站 — 更多範本", 13, WHITE)
    return c


# ---- the background --------------------------------------------------------------------------------

KIND_CENTRES = [(259, 458), (126, 424), (92, 279), (126, 134), (262, 95), (401, 84),
                (539, 95), (678, 133), (707, 279), (680, 424), (547, 458)]


def background():
    w, h = 800, 600
    c = Canvas(w, h, (0, 0, 0, 255))
    centre = (255, 251, 236)
    edge = (255, 200, 140)
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - 400) / 470.0, (y - 280) / 380.0)
            t = min(1.0, d) ** 1.6
            c.px[y * w + x] = [*mix(centre, edge, t), 255]
    # Confetti: fixed positions from a small generator, kept off the middle.
    seed = 20261
    colours = [(222, 72, 72), (250, 190, 40), (60, 150, 200), (110, 170, 70), (226, 86, 140), (150, 100, 190)]
    for i in range(70):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % w
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % h
        if math.hypot((x - 400) / 250.0, (y - 285) / 150.0) < 1.0:
            continue
        col = colours[i % len(colours)]
        if i % 3 == 0:
            sparkle(c, x, y, 6, (*col, 120))
        elif i % 3 == 1:
            c.circle(x, y, 3.5, (*col, 110))
        else:
            c.round_rect(x - 4, y - 2, x + 4, y + 2, 1.5, (*col, 110))
    # The ring: soft dots on the ellipse through the kind buttons' centres.
    for i in range(120):
        a = i * 2 * math.pi / 120
        x = 400 + 306 * math.cos(a)
        y = 281 + 188 * math.sin(a)
        c.circle(x, y, 2.6 if i % 2 == 0 else 1.6, (236, 140, 60, 150))
    # Glowing spots where the buttons sit.
    for x, y in KIND_CENTRES:
        for r in range(66, 50, -4):
            c.circle(x, y - 6, r, (255, 255, 255, 24))
    # The welcome in the middle.
    c.round_rect(224, 186, 576, 386, 34, (180, 100, 30, 40))
    c.round_rect(220, 180, 572, 380, 34, (255, 255, 255, 215))
    c.round_rect(228, 188, 564, 372, 28, (255, 244, 226, 255))
    star(c, 270, 230, 16, (250, 190, 40, 255))
    star(c, 530, 230, 16, (236, 112, 40, 255))
    c.text(290, 198, 220, 64, "彩箋坊", 46, (214, 92, 30, 255))
    c.text(236, 268, 328, 36, "今天想做什麼作品呢？", 22, (110, 70, 40, 255))
    c.text(236, 306, 328, 24, "點一下圓圈上的作品，就能挑選範本。", 14, (140, 100, 70, 255))
    c.text(236, 330, 328, 24, "按右鍵可以把常用的作品釘住。", 14, (140, 100, 70, 255))
    # The shelf under the tool buttons.
    c.round_rect(190, 529, 566, 592, 30, (180, 100, 30, 50))
    c.round_rect(188, 526, 564, 589, 30, (255, 255, 255, 200))
    return c


def main():
    png = os.path.join(SKIN, "png")
    write_png(os.path.join(SKIN, "CLASSIC", "BG.png"), background(), alpha=False)
    for letter in KINDS:
        numbers = (1, 2, 3, 4) if letter in ("s", "c") else (1, 2)
        faces = {state: kind_face(letter, state) for state in "UDH"}
        for number in numbers:
            code = "RDM%s_%03d" % (letter.upper(), number)
            for state in "UDH":
                write_png(os.path.join(png, code + state + ".png"), faces[state])
    for n in range(12):
        write_png(os.path.join(png, "animation_%02d.png" % (n + 1)), animation_frame(n))
    for face in TOOL_COLOURS:
        for state in "UDH":
            write_png(os.path.join(png, face + state + ".png"), tool_face(face, state))
    for state in "UDH":
        write_png(os.path.join(png, "site-" + state + ".png"), site_face(state))


if __name__ == "__main__":
    main()
