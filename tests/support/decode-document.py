#!/usr/bin/env python3
"""Reads a saved document on its own, without the program: the compound file through
python3-olefile, its "Contents" stream by the documented layout. Prints one line:

    kind=K variant=V width=W height=H pages=N first=w,h,x,y,upside

(the document's kind, layout variant, page size in hundredths of an inch, the page count and
the first page's size, place on the sheet and upside-down flag). Exit code 1 when the file is
not such a document.
"""
import struct
import sys

import olefile


def main(path):
    ole = olefile.OleFileIO(path)
    data = ole.openstream("Contents").read()
    items, = struct.unpack_from("<I", data, 0)
    if items != 0:
        sys.exit("embedded objects are not read here")
    version, width, height, kind = struct.unpack_from("<HiiH", data, 4)
    at = 4 + 12
    if kind == 13:
        no_password, = struct.unpack_from("<H", data, at)
        at += 2
        if no_password == 0:
            sys.exit("a password-protected diary is not read here")
    variant, = struct.unpack_from("<H", data, at)
    tag = data.find(b"\x08\x00CDtpPage")
    if tag < 6 or data[tag - 4:tag - 2] != b"\xff\xff":
        sys.exit("no page list")
    pages, = struct.unpack_from("<H", data, tag - 6)
    rec = tag + 10
    _attribute, w, h, x, y, upside = struct.unpack_from("<HiiiiH", data, rec)
    print("kind=%d variant=%d width=%d height=%d pages=%d first=%d,%d,%d,%d,%d"
          % (kind, variant, width, height, pages, w, h, x, y, upside))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: decode-document.py FILE")
    main(sys.argv[1])
