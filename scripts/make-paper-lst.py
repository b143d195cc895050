#!/usr/bin/env python3
"""Writes data/paper.lst, the named label-sheet styles the program folder ships.

One style a line, UTF-16LE after the mark FF FE, lines ended by CR LF, fifteen fields:
category, name, paper height, paper width, top margin, left margin, rows, columns,
cell height, cell width, row gap, column gap, shape (0 rectangle, 1 rounded, 2 ellipse),
orientation mark (1 upright), 0. Every style is upright and fits its paper.
"""
import os
import sys

A4 = (210.0, 297.0)
LETTER = (216.0, 279.5)
A6 = (105.0, 148.0)

# (category, name, paper (w, h), top, left, rows, columns, cell w, cell h, row gap, column gap, shape)
STYLES = [
    (0, "A4 標籤 3x8", A4, 12.9, 0.0, 8, 3, 70.0, 33.9, 0.0, 0.0, 0),
    (0, "A4 標籤 2x7", A4, 15.1, 4.6, 7, 2, 99.1, 38.1, 0.0, 2.5, 1),
    (0, "A4 圓形貼紙 4x6", A4, 16.0, 17.5, 6, 4, 40.0, 40.0, 5.0, 5.0, 2),
    (0, "Letter 標籤 3x10", LETTER, 12.7, 4.8, 10, 3, 66.7, 25.4, 0.0, 3.2, 1),
    (1, "A4 光碟標籤 2 張", A4, 21.5, 46.5, 2, 1, 41.0, 117.0, 20.0, 0.0, 2),
    (2, "A6 相片貼紙 4x5", A6, 2.5, 1.5, 5, 4, 24.0, 27.0, 2.0, 2.0, 1),
    (3, "A4 書籤 4 張", A4, 58.5, 7.5, 1, 4, 45.0, 180.0, 0.0, 5.0, 0),
    (4, "A4 名片 2x5", A4, 21.5, 15.0, 5, 2, 90.0, 50.8, 0.0, 0.0, 0),
    (4, "A4 名片 2x5 間距", A4, 11.5, 12.5, 5, 2, 90.0, 50.8, 5.0, 5.0, 0),
    (5, "A4 故事書 2x2", A4, 11.0, 7.5, 2, 2, 95.0, 135.0, 5.0, 5.0, 0),
    (5, "A4 故事書 2x3", A4, 12.5, 6.0, 3, 2, 97.0, 88.0, 4.0, 4.0, 0),
    (6, "A4 重複貼紙 4x10", A4, 21.5, 5.0, 10, 4, 48.5, 25.4, 0.0, 2.0, 1),
    (7, "A4 Q版人物", A4, 18.5, 15.0, 1, 1, 180.0, 260.0, 0.0, 0.0, 0),
    (8, "A4 動畫橫幅", A4, 10.0, 10.0, 1, 1, 190.0, 277.0, 0.0, 0.0, 0),
]


def line(style):
    cat, name, (pw, ph), top, left, rows, cols, cw, ch, rg, cg, shape = style
    assert pw <= ph, name
    assert top + rows * ch + (rows - 1) * rg <= ph + 0.05, name
    assert left + cols * cw + (cols - 1) * cg <= pw + 0.05, name
    return "%d, %s, %5.1f, %5.1f, %5.1f, %5.1f, %d, %d, %5.1f, %5.1f, %5.1f, %5.1f, %d, %d, %d\r\n" % (
        cat, name, ph, pw, top, left, rows, cols, ch, cw, rg, cg, shape, 1, 0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "data", "paper.lst")
    text = "".join(line(s) for s in STYLES)
    with open(target, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
