#!/usr/bin/env python3
"""Completes the program's skins for the theme chooser and makes a second one.

A skin is a folder of data/skin/ listed in section [SKIN] of data/Skin.ini. A complete skin
holds every picture the program takes from the current skin's folder:

  BG.PNG (or BG.BMP)          the kind chooser's background, 800 x 600
  READYU.PNG (or READYU.BMP)  the template browser's background, 800 x 600
  SkinThumb.png               the theme chooser's thumbnail of the skin
  backgrnd.bmp                the tile behind the page in the editing window
  search.png                  the all-kinds chooser's background, 800 x 600

For the skin CLASSIC it draws the pictures it lacks (an existing picture is never replaced):
BG.PNG from the top band and the dotted ground of search.png, READYU.PNG as search.png, and
SkinThumb.png from BG.PNG. The second skin, OCEAN ("海洋"), is CLASSIC with every picture's hue
turned half way round (orange to blue) but the blue-grey tile behind the page, which only leans
towards teal, the same files under the same names; its skin.ini is
CLASSIC's with its own name. data/Skin.ini gains the key ocean=海洋. Deterministic; run it again
whenever CLASSIC's pictures change. Needs Debian's own Python with python3-pil:

    /usr/bin/python3 scripts/make-second-skin.py
"""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
SKINS = os.path.join(ROOT, "data", "skin")
SKIN_INI = os.path.join(ROOT, "data", "Skin.ini")
CLASSIC = os.path.join(SKINS, "CLASSIC")
SECOND, SECOND_KEY, SECOND_CAPTION = "OCEAN", "ocean", "海洋"
HUE_TURN = 128  # of 256: half way round
# The tile behind the page is blue-grey already: turned half way round it would be brown, so for
# the sea it only leans a little towards teal.
WORKSPACE_TILE, WORKSPACE_TURN = "backgrnd.bmp", 232
REQUIRED = [("BG.PNG", "BG.BMP"), ("READYU.PNG", "READYU.BMP"), ("SkinThumb.png",), ("backgrnd.bmp",),
            ("search.png",)]


def find(folder, name):
    """The file of folder named name in any letter case, or None."""
    for entry in sorted(os.listdir(folder)):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def complete_classic():
    search = Image.open(find(CLASSIC, "search.png")).convert("RGB")
    if not find(CLASSIC, "BG.PNG") and not find(CLASSIC, "BG.BMP"):
        bg = search.copy()
        # The dotted ground of the lower part in place of the search panel.
        ground = search.crop((0, 540, 80, 600))
        for y in range(190, 600, 60):
            for x in range(0, 800, 80):
                bg.paste(ground, (x, y))
        bg.save(os.path.join(CLASSIC, "BG.PNG"), optimize=True)
    if not find(CLASSIC, "READYU.PNG") and not find(CLASSIC, "READYU.BMP"):
        search.save(os.path.join(CLASSIC, "READYU.PNG"), optimize=True)
    if not find(CLASSIC, "SkinThumb.png"):
        bg_path = find(CLASSIC, "BG.PNG") or find(CLASSIC, "BG.BMP")
        thumb = Image.open(bg_path).convert("RGB").resize((160, 120), Image.LANCZOS)
        thumb.save(os.path.join(CLASSIC, "SkinThumb.png"), optimize=True)


def turn_hue(img, turn=HUE_TURN):
    rgb = img.convert("RGB")
    h, s, v = rgb.convert("HSV").split()
    h = h.point(lambda x: (x + turn) % 256)
    return Image.merge("HSV", (h, s, v)).convert("RGB")


def read_ini(path):
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:2] != b"\xff\xfe":
        sys.exit("make-second-skin: %s is not UTF-16 with a byte-order mark" % path)
    return raw[2:].decode("utf-16-le").split("\r\n")


def write_ini(path, lines):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))


def make_second():
    target = os.path.join(SKINS, SECOND)
    os.makedirs(target, exist_ok=True)
    for stale in os.listdir(target):
        os.remove(os.path.join(target, stale))
    for entry in sorted(os.listdir(CLASSIC)):
        source = os.path.join(CLASSIC, entry)
        ext = entry.lower().rsplit(".", 1)[-1]
        if ext in ("png", "bmp"):
            turn = WORKSPACE_TURN if entry.lower() == WORKSPACE_TILE else HUE_TURN
            picture = turn_hue(Image.open(source), turn)
            picture.save(os.path.join(target, entry), "PNG" if ext == "png" else "BMP")
        elif entry.lower() == "skin.ini":
            lines = read_ini(source)
            lines = ["name=" + SECOND_CAPTION if l.lower().startswith("name=") else l for l in lines]
            write_ini(os.path.join(target, entry), lines)


def list_second():
    lines = read_ini(SKIN_INI)
    lines = [l for l in lines if l.partition("=")[0].strip().lower() != SECOND_KEY]
    at = next((i for i, l in enumerate(lines) if l.strip().upper() == "[SKIN]"), None)
    if at is None:
        sys.exit("make-second-skin: Skin.ini has no [SKIN] section")
    end = at + 1
    while end < len(lines) and lines[end].strip() and not lines[end].startswith("["):
        end += 1
    lines.insert(end, "%s=%s" % (SECOND_KEY, SECOND_CAPTION))
    write_ini(SKIN_INI, lines)


def check():
    problems = []
    for skin in ("CLASSIC", SECOND):
        folder = os.path.join(SKINS, skin)
        for names in REQUIRED:
            if not any(find(folder, n) for n in names):
                problems.append("%s lacks %s" % (skin, " or ".join(names)))
    for p in problems:
        print("make-second-skin: " + p)
    if problems:
        sys.exit(1)
    print("make-second-skin: CLASSIC and %s hold every skin picture" % SECOND)


if __name__ == "__main__":
    complete_classic()
    make_second()
    list_second()
    check()
