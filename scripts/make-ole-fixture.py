#!/usr/bin/python3
"""Writes the documents holding OLE items that the document tests open.

    make-ole-fixture.py <folder>
    make-ole-fixture.py --verify     checks that tests/fixtures/documents/ole holds what the
                                     script writes

ole-items.KVSX
    A poster of one page with two OLE objects. The compound file is written by the small
    writer of tests/fixtures/storage/make_fixtures.py (not by the program's own writer); the
    "Contents" stream is put together here byte by byte. Item 1 ("Embedding 1") caches a
    metafile picture 2540 x 1270 HIMETRIC: the left half red, the right half blue. Item 2
    ("Embedding 2") caches a DIB 2540 x 2540 HIMETRIC, all green. Each item storage also
    holds the usual object streams and a native data stream of 5000 bytes.
ole-damaged.KVSX
    The same document, but item 2's presentation stream is cut off in the middle of its data
    and item 1's storage lacks its presentation stream altogether.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is left beside the storage fixtures
sys.path.insert(0, os.path.join(HERE, "..", "tests", "fixtures", "storage"))
from make_fixtures import Node, guid, pattern, write_compound  # noqa: E402

CF_METAFILEPICT = 3
CF_DIB = 8
DVASPECT_CONTENT = 1
ITEM_VERSION_TAG = 2


# ---- the items' streams ----------------------------------------------------------------------

def wmf_record(function, *params):
    words = 3 + len(params)
    return struct.pack("<IH", words, function) + b"".join(struct.pack("<h", p) for p in params)


def wmf_brush(colour):
    # LOGBRUSH16: style (solid), colour, hatch.
    return struct.pack("<IH", 7, 0x02FC) + struct.pack("<HIH", 0, colour, 0)


def red_blue_metafile():
    """A plain metafile (no placeable header): red left half, blue right half."""
    records = b"".join([
        wmf_record(0x020B, 0, 0),          # SetWindowOrg(y, x)
        wmf_record(0x020C, 1270, 2540),    # SetWindowExt(cy, cx)
        wmf_brush(0x000000FF),             # red (COLORREF 0x00BBGGRR)
        wmf_record(0x012D, 0),             # SelectObject(0)
        wmf_record(0x041B, 1270, 1270, 0, 0),      # Rectangle(bottom, right, top, left)
        wmf_brush(0x00FF0000),             # blue
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 1270, 2540, 0, 1270),
        wmf_record(0x0000),                # EOF
    ])
    size_words = (18 + len(records)) // 2
    max_record = 7
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, size_words, 2, max_record, 0)
    return header + records


def green_dib(width=4, height=4):
    row = bytes([0x00, 0xC0, 0x00]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    bits = row * height
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    return header + bits


def presentation(fmt, cx, cy, data):
    """An OLE presentation stream: format, no target device, aspect, lindex, advf, reserved,
    extent, data size, data."""
    return (struct.pack("<II", 0xFFFFFFFF, fmt) + struct.pack("<I", 4) +
            struct.pack("<IiIIIII", DVASPECT_CONTENT, -1, 0, 0, cx, cy, len(data)) + data)


def ole_stream():
    return struct.pack("<IIIII", 0x02000001, 0, 0, 0, 0)


def comp_obj(user_type):
    text = user_type.encode("ascii") + b"\0"
    return (struct.pack("<HHI", 1, 0xFFFE, 0x0A03) + struct.pack("<i", -1) + b"\0" * 16 +
            struct.pack("<I", len(text)) + text + struct.pack("<I", 0) + struct.pack("<I", 0x71B239F4))


def item_storage(number, pres, seed):
    children = [
        Node("\x01Ole", ole_stream()),
        Node("\x01CompObj", comp_obj("Drawing %d" % number)),
        Node("Native", pattern(5000, seed)),
    ]
    if pres is not None:
        children.append(Node("\x02OlePres000", pres))
    return Node("Embedding %d" % number, clsid=guid("8C3E7F10-4A2B-4D5C-9E6F-1A2B3C4D5E6F"),
                children=children)


# ---- the document stream ---------------------------------------------------------------------

def new_class(name, schema=0):
    return struct.pack("<HHH", 0xFFFF, schema, len(name)) + name.encode("ascii")


def old_class(index):
    return struct.pack("<H", 0x8000 | index)


def unicode_string(text):
    units = text.encode("utf-16-le")
    assert len(units) // 2 < 255
    return b"\xff\xfe\xff" + bytes([len(units) // 2]) + units


def item_record(number):
    return struct.pack("<IIIHI", ITEM_VERSION_TAG, number, DVASPECT_CONTENT, 0, DVASPECT_CONTENT)


def ole_object(rect, item_index):
    """The object record (border and fill of zeros, no hyperlink), then the OLE part: the
    record value, the extent (not yet taken over) and the item as a back-reference."""
    return (struct.pack("<h", 0) + struct.pack("<iiii", *rect) + b"\0" * 134 +
            struct.pack("<iIIii", 0, 0xFFFFFF, 0, 0, 0) + unicode_string("") +
            struct.pack("<h", 0) + struct.pack("<ii", 0, 0) + struct.pack("<H", item_index))


def contents():
    # Object indices: 1 CDtpClientItem, 2 item 1, 3 item 2, 4 CDtpPage, 5 the page,
    # 6 COleObj, 7 and 8 the objects.
    out = struct.pack("<I", 2)
    out += new_class("CDtpClientItem") + item_record(1)
    out += old_class(1) + item_record(2)
    out += struct.pack("<H", 0x901)                     # version
    out += struct.pack("<ii", 827, 1169)                # page size
    out += struct.pack("<H", 1)                         # poster
    out += struct.pack("<H", 0)                         # layout variant
    out += unicode_string("")                           # reserved text
    out += struct.pack("<i", 0)
    out += struct.pack("<H", 1)                         # one page
    out += new_class("CDtpPage")
    out += struct.pack("<H", 0) + struct.pack("<iiii", 827, 1169, 0, 0)
    out += struct.pack("<HH", 0, 1) + unicode_string("")
    out += struct.pack("<H", 2)                         # two objects
    out += new_class("COleObj") + ole_object((100, 100, 300, 200), 2)
    out += old_class(6) + ole_object((400, 100, 500, 200), 3)
    return out


def document(path, damaged):
    pres1 = presentation(CF_METAFILEPICT, 2540, 1270, red_blue_metafile())
    pres2 = presentation(CF_DIB, 2540, 2540, green_dib())
    if damaged:
        pres1 = None
        pres2 = pres2[:len(pres2) - 20]
    root = Node("Root", children=[
        Node("Contents", contents()),
        item_storage(1, pres1, 21),
        item_storage(2, pres2, 22),
    ])
    write_compound(root, path, 9)


NAMES = (("ole-items.KVSX", False), ("ole-damaged.KVSX", True))


def verify():
    import tempfile
    committed = os.path.join(HERE, "..", "tests", "fixtures", "documents", "ole")
    with tempfile.TemporaryDirectory() as tmp:
        for name, damaged in NAMES:
            document(os.path.join(tmp, name), damaged)
            with open(os.path.join(tmp, name), "rb") as a, open(os.path.join(committed, name), "rb") as b:
                if a.read() != b.read():
                    sys.exit("%s differs from what the script writes" % name)


def main(argv):
    if len(argv) == 2 and argv[1] == "--verify":
        verify()
        return
    if len(argv) != 2:
        sys.exit(__doc__)
    for name, damaged in NAMES:
        document(os.path.join(argv[1], name), damaged)


if __name__ == "__main__":
    main(sys.argv)
