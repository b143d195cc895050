#!/usr/bin/env python3
"""Draws the pictures of the template browser into data/skin/ (deterministic; run from anywhere).

  CLASSIC/READYU.PNG                   the browser's background (RGB, 800 x 600): the top band
                                       behind the buttons, the sub-kind column with its track,
                                       the grid's panel and the grid's scroll track
  CLASSIC/ReadyU.bmp                   the same background as a 24-bit BMP (the packed copy
                                       the browser falls back on)
  SCROLLP.bmp                          the sub-kind list's scroll thumb (24-bit, 20 x 39)
  png/Back_U.png D.png H.png           back to the kind chooser (RGBA, 63 x 35)
  png/Open_U.png ...                   open the chosen template (RGBA, 63 x 35)
  png/Help1_U.png ...                  help (RGBA, 63 x 35)
  png/previewsU.png ...                show the preview (RGBA, 32 x 32)
  png/previewbU.png ...                back to the grid (RGBA, 32 x 32)
  png/ArrowU-U.png ... ArrowD-         the sub-kind list's arrows (RGBA, 18 x 18)
  png/del-U.png ...                    delete an own template (RGBA, 65 x 75)

The drawing primitives, the text masks (GraphicsMagick with the AR PL UMing face), the PNG and
BMP writers and the background's steps (warm band, paper dots, grid panel, scroll tracks and
thumb) are those of make-start-screen-pictures.py, loaded from beside this script.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.join(HERE, "..", "data", "skin")

_spec = importlib.util.spec_from_file_location("start_pictures", os.path.join(HERE, "make-start-screen-pictures.py"))
_start = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_start)
Canvas, write_png, write_bmp = _start.Canvas, _start.write_png, _start.write_bmp
PAPER, warm_band, paper_dots = _start.PAPER, _start.warm_band, _start.paper_dots
grid_panel, scroll_track, scroll_thumb = _start.grid_panel, _start.scroll_track, _start.scroll_thumb

STATE_COLOURS = {"U": (236, 112, 40), "H": (250, 146, 64), "D": (190, 82, 22)}


def background():
    c = Canvas(800, 600, (*PAPER, 255))
    # The top band behind the back, open and help buttons.
    warm_band(c, 62)
    c.round_rect(0, 60, 800, 64, 2, (214, 120, 40, 255))
    # Soft paper dots below it.
    paper_dots(c, 84, 2.0)
    # The sub-kind column and its vertical track (170, 113)-(190, 470).
    c.round_rect(12, 96, 196, 520, 14, (200, 170, 130, 90))
    c.round_rect(10, 92, 194, 516, 14, (255, 248, 236, 255))
    scroll_track(c, 170, 113, 190, 470, 9)
    # The grid's panel (the grid sits at (281, 109)-(701, 472)) and the group combo's shelf.
    grid_panel(c, 262, 94, 750, 536, 4)
    # The grid's horizontal track (284, 508)-(700, 527).
    scroll_track(c, 284, 508, 700, 527, 9)
    return c


def pill_button(caption, state):
    c = Canvas(63, 35)
    base = STATE_COLOURS[state]
    off = 1 if state == "D" else 0
    c.round_rect(2, 3, 62, 34, 12, (120, 60, 10, 80))
    c.round_rect(0 + off, 0 + off, 60 + off, 31 + off, 12, (255, 255, 255, 255))
    c.round_rect(2 + off, 2 + off, 58 + off, 29 + off, 10, (*base, 255))
    c.text(2 + off, 2 + off, 56, 27, caption, 13, (255, 255, 255, 255))
    return c


def preview_button(show, state):
    c = Canvas(32, 32)
    base = STATE_COLOURS[state]
    off = 1 if state == "D" else 0
    c.circle(17, 17.5, 14, (120, 60, 10, 80))
    c.circle(16 + off, 16 + off, 14, (255, 255, 255, 255))
    c.circle(16 + off, 16 + off, 12, (*base, 255))
    if show:
        # A magnifier: the lens and its handle.
        c.circle(14 + off, 14 + off, 6, (255, 255, 255, 255))
        c.circle(14 + off, 14 + off, 4, (*base, 255))
        c.polygon([(18 + off, 20 + off), (20 + off, 18 + off), (25 + off, 23 + off), (23 + off, 25 + off)],
                  (255, 255, 255, 255))
    else:
        # Four small cells: back to the grid.
        for x in (9, 17):
            for y in (9, 17):
                c.round_rect(x + off, y + off, x + 6 + off, y + 6 + off, 1.5, (255, 255, 255, 255))
    return c


def vertical_arrow(up, state):
    c = Canvas(18, 18)
    col = {"U": (214, 120, 40), "H": (250, 150, 60), "D": (170, 80, 20)}[state]
    c.round_rect(1, 1, 17, 17, 5, (*col, 255))
    if up:
        c.polygon([(9, 5), (14, 12), (4, 12)], (255, 255, 255, 255))
    else:
        c.polygon([(9, 13), (4, 6), (14, 6)], (255, 255, 255, 255))
    return c


def delete_button(state):
    c = Canvas(65, 75)
    base = STATE_COLOURS[state]
    off = 1 if state == "D" else 0
    c.round_rect(3, 4, 64, 74, 10, (120, 60, 10, 70))
    c.round_rect(1 + off, 1 + off, 61 + off, 71 + off, 10, (255, 255, 255, 255))
    c.round_rect(4 + off, 4 + off, 58 + off, 68 + off, 8, (*base, 255))
    # A waste bin: lid, handle and body with its ribs.
    white = (255, 255, 255, 255)
    c.round_rect(18 + off, 12 + off, 44 + off, 16 + off, 1.5, white)
    c.round_rect(27 + off, 9 + off, 35 + off, 12 + off, 1, white)
    c.polygon([(20 + off, 18 + off), (42 + off, 18 + off), (40 + off, 44 + off), (22 + off, 44 + off)], white)
    for x in (26, 31, 36):
        c.round_rect(x - 1 + off, 21 + off, x + 1 + off, 41 + off, 0.8, (*base, 255))
    c.text(4 + off, 47 + off, 54, 20, "刪除", 13, white)
    return c


def main():
    png = os.path.join(SKIN, "png")
    bg = background()
    write_png(os.path.join(SKIN, "CLASSIC", "READYU.PNG"), bg, alpha=False)
    write_bmp(os.path.join(SKIN, "CLASSIC", "ReadyU.bmp"), bg)
    write_bmp(os.path.join(SKIN, "SCROLLP.bmp"), scroll_thumb(upright=True))
    for state in "UDH":
        write_png(os.path.join(png, "Back_%s.png" % state), pill_button("回前畫面", state))
        write_png(os.path.join(png, "Open_%s.png" % state), pill_button("開啟", state))
        write_png(os.path.join(png, "Help1_%s.png" % state), pill_button("說明", state))
        write_png(os.path.join(png, "previews%s.png" % state), preview_button(True, state))
        write_png(os.path.join(png, "previewb%s.png" % state), preview_button(False, state))
        write_png(os.path.join(png, "ArrowU-%s.png" % state), vertical_arrow(True, state))
        write_png(os.path.join(png, "ArrowD-%s.png" % state), vertical_arrow(False, state))
        write_png(os.path.join(png, "del-%s.png" % state), delete_button(state))


if __name__ == "__main__":
    main()
