#!/usr/bin/env python3
"""Draws the pictures of the all-kinds chooser into data/skin/ (deterministic; run from anywhere).

  CLASSIC/search.png                   the chooser's background (RGB, 800 x 600): the tab
                                       strip's shelf, the grid's panel and the scroll track
  SCROLL.bmp                           the scroll thumb (24-bit, 39 x 20)
  png/<face>U.png D.png H.png          the 21 category tabs (RGBA, 89 x 108): up, chosen and
                                       under the mouse; faces All- and RDMS ... RDMY
  png/Back1_U.png D.png H.png          the back button (RGBA, 90 x 90)
  png/NewArrowL-U.png ... R-           the tab strip's arrows (RGBA, 40 x 40)
  png/ArrowL-U.png ... R-              the grid's column arrows (RGBA, 24 x 29)
  png/<code>sU.png sD.png sH.png       sub-kind cells (RGBA, 75 x 90) for the codes
                                       <section>_001 and <section>_002 of every category,
                                       the further ones of SUBKINDS below, and RDMN_001

Text is rasterised by GraphicsMagick (gm) with the AR PL UMing face into a grey mask; every
other pixel is computed here and the PNG files are written by this script, so the output does
not change between runs.
"""
import math
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "data", "skin")
FONT = "/usr/share/fonts/truetype/arphic/uming.ttc"

# How many sub-kinds of a letter have cells, where more than two (posters: upright, across, two
# notices and the event flyers; calendars; cards, business cards and story books with their third
# sub-kind; the web kinds: GIF banners, photo stickers, photo retouch).
SUBKINDS = {"S": 5, "C": 4, "G": 3, "B": 3, "H": 3, "F": 3}

