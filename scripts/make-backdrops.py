#!/usr/bin/env python3
"""Draws further backdrops for the backdrop picker (category CTGY_001) and adds them to the
clip-art library that scripts/make-clipart.py writes.

Each backdrop is our own drawing: an SVG page (A4 portrait) written by this script from fixed
shapes and a seeded random sequence, so that every run gives the same pictures. Inkscape turns
it into a Windows metafile through make-clipart's own conversion and check; the metafile goes
into the WMF pack (VMMIDX.DAT, PACKVMM.DAT) and its 80 x 80 thumbnail into the BMP pack, and
the section [CTGY_001] of data/VELMETU.CFG lists it after make-clipart's backdrops. Running it
again replaces its own items and nothing else; run it again after make-clipart.py (which
rewrites the packs and the section). It needs the same tools as make-clipart.py and Debian's
own Python:

    /usr/bin/python3 scripts/make-backdrops.py

It also writes docs/screens/backdrops-contact.png, the new backdrops side by side.
"""
import importlib.util
import math
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
CONTACT = os.path.join(ROOT, "docs", "screens", "backdrops-contact.png")
CATEGORY = "CTGY_001"
W, H = 210, 297  # the page in millimetres


def clipart():
    found = importlib.util.spec_from_file_location("make_clipart", os.path.join(HERE, "make-clipart.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def svg(body, background):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%dmm" height="%dmm" viewBox="0 0 %d %d">\n'
            '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>\n%s</svg>\n'
            % (W, H, W, H, W, H, background, "".join(body)))


def circle(x, y, r, fill):
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>\n' % (x, y, r, fill)


def rect(x, y, w, h, fill):
    return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>\n' % (x, y, w, h, fill)


def polygon(points, fill):
    return '<polygon points="%s" fill="%s"/>\n' % (" ".join("%.1f,%.1f" % p for p in points), fill)


def star(x, y, r, fill, spikes=5):
    pts = []
    for i in range(spikes * 2):
        a = math.pi * i / spikes - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return polygon(pts, fill)


def hill(y0, amplitude, phase, fill, waves=1.5):
    pts = [(0, H)]
    for i in range(0, 43):
        x = W * i / 42
        pts.append((x, y0 - amplitude * math.sin(phase + waves * math.pi * x / W)))
    pts.append((W, H))
    return polygon(pts, fill)


def cloud(x, y, s, fill="#ffffff"):
    return (circle(x, y, 9 * s, fill) + circle(x + 10 * s, y - 5 * s, 11 * s, fill)
            + circle(x + 22 * s, y, 9 * s, fill) + rect(x, y, 22 * s, 9 * s, fill))


def flower(x, y, r, petal, centre):
    body = ""
    for i in range(6):
        a = math.pi * i / 3
        body += circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.7, petal)
    return body + circle(x, y, r * 0.6, centre)


def starry_night(rng):
    body = [circle(160, 55, 22, "#fff6c2"), circle(170, 48, 20, "#1b2a5c")]
    for _ in range(40):
        body.append(star(rng.uniform(8, 202), rng.uniform(8, 200), rng.uniform(1.5, 4.5), "#ffe680"))
    body.append(hill(250, 12, 0.5, "#14204a"))
    body.append(hill(275, 8, 2.0, "#0d1633", 2.5))
    return svg(body, "#1b2a5c")


def rainbow(rng):
    body = []
    colours = ["#ff5a5a", "#ffa24a", "#ffe15a", "#7bd96b", "#5ab4ff", "#7a6cff", "#c77dff"]
    for i, c in enumerate(colours):
        body.append(circle(105, 200, 120 - i * 9, c))
    body.append(circle(105, 200, 57, "#bfe7ff"))
    body.append(rect(0, 200, W, H - 200, "#9ad87a"))
    body += [cloud(20, 190, 1.4), cloud(150, 192, 1.3), cloud(60, 40, 1.0), cloud(140, 60, 0.8)]
    return svg(body, "#bfe7ff")


def meadow(rng):
    body = [circle(40, 45, 20, "#ffd84a"), cloud(110, 40, 1.1), cloud(160, 80, 0.8)]
    body.append(hill(170, 18, 0.0, "#8fd16a"))
    body.append(hill(215, 14, 1.8, "#6cbf4f", 2.0))
    body.append(hill(255, 10, 3.1, "#4fa23a", 2.5))
    for _ in range(25):
        x, y = rng.uniform(8, 202), rng.uniform(230, 290)
        body.append(flower(x, y, 2.2, rng.choice(["#ffffff", "#ffe35a", "#ff8fb1"]), "#f0a020"))
    return svg(body, "#cdeeff")


def polka_dots(rng):
    body = []
    colours = ["#ffb3c7", "#b3e0ff", "#c9f2b3", "#ffe3a3", "#d9c2ff"]
    for row in range(12):
        for col in range(8):
            x = 13 + col * 26 + (13 if row % 2 else 0)
            y = 13 + row * 25
            body.append(circle(x, y, 7, colours[(row + col) % len(colours)]))
    return svg(body, "#fffaf0")


def candy_stripes(rng):
    body = []
    colours = ["#ff9eb5", "#fff0f4"]
    for i in range(-12, 24):
        x = i * 18
        body.append(polygon([(x, 0), (x + 9, 0), (x + 9 + H * 0.6, H), (x + H * 0.6, H)], colours[0]))
    body.append(rect(25, 60, 160, 177, "#fff0f4"))
    return svg(body, "#ffd3de")


