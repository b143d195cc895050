#!/usr/bin/env python3
"""Draws the preview picture (preview.bmp) of every HTML template in data/HtmlReady.

Each template's page1.htm is filled in as the export fills it (page 1 of 3, a 300-pixel sample
page picture, no music, no background colour), opened in headless chromium beside its own and
the shared resource files, and the screenshot is scaled to 120 x 120 pixels and written as a
24-bit BMP beside page1.htm. The HTML settings dialog's template list shows these pictures.

Needs chromium and GraphicsMagick (gm), both in scripts/install-deps. Run it again after a
template changes:  python3 scripts/make-html-previews.py
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READY = os.path.join(ROOT, "data", "HtmlReady")
SHOT = 480      # the browser window, square
PREVIEW = 120   # the preview picture, square
PAGE = 300      # the sample page picture's longer side

# What each placeholder becomes in the sample page.
FILL = {
    "DEF_PAGE_NO": "1",
    "DEF_TOTAL_PAGE": "3",
    "DEF_PAGE_WIDTH": str(PAGE),
    "DEF_PAGE_HEIGHT": str(PAGE),
    "DEF_BG_MUSIC": "",
    "DEF_BK_COLOR": "",
    "CID": "",
    "IMAGE_MAP_COORDS": "0,0,1,0,1,1,0,1",
    "IMAGE_MAP_LINK": "page2.htm",
    "DEF_DIARY_TITLE": "",
}
MARKERS = ["IMAGE_MAP_START", "IMAGE_MAP_END", "IMAGE_FLAG_START", "IMAGE_FLAG_END",
           "BUTTON_FLAG_START", "BUTTON_FLAG_END", "DEF_INDEX_FLAG", "DEF_INDEX_END"]


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sample_page(path):
    """A page picture standing for any document: a sky, a sun, a hill and two text lines."""
    run(["gm", "convert", "-size", "%dx%d" % (PAGE * 3 // 4, PAGE), "xc:#fdf6e3",
         "-fill", "#9fd3f0", "-draw", "rectangle 0,0 225,150",
         "-fill", "#f6c343", "-draw", "circle 170,60 170,88",
         "-fill", "#6cb35a", "-draw", "ellipse 60,190 150,70 180,360",
         "-fill", "#4f8f45", "-draw", "ellipse 200,210 120,60 180,360",
         "-fill", "#c0392b", "-draw", "rectangle 30,236 195,248",
         "-fill", "#7f8c8d", "-draw", "rectangle 50,262 175,270",
         path])


def fill(text):
    text = text.split("${{DOC_FLAG_END}}$")[0]
    for key, value in FILL.items():
        text = text.replace("${{%s}}$" % key, value)
    for key in MARKERS:
        text = text.replace("${{%s}}$" % key, "")
    return text


def render(template, work):
    folder = os.path.join(READY, template)
    site = os.path.join(work, template)
    resource = os.path.join(site, "resource")
    os.makedirs(resource)
    for source in (os.path.join(READY, "resource"), os.path.join(folder, "resource")):
        for name in os.listdir(source):
            shutil.copy(os.path.join(source, name), resource)
    sample_page(os.path.join(resource, "page_1.gif"))
    with open(os.path.join(folder, "page1.htm"), encoding="utf-8") as f:
        page = fill(f.read())
    with open(os.path.join(site, "page1.htm"), "w", encoding="utf-8") as f:
        f.write(page)
    shot = os.path.join(work, template + ".png")
    run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--user-data-dir=" + os.path.join(work, "profile"),
         "--window-size=%d,%d" % (SHOT, SHOT), "--screenshot=" + shot,
         "file://" + os.path.join(site, "page1.htm")])
    target = os.path.join(folder, "preview.bmp")
    # BMP3 with no colour profile or time stamp, so the file only changes with the picture.
    run(["gm", "convert", shot, "-resize", "%dx%d!" % (PREVIEW, PREVIEW), "+profile", "*",
         "-type", "TrueColor", "BMP3:" + target])
    return target


def main():
    templates = sorted(d for d in os.listdir(READY)
                       if os.path.isfile(os.path.join(READY, d, "page1.htm")))
    if not templates:
        sys.exit("no templates in " + READY)
    with tempfile.TemporaryDirectory() as work:
        for template in templates:
            print(render(template, work))


if __name__ == "__main__":
    main()
