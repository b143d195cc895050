#!/usr/bin/env python3
"""Draws the part pictures of the character-parts bar and lists them in the main CFG profile.

Every part is our own drawing: an SVG written by this script from fixed shapes, turned into a
200 x 200 PNG with a transparent background by rsvg-convert (librsvg2-bin). All parts of a set
share one canvas, drawn where the part sits on a big-head figure, so that parts laid on one
another at the same place make a whole figure.

    scripts/make-character-parts.py            # rewrite the pictures and the CFG sections
    scripts/make-character-parts.py --verify   # check that every listed part is there

What it writes:

  data/Libs/<KEY>_<n>.PNG   the parts (the program finds library pictures by their bare name)
  data/VELMETU.CFG          the gender sections [CharaM], [CharaF] (character parts, category
                            keys M1001..M1006 and F1001..F1006) and [PCharaM], [PCharaF] (the
                            animal parts, keys MP2001..MP2008 and FP2001..FP2008): category key =
                            display name; and one section per category key: part file = caption.
                            Every other section is kept as it is (the profile is read and
                            written with scripts/make-clipart.py's reader and writer).

A category key's first letter is its gender: the program swaps "M" and "F" to find the other
gender's category of a part.
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
LIBS = os.path.join(ROOT, "data", "Libs")
SIZE = 200

SKIN = ["#ffe0bd", "#f6cfa3", "#e8b98f"]
INK = "#33261f"


def clipart():
    found = importlib.util.spec_from_file_location("make_clipart", os.path.join(HERE, "make-clipart.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def svg(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 200 200">\n%s</svg>\n'
            % (SIZE, SIZE, "".join(body)))


def el(tag, **attrs):
    text = " ".join('%s="%s"' % (k.rstrip("_").replace("_", "-"), v) for k, v in attrs.items())
    return "<%s %s/>\n" % (tag, text)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, width=2):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke, stroke_width=width)


def path(d, fill="none", stroke=INK, width=2):
    return el("path", d=d, fill=fill, stroke=stroke, stroke_width=width, stroke_linecap="round",
              stroke_linejoin="round")


def rect(x, y, w, h, fill, r=0, stroke=INK, width=2):
    return el("rect", x=x, y=y, width=w, height=h, rx=r, fill=fill, stroke=stroke, stroke_width=width)


# ---- mode 0: character parts (head centred at (100, 82)) ------------------------------------------

def face(shape, skin):
    ears = ellipse(44, 88, 9, 13, skin) + ellipse(156, 88, 9, 13, skin)
    if shape == "round":
        head = ellipse(100, 82, 56, 54, skin)
    elif shape == "oval":
        head = ellipse(100, 84, 50, 60, skin)
    else:
        head = path("M46 50 Q46 28 100 28 Q154 28 154 50 L154 96 Q154 140 100 140 Q46 140 46 96 Z", skin)
    blush = ellipse(68, 104, 9, 5, "#f8bbd0", "none", 0) + ellipse(132, 104, 9, 5, "#f8bbd0", "none", 0)
    return [ears, head, blush]


def hair(style, colour):
    if style == "short":
        return [path("M44 80 Q40 22 100 22 Q160 22 156 80 Q150 50 128 46 Q112 58 86 50 Q66 56 52 52 Q46 62 44 80 Z",
                     colour)]
    if style == "spiky":
        return [path("M44 78 L40 44 L58 48 L60 22 L80 38 L92 14 L106 36 L124 16 L128 40 L150 28 L148 52 L160 50 "
                     "L156 78 Q146 52 100 50 Q56 52 44 78 Z", colour)]
    if style == "side":
        return [path("M44 84 Q38 24 104 22 Q162 24 156 84 Q150 56 140 50 Q96 66 60 44 Q48 58 44 84 Z", colour)]
    if style == "long":
        return [path("M42 150 Q30 90 44 54 Q60 20 100 20 Q140 20 156 54 Q170 90 158 150 L146 150 Q150 100 146 70 "
                     "Q120 58 100 42 Q80 58 54 70 Q50 100 54 150 Z", colour)]
    if style == "pigtails":
        return [ellipse(34, 104, 14, 30, colour), ellipse(166, 104, 14, 30, colour),
                ellipse(44, 70, 8, 8, "#e91e63"), ellipse(156, 70, 8, 8, "#e91e63"),
                path("M44 80 Q40 22 100 22 Q160 22 156 80 Q140 52 100 48 Q60 52 44 80 Z", colour)]
    # a bob with a straight fringe
    return [path("M40 118 Q34 30 100 22 Q166 30 160 118 L146 118 L146 62 L54 62 L54 118 Z", colour)]


def eyes(style, colour):
    out = []
    for x in (78, 122):
        if style == "dots":
            out += [ellipse(x, 86, 7, 9, INK, "none", 0), ellipse(x - 2, 83, 2.5, 2.5, "#ffffff", "none", 0)]
        elif style == "happy":
            out += [path("M%d 90 Q%d 78 %d 90" % (x - 10, x, x + 10), width=4)]
        elif style == "big":
            out += [ellipse(x, 86, 12, 14, "#ffffff"), ellipse(x, 88, 8, 10, colour, "none", 0),
                    ellipse(x, 89, 4, 5, INK, "none", 0), ellipse(x - 3, 84, 3, 3, "#ffffff", "none", 0)]
        else:  # lashes
            out += [ellipse(x, 88, 7, 9, INK, "none", 0), ellipse(x - 2, 85, 2.5, 2.5, "#ffffff", "none", 0),
                    path("M%d 80 L%d 74 M%d 79 L%d 72 M%d 80 L%d 74" % (x - 7, x - 11, x, x, x + 7, x + 11), width=2)]
    return out


def mouth(style):
    if style == "smile":
        return [path("M86 108 Q100 122 114 108", width=4)]
    if style == "open":
        return [path("M86 106 Q100 130 114 106 Z", "#c62828"), path("M92 116 Q100 122 108 116", "#ff8a80", "none", 0)]
    if style == "small":
        return [ellipse(100, 114, 6, 5, "#c62828")]
    return [path("M84 110 Q92 104 100 110 Q108 104 116 110 Q100 124 84 110 Z", "#e57373")]  # pout


def clothes(style, colour, second):
    skin = SKIN[0]
    arms = ellipse(54, 168, 10, 22, colour) + ellipse(146, 168, 10, 22, colour) + \
        ellipse(52, 190, 8, 7, skin) + ellipse(148, 190, 8, 7, skin)
    if style == "tshirt":
        body = path("M62 140 Q100 132 138 140 L146 198 L54 198 Z", colour)
        return [arms, body, path("M86 138 Q100 152 114 138", width=2)]
    if style == "shirt":
        body = path("M62 140 Q100 132 138 140 L146 198 L54 198 Z", colour)
        tie = path("M96 140 L104 140 L108 184 L100 194 L92 184 Z", second)
        collar = path("M84 136 L100 148 L116 136", "#ffffff")
        return [arms, body, tie, collar]
    if style == "overalls":
        body = path("M62 140 Q100 132 138 140 L146 198 L54 198 Z", colour)
        bib = rect(74, 154, 52, 46, second, 6)
        return [arms, body, bib, ellipse(82, 160, 3, 3, "#fdd835"), ellipse(118, 160, 3, 3, "#fdd835")]
    if style == "dress":
        body = path("M70 140 Q100 132 130 140 L156 198 L44 198 Z", colour)
        belt = rect(70, 160, 60, 8, second, 3)
        return [arms, body, belt]
    if style == "sailor":
        body = path("M64 140 Q100 132 136 140 L144 198 L56 198 Z", colour)
        collar = path("M70 138 L100 166 L130 138 L136 152 L100 178 L64 152 Z", second)
        return [arms, body, collar, path("M94 166 L100 176 L106 166 Z", "#e53935")]
    # a jumper dress over a shirt
    body = path("M64 140 Q100 132 136 140 L140 198 L60 198 Z", "#ffffff")
    pinafore = path("M76 150 L124 150 L150 198 L50 198 Z", colour)
    return [arms, body, pinafore, rect(80, 140, 6, 14, colour, 2), rect(114, 140, 6, 14, colour, 2)]


def accessory(style):
    if style == "glasses":
        return [ellipse(78, 87, 15, 13, "none", INK, 3), ellipse(122, 87, 15, 13, "none", INK, 3),
                path("M93 86 L107 86", width=3)]
    if style == "cap":
        return [path("M46 52 Q52 10 100 10 Q148 10 154 52 Z", "#1565c0"), path("M100 50 L176 50 Q176 60 150 60 L100 58 Z",
                                                                              "#0d47a1")]
    if style == "bowtie":
        return [path("M100 140 L80 130 L80 150 Z", "#d32f2f"), path("M100 140 L120 130 L120 150 Z", "#d32f2f"),
                ellipse(100, 140, 5, 5, "#b71c1c")]
    if style == "headphones":
        return [path("M42 86 Q42 16 100 16 Q158 16 158 86", width=6), rect(32, 76, 16, 28, "#424242", 6),
                rect(152, 76, 16, 28, "#424242", 6)]
    if style == "ribbon":
        return [path("M100 30 L72 14 L72 46 Z", "#ec407a"), path("M100 30 L128 14 L128 46 Z", "#ec407a"),
                ellipse(100, 30, 7, 7, "#ad1457")]
    if style == "tiara":
        return [path("M62 40 L70 14 L84 32 L100 8 L116 32 L130 14 L138 40 Z", "#ffd54f", "#f9a825"),
                ellipse(100, 26, 5, 5, "#e91e63")]
    if style == "necklace":
        return [path("M78 138 Q100 158 122 138", width=3, stroke="#fdd835")] + \
            [ellipse(78 + i * 7.3, 138 + 14 * (1 - ((i - 3) / 3.0) ** 2), 3, 3, "#f48fb1") for i in range(7)]
    return [path("M130 40 L136 52 L150 54 L140 63 L143 77 L130 70 L117 77 L120 63 L110 54 L124 52 Z",
                 "#ffeb3b", "#f9a825")]  # a star clip


# ---- mode 1: animal parts (head centred at (100, 86)) ---------------------------------------------

def animal_head(kind, fur):
    if kind == "bear":
        return [ellipse(100, 88, 58, 52, fur)]
    return [path("M42 92 Q42 36 100 36 Q158 36 158 92 Q158 140 100 140 Q42 140 42 92 Z", fur)]


def animal_ears(kind, fur):
    inner = "#f8bbd0"
    if kind == "round":
        return [ellipse(52, 44, 18, 18, fur), ellipse(52, 44, 9, 9, inner, "none", 0),
                ellipse(148, 44, 18, 18, fur), ellipse(148, 44, 9, 9, inner, "none", 0)]
    if kind == "pointed":
        return [path("M48 60 L56 14 L84 40 Z", fur), path("M56 50 L60 28 L74 42 Z", inner, "none", 0),
                path("M152 60 L144 14 L116 40 Z", fur), path("M144 50 L140 28 L126 42 Z", inner, "none", 0)]
    return [ellipse(76, 14, 12, 34, fur), ellipse(76, 16, 5, 24, inner, "none", 0),
            ellipse(124, 14, 12, 34, fur), ellipse(124, 16, 5, 24, inner, "none", 0)]  # long


def animal_eyes(style):
    if style == "round":
        return [ellipse(78, 84, 8, 10, INK, "none", 0), ellipse(122, 84, 8, 10, INK, "none", 0),
                ellipse(75, 80, 3, 3, "#ffffff", "none", 0), ellipse(119, 80, 3, 3, "#ffffff", "none", 0)]
    return [path("M68 86 Q78 76 88 86", width=4), path("M112 86 Q122 76 132 86", width=4)]


def animal_nose(style):
    if style == "muzzle":
        return [ellipse(100, 110, 22, 16, "#fff8f0"), ellipse(100, 102, 8, 6, INK, "none", 0),
                path("M92 114 Q100 120 108 114", width=2)]
    return [path("M94 100 L106 100 L100 108 Z", "#f06292"), path("M100 108 Q92 118 84 112", width=2),
            path("M100 108 Q108 118 116 112", width=2), path("M56 104 L80 108 M56 114 L80 112", width=1.5),
            path("M144 104 L120 108 M144 114 L120 112", width=1.5)]


def animal_body(colour, belly):
    return [ellipse(100, 170, 40, 30, colour), ellipse(100, 174, 24, 20, belly, "none", 0),
            ellipse(66, 186, 10, 8, colour), ellipse(134, 186, 10, 8, colour)]


def animal_tail(kind, colour):
    if kind == "fluffy":
        return [ellipse(150, 178, 14, 12, colour)]
    return [path("M138 176 Q176 170 170 138", width=8, stroke=colour)]


def animal_hat(kind):
    if kind == "party":
        return [path("M80 40 L100 0 L120 40 Z", "#7e57c2"), ellipse(100, 4, 5, 5, "#ffeb3b")]
    return [path("M70 40 L70 14 L130 14 L130 40 Z", "#37474f"), rect(60, 36, 80, 8, "#263238", 3)]


def animal_held(kind):
    if kind == "balloon":
        return [path("M160 178 L170 90", width=1.5), ellipse(172, 72, 20, 24, "#ef5350")]
    return [ellipse(160, 172, 16, 16, "#ff7043"), path("M160 156 Q166 148 172 150", width=2, stroke="#43a047")]


# ---- the sets -------------------------------------------------------------------------------------

# Categories per mode: key suffix, display name, the parts per gender (caption, drawing) for
# male "M" and female "F".
def character_set():
    return [
        ("1001", "臉型", {
            "M": [("圓臉", face("round", SKIN[0])), ("長臉", face("oval", SKIN[1])), ("方臉", face("square", SKIN[2]))],
            "F": [("圓臉", face("round", SKIN[0])), ("瓜子臉", face("oval", SKIN[0])), ("方臉", face("square", SKIN[1]))],
        }),
        ("1002", "髮型", {
            "M": [("短髮", hair("short", "#3e2723")), ("刺蝟頭", hair("spiky", "#212121")),
                  ("旁分", hair("side", "#795548")), ("金色短髮", hair("short", "#fbc02d"))],
            "F": [("長髮", hair("long", "#5d4037")), ("雙馬尾", hair("pigtails", "#3e2723")),
                  ("妹妹頭", hair("bob", "#212121")), ("金色長髮", hair("long", "#fbc02d"))],
        }),
        ("1003", "眼睛", {
            "M": [("圓眼", eyes("dots", INK)), ("笑眼", eyes("happy", INK)), ("大眼", eyes("big", "#1e88e5"))],
            "F": [("長睫毛", eyes("lashes", INK)), ("笑眼", eyes("happy", INK)), ("大眼", eyes("big", "#8e24aa"))],
        }),
        ("1004", "嘴巴", {
            "M": [("微笑", mouth("smile")), ("開懷笑", mouth("open")), ("驚訝", mouth("small"))],
            "F": [("微笑", mouth("smile")), ("開懷笑", mouth("open")), ("嘟嘴", mouth("pout"))],
        }),
        ("1005", "衣服", {
            "M": [("T 恤", clothes("tshirt", "#42a5f5", "")), ("襯衫領帶", clothes("shirt", "#ffffff", "#c62828")),
                  ("吊帶褲", clothes("overalls", "#ffca28", "#1e88e5"))],
            "F": [("洋裝", clothes("dress", "#f06292", "#ffffff")), ("水手服", clothes("sailor", "#ffffff", "#1a237e")),
                  ("背心裙", clothes("pinafore", "#ab47bc", ""))],
        }),
        ("1006", "配件", {
            "M": [("眼鏡", accessory("glasses")), ("棒球帽", accessory("cap")), ("領結", accessory("bowtie")),
                  ("耳機", accessory("headphones"))],
            "F": [("蝴蝶結", accessory("ribbon")), ("皇冠", accessory("tiara")), ("項鍊", accessory("necklace")),
                  ("星星髮夾", accessory("star"))],
        }),
    ]


def animal_set():
    fur = {"M": "#b0835a", "F": "#ffcc80"}
    return [
        ("2001", "頭", {g: [("熊頭", animal_head("bear", fur[g])), ("貓頭", animal_head("cat", fur[g]))] for g in "MF"}),
        ("2002", "耳朵", {g: [("圓耳", animal_ears("round", fur[g])), ("尖耳", animal_ears("pointed", fur[g])),
                            ("長耳", animal_ears("long", fur[g]))] for g in "MF"}),
        ("2003", "眼睛", {g: [("圓眼", animal_eyes("round")), ("瞇眼", animal_eyes("happy"))] for g in "MF"}),
        ("2004", "鼻嘴", {g: [("熊鼻", animal_nose("muzzle")), ("貓鼻", animal_nose("cat"))] for g in "MF"}),
        ("2005", "身體", {
            "M": [("藍衣", animal_body("#42a5f5", "#e3f2fd")), ("綠衣", animal_body("#66bb6a", "#e8f5e9"))],
            "F": [("粉衣", animal_body("#f48fb1", "#fce4ec")), ("紫衣", animal_body("#ba68c8", "#f3e5f5"))],
        }),
        ("2006", "尾巴", {g: [("短尾巴", animal_tail("fluffy", fur[g])), ("長尾巴", animal_tail("long", fur[g]))]
                        for g in "MF"}),
        ("2007", "帽子", {g: [("派對帽", animal_hat("party")), ("紳士帽", animal_hat("top"))] for g in "MF"}),
        ("2008", "手持物", {g: [("氣球", animal_held("balloon")), ("蘋果", animal_held("apple"))] for g in "MF"}),
    ]


# (gender section, key prefix, gender letter, set)
SETS = [
    ("CharaM", "M", "M", character_set),
    ("CharaF", "F", "F", character_set),
    ("PCharaM", "MP", "M", animal_set),
    ("PCharaF", "FP", "F", animal_set),
]


def plan():
    """[(gender section, [(key, name, [(file, caption, svg body)])])]"""
    out = []
    for section, prefix, gender, make in SETS:
        categories = []
        for suffix, name, parts in make():
            key = prefix + suffix
            files = [("%s_%d.PNG" % (key, i + 1), caption, body) for i, (caption, body) in enumerate(parts[gender])]
            categories.append((key, name, files))
        out.append((section, categories))
    return out


def profile_sections(planned):
    ours = []
    for section, categories in planned:
        ours.append((section, ["%s=%s" % (key, name) for key, name, _ in categories]))
    for _, categories in planned:
        for key, _, files in categories:
            ours.append((key, ["%s=%s" % (file, caption) for file, caption, _ in files]))
    return ours


def build():
    mc = clipart()
    planned = plan()
    with tempfile.TemporaryDirectory() as tmp:
        for _, categories in planned:
            for _, _, files in categories:
                for file, _, body in files:
                    source = os.path.join(tmp, file + ".svg")
                    with open(source, "w", encoding="utf-8") as f:
                        f.write(svg(body))
                    subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-f", "png", "-o",
                                    os.path.join(LIBS, file), source], check=True)
    sections = mc.read_profile(mc.CFG)
    mc.write_profile(mc.CFG, mc.replace_sections(sections, profile_sections(planned), after=""))
    verify()


def verify():
    mc = clipart()
    profile = mc.profile_dict(mc.read_profile(mc.CFG))
    count = size = 0
    for section, categories in plan():
        listed = [k for k, _ in profile.get(section.upper(), [])]
        if listed != [key for key, _, _ in categories]:
            sys.exit("make-character-parts: [%s] lists %s" % (section, listed))
        for key, _, files in categories:
            parts = [k for k, _ in profile.get(key, [])]
            if parts != [file for file, _, _ in files]:
                sys.exit("make-character-parts: [%s] lists %s" % (key, parts))
            for file in parts:
                picture = os.path.join(LIBS, file)
                with open(picture, "rb") as f:
                    if f.read(8) != b"\x89PNG\r\n\x1a\n":
                        sys.exit("make-character-parts: %s is not a PNG file" % picture)
                count += 1
                size += os.path.getsize(picture)
    print("make-character-parts: %d parts, %d bytes" % (count, size))


if __name__ == "__main__":
    verify() if sys.argv[1:] == ["--verify"] else build()