def snow(rng):
    body = [hill(200, 10, 0.7, "#f4f8ff"), hill(240, 8, 2.3, "#e6eefb", 2.2)]
    for x in (35, 150):
        body.append(polygon([(x, 175), (x - 18, 215), (x + 18, 215)], "#2f7d4f"))
        body.append(polygon([(x, 160), (x - 14, 190), (x + 14, 190)], "#3c9a61"))
        body.append(rect(x - 3, 215, 6, 10, "#7a4e2d"))
    for _ in range(60):
        body.append(circle(rng.uniform(4, 206), rng.uniform(4, 290), rng.uniform(0.8, 2.4), "#ffffff"))
    return svg(body, "#a9c8ee")


def balloons(rng):
    body = []
    colours = ["#ff6b6b", "#ffd93d", "#6bcBff", "#8be38b", "#c08bff", "#ff9f43"]
    for i in range(14):
        x, y = rng.uniform(20, 190), rng.uniform(25, 270)
        c = colours[i % len(colours)]
        body.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#8a8a8a" stroke-width="0.6"/>\n'
                    % (x, y + 14, x + rng.uniform(-6, 6), y + 40))
        body.append('<ellipse cx="%.1f" cy="%.1f" rx="10" ry="13" fill="%s"/>\n' % (x, y, c))
        body.append(polygon([(x, y + 12), (x - 2.5, y + 16), (x + 2.5, y + 16)], c))
        body.append('<ellipse cx="%.1f" cy="%.1f" rx="2.5" ry="4" fill="#ffffff" fill-opacity="0.7"/>\n'
                    % (x - 4, y - 5))
    return svg(body, "#f3f9ff")


def garden(rng):
    body = [rect(0, 0, W, 24, "#ffe1ec"), rect(0, H - 24, W, 24, "#ffe1ec")]
    for i in range(9):
        x = 12 + i * 23.25
        body.append(flower(x, 12, 4.5, "#ff7aa2", "#ffd23d"))
        body.append(flower(x, H - 12, 4.5, "#ff7aa2", "#ffd23d"))
    for _ in range(18):
        x, y = rng.uniform(15, 195), rng.uniform(40, 255)
        body.append(flower(x, y, 2.0, rng.choice(["#ffc2d4", "#ffe9a8", "#cfe8ff"]), "#ffffff"))
    return svg(body, "#fffdf5")


# name, caption, drawing, seed
BACKDROPS = [
    ("BACK09.WMF", "星空", starry_night, 9),
    ("BACK10.WMF", "彩虹", rainbow, 10),
    ("BACK11.WMF", "草原", meadow, 11),
    ("BACK12.WMF", "彩色圓點", polka_dots, 12),
    ("BACK13.WMF", "糖果條紋", candy_stripes, 13),
    ("BACK14.WMF", "雪景", snow, 14),
    ("BACK15.WMF", "氣球", balloons, 15),
    ("BACK16.WMF", "花園", garden, 16),
]


def main():
    mc = clipart()
    ours = {name for name, _, _, _ in BACKDROPS}
    made = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, caption, draw, seed in BACKDROPS:
            path = os.path.join(tmp, name[:-4] + ".svg")
            with open(path, "w", encoding="utf-8") as f:
                f.write(draw(random.Random(seed)))
            result = mc.convert((name, "WMF", path))
            if "error" in result:
                sys.exit("make-backdrops: %s: %s" % (name, result["error"]))
            made.append((name, caption, result))

    packs = {ext: mc.read_pack(ext) for ext in ("WMF", "BMP")}
    wmf = [(n, b) for n, b in packs["WMF"].items() if n not in ours]
    bmp = [(n, b) for n, b in packs["BMP"].items() if n[:-3] + "WMF" not in ours]
    wmf += [(name, r["bits"]) for name, _, r in made]
    bmp += [(name[:-3] + "BMP", mc.thumbnail_bmp(r["png"])) for name, _, r in made]
    mc.write_pack("WMF", wmf)
    mc.write_pack("BMP", bmp)

    sections = mc.read_profile(mc.CFG)
    for i, (section, lines) in enumerate(sections):
        if section and section.upper() == CATEGORY:
            kept = [l for l in lines if l.partition("=")[0].strip().upper() not in ours]
            sections[i] = (section, kept + ["%s=%s" % (name, caption) for name, caption, _ in made])
            break
    else:
        sys.exit("make-backdrops: VELMETU.CFG has no [%s]" % CATEGORY)
    mc.write_profile(mc.CFG, sections)

    from PIL import Image
    import io
    sheet = Image.new("RGB", (len(made) * 130 + 10, 190), (255, 255, 255))
    for i, (_, _, r) in enumerate(made):
        img = Image.open(io.BytesIO(r["png"])).convert("RGB")
        img.thumbnail((120, 170))
        sheet.paste(img, (10 + i * 130, 10))
    os.makedirs(os.path.dirname(CONTACT), exist_ok=True)
    sheet.save(CONTACT)
    print("make-backdrops: %d backdrops in [%s]" % (len(made), CATEGORY))
    mc.verify()


if __name__ == "__main__":
    main()