# (face, caption, section letter, colour) in tab order.
TABS = [
    ("All-", "全部", None, (236, 112, 40)),
    ("RDMS", "海報", "S", (222, 72, 72)),
    ("RDMG", "賀卡", "G", (226, 86, 140)),
    ("RDMB", "名片", "B", (70, 120, 200)),
    ("RDME", "信封", "E", (60, 150, 170)),
    ("RDML", "信紙", "L", (110, 160, 70)),
    ("RDMX", "電子日誌", "X", (150, 100, 190)),
    ("RDMA", "紙雕", "A", (200, 140, 50)),
    ("RDMC", "月曆", "C", (40, 150, 110)),
    ("RDMT", "課表", "T", (80, 110, 180)),
    ("RDMO", "書籤", "O", (190, 90, 60)),
    ("RDMD", "CD圓標", "D", (100, 100, 110)),
    ("RDMK", "證照&貼紙", "K", (210, 110, 30)),
    ("RDMQ", "Q版人物", "Q", (230, 100, 170)),
    ("RDMR", "漫畫書", "R", (60, 140, 210)),
    ("RDMH", "相片故事書", "H", (170, 120, 80)),
    ("RDMI", "生活小卡", "F", (120, 170, 60)),
    ("RDMP", "簡報", "P", (90, 90, 170)),
    ("RDMM", "明信片", "M", (200, 80, 110)),
    ("RDMF", "網誌專區", "I", (50, 160, 160)),
    ("RDMY", "教學字卡", "Y", (230, 150, 30)),
]


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def blend(self, x, y, colour, cover):
        if cover <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        r, g, b = colour[:3]
        a = (colour[3] / 255.0 if len(colour) > 3 else 1.0) * min(1.0, cover)
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * da * (1 - a)) / oa
        p[3] = oa * 255.0

    def shape(self, x0, y0, x1, y1, inside, colour):
        """Fills the pixels of the box whose centre distance inside(px, py) gives (<0 inside)."""
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = inside(x + 0.5, y + 0.5)
                if d < 0.5:
                    c = colour(x, y) if callable(colour) else colour
                    self.blend(x, y, c, 0.5 - d)

    def round_rect(self, x0, y0, x1, y1, radius, colour):
        def dist(px, py):
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return math.hypot(px - cx, py - cy) - radius
        self.shape(x0 - 1, y0 - 1, x1 + 1, y1 + 1, dist, colour)

    def circle(self, cx, cy, radius, colour):
        self.shape(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1,
                   lambda px, py: math.hypot(px - cx, py - cy) - radius, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def dist(px, py):
            # Signed distance to a convex polygon given clockwise on screen.
            best = -1e9
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                length = math.hypot(ex, ey)
                best = max(best, ((px - ax) * ey - (py - ay) * ex) / length)
            return best
        self.shape(min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1, dist, colour)

    def text(self, x0, y0, w, h, caption, size, colour):
        mask = text_mask(w, h, caption, size)
        for y in range(h):
            for x in range(w):
                v = mask[y * w + x]
                if v:
                    self.blend(x0 + x, y0 + y, colour, v / 255.0)


def text_mask(w, h, caption, size):
    caption = caption.replace("'", "")
    out = subprocess.run(
        ["gm", "convert", "-size", "%dx%d" % (w, h), "xc:black", "-font", FONT, "-fill", "white",
         "-pointsize", str(size), "-gravity", "center", "-draw", "text 0,0 '%s'" % caption,
         "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    if len(out) != w * h:
        raise SystemExit("gm gave %d bytes for a %d x %d mask" % (len(out), w, h))
    return out


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def write_png(path, canvas, alpha=True):
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)
        for x in range(canvas.w):
            p = canvas.px[y * canvas.w + x]
            vals = [int(round(max(0, min(255, v)))) for v in p]
            raw.extend(vals if alpha else vals[:3])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_bmp(path, canvas):
    row = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.w):
            r, g, b = (int(round(max(0, min(255, v)))) for v in canvas.px[y * canvas.w + x][:3])
            line.extend((b, g, r))
        line.extend(b"\0" * (row - len(line)))
        data.extend(line)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# ---- the background --------------------------------------------------------------------------

PAPER = (252, 241, 222)
SHELF = (255, 184, 92)


# Drawing steps the template browser's background (make-browser-pictures.py) shares.

def warm_band(c, rows):
    """The warm gradient over the top rows of the canvas, orange to pale."""
    for y in range(0, rows):
        col = mix((255, 160, 60), (255, 214, 150), y / (rows - 1.0))
        for x in range(c.w):
            c.px[y * c.w + x] = [*col, 255]


def paper_dots(c, top, radius):
    """Soft paper dots from row top down, every 24 pixels, each row shifted by half a step."""
    for y in range(top, c.h, 24):
        for x in range(12 + (y // 24 % 2) * 12, c.w, 24):
            c.circle(x, y, radius, (240, 222, 196, 255))


def grid_panel(c, x0, y0, x1, y1, drop):
    """The grid's white panel with its shadow (4 pixels right, drop down) and its top strip."""
    c.round_rect(x0 + 4, y0 + drop, x1 + 4, y1 + drop, 18, (200, 170, 130, 110))
    c.round_rect(x0, y0, x1, y1, 18, (255, 255, 255, 255))
    c.round_rect(x0, y0, x1, y0 + 6, 3, (255, 200, 120, 255))


def scroll_track(c, x0, y0, x1, y1, radius):
    """A scroll bar's track: a darker rim round a pale groove."""
    c.round_rect(x0, y0, x1, y1, radius, (222, 196, 160, 255))
    c.round_rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, radius - 2, (246, 232, 212, 255))


def background():
    c = Canvas(800, 600, (*PAPER, 255))
    # A warm band along the top behind the back button and the tab strip.
    warm_band(c, 180)
    # Soft paper dots below the band.
    paper_dots(c, 180, 2.2)
    # The shelf the tabs stand on.
    c.round_rect(16, 160, 784, 172, 5, (214, 120, 40, 255))
    # The grid's panel with its shadow.
    grid_panel(c, 82, 198, 714, 530, 6)
    # The scroll track.
    scroll_track(c, 84, 560, 722, 581, 10)
    return c


def scroll_thumb(upright=False):
    """The scroll thumb, 39 x 20 (20 x 39 upright): orange with a light stripe and three ribs."""
    def at(x, y):
        return (y, x) if upright else (x, y)
    c = Canvas(*at(39, 20), (246, 232, 212, 255))
    c.round_rect(*at(0, 1), *at(39, 19), 9, (214, 120, 40, 255))
    c.round_rect(*at(2, 3), *at(37, 10), 5, (255, 190, 110, 255))
    for x in (15, 19, 23):
        for y in range(7, 14):
            c.blend(*at(x, y), (255, 240, 220, 255), 1.0)
    return c


# ---- buttons ---------------------------------------------------------------------------------

def tab_face(caption, colour, state):
    c = Canvas(89, 108)
    lift = 0 if state == "D" else (3 if state == "H" else 5)
    card = (255, 255, 255) if state != "D" else mix(colour, (255, 255, 255), 0.15)
    c.round_rect(4, 4 + lift + 2, 87, 106, 12, (120, 70, 20, 70))
    c.round_rect(2, 2 + lift, 85, 104, 12, (*card, 255))
    ring = colour if state != "D" else (255, 255, 255)
    c.circle(43.5, 34 + lift, 25, (*ring, 255))
    inner = mix(colour, (255, 255, 255), 0.35 if state == "H" else 0.0)
    c.circle(43.5, 34 + lift, 21, (*(inner if state != "D" else colour), 255))
    glyph = caption[0] if caption[0] != "C" else "CD"
    c.text(18, 12 + lift, 52, 44, glyph, 26 if len(glyph) == 1 else 20, (255, 255, 255, 255))
    text = (255, 255, 255, 255) if state == "D" else (*mix(colour, (0, 0, 0), 0.45), 255)
    c.text(2, 66 + lift, 83, 30, caption, 13 if len(caption) <= 4 else 11, text)
    if state == "H":
        c.round_rect(2, 2 + lift, 85, 6 + lift, 3, (*colour, 255))
    return c


def round_button(size, state, draw_mark):
    c = Canvas(size, size)
    r = size / 2.0 - 2
    base = {"U": (236, 112, 40), "H": (250, 140, 60), "D": (196, 86, 24)}[state]
    off = 1 if state == "D" else 0
    c.circle(size / 2.0 + 1.5, size / 2.0 + 2, r, (120, 60, 10, 80))
    c.circle(size / 2.0 + off, size / 2.0 + off, r, (255, 255, 255, 255))
    c.circle(size / 2.0 + off, size / 2.0 + off, r - size * 0.06, (*base, 255))
    draw_mark(c, off)
    return c


def back_button(state):
    def mark(c, off):
        cx, cy = 45 + off, 40 + off
        c.polygon([(cx - 24, cy), (cx - 4, cy - 18), (cx - 4, cy + 18)], (255, 255, 255, 255))
        c.round_rect(cx - 8, cy - 7, cx + 22, cy + 7, 4, (255, 255, 255, 255))
        c.text(15 + off, 60 + off, 60, 18, "回前畫面", 11, (255, 255, 255, 255))
    return round_button(90, state, mark)


def arrow_button(size, left, state):
    def mark(c, off):
        m = size / 2.0 + off
        s = size * 0.22
        if left:
            c.polygon([(m - s, m), (m + s * 0.7, m - s), (m + s * 0.7, m + s)], (255, 255, 255, 255))
        else:
            c.polygon([(m + s, m), (m - s * 0.7, m + s), (m - s * 0.7, m - s)], (255, 255, 255, 255))
    return round_button(size, state, mark)


def small_arrow(left, state):
    c = Canvas(24, 29)
    col = {"U": (214, 120, 40), "H": (250, 150, 60), "D": (170, 80, 20)}[state]
    c.round_rect(1, 2, 23, 27, 6, (*col, 255))
    if left:
        c.polygon([(6, 14.5), (16, 8), (16, 21)], (255, 255, 255, 255))
    else:
        c.polygon([(18, 14.5), (8, 21), (8, 8)], (255, 255, 255, 255))
    return c


def cell_picture(colour, number, state):
    """A sheet with a folded corner and a picture block: the sub-kind's sample."""
    c = Canvas(75, 90)
    off = 1 if state == "D" else 0
    c.round_rect(8 + off + 2, 6 + off + 3, 68 + off + 2, 84 + off + 3, 4, (110, 70, 30, 70))
    c.polygon([(8 + off, 6 + off), (54 + off, 6 + off), (68 + off, 20 + off), (68 + off, 84 + off),
               (8 + off, 84 + off)], (255, 255, 255, 255))
    frame = colour if state != "H" else mix(colour, (255, 255, 255), 0.25)
    c.round_rect(14 + off, 14 + off, 62 + off, 52 + off, 3, (*frame, 255))
    c.circle(26 + off, 26 + off, 5, (255, 240, 200, 255))
    c.polygon([(16 + off, 50 + off), (32 + off, 30 + off), (46 + off, 50 + off)],
              (*mix(frame, (0, 0, 0), 0.3), 255))
    c.polygon([(34 + off, 50 + off), (46 + off, 36 + off), (60 + off, 50 + off)],
              (*mix(frame, (255, 255, 255), 0.35), 255))
    for i in range(3):
        c.round_rect(14 + off, 58 + i * 7 + off, 62 - (i * 10 if number % 2 else i * 6) + off, 61 + i * 7 + off,
                     1.5, (*mix(colour, (255, 255, 255), 0.45), 255))
    c.polygon([(54 + off, 6 + off), (68 + off, 20 + off), (54 + off, 20 + off)], (*mix(colour, (255, 255, 255), 0.6), 255))
    if state == "H":
        c.round_rect(6, 4, 70, 86, 6, (*colour, 60))
    return c


def main():
    png = os.path.join(SKIN, "png")
    write_png(os.path.join(SKIN, "CLASSIC", "search.png"), background(), alpha=False)
    write_bmp(os.path.join(SKIN, "SCROLL.bmp"), scroll_thumb())
    for face, caption, _, colour in TABS:
        for state in "UDH":
            write_png(os.path.join(png, face + state + ".png"), tab_face(caption, colour, state))
    for state in "UDH":
        write_png(os.path.join(png, "Back1_" + state + ".png"), back_button(state))
        write_png(os.path.join(png, "NewArrowL-" + state + ".png"), arrow_button(40, True, state))
        write_png(os.path.join(png, "NewArrowR-" + state + ".png"), arrow_button(40, False, state))
        write_png(os.path.join(png, "ArrowL-" + state + ".png"), small_arrow(True, state))
        write_png(os.path.join(png, "ArrowR-" + state + ".png"), small_arrow(False, state))
    cells = [(letter, colour, SUBKINDS.get(letter, 2)) for _, _, letter, colour in TABS if letter is not None]
    # The banners' sub-kind, listed among the posters, in the posters' colour.
    cells.append(("N", TABS[1][3], 1))
    for letter, colour, count in cells:
        for number in range(1, count + 1):
            code = "RDM%s_%03d" % (letter, number)
            for state in "UDH":
                write_png(os.path.join(png, code + "s" + state + ".png"), cell_picture(colour, number, state))


if __name__ == "__main__":
    main()
