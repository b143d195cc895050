#!/usr/bin/env python3
"""Makes the small picture files of every raster format the picture dialogs offer, for the tests.

One drawing of ours, 32 x 24 pixels: the left half red, the right half blue (black and white
for the one-bit formats). GraphicsMagick writes the formats it can write; MacPaint and
WordPerfect Graphics, which it only reads, and the enhanced metafile are written here byte by
byte, and so are the layered picture (PSD), the GEM raster (IMG) and the one-bit paint picture
(MSP, both versions), which carry a mark besides: the top right corner, 8 x 6 pixels, green
(black in the one-bit ones), so that a picture read upside down or mirrored is told. Run from the
repository's top folder; writes tests/fixtures/pictures/formats/.
"""
import os
import struct
import subprocess
import sys
import tempfile

W, H = 32, 24
OUT = os.path.join("tests", "fixtures", "pictures", "formats")


def colour(x, y):
    return (220, 0, 0) if x < W // 2 else (0, 0, 220)


def write_ppm(path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (W, H))
        for y in range(H):
            for x in range(W):
                f.write(bytes(colour(x, y)))


def packbits(row):
    # Literal runs only: a valid PackBits stream every reader takes.
    out = bytearray()
    for i in range(0, len(row), 128):
        chunk = row[i:i + 128]
        out.append(len(chunk) - 1)
        out += chunk
    return bytes(out)


def write_macpaint(path):
    # 512-byte header (version 2, patterns left zero), then 720 rows of 576 one-bit pixels,
    # each row PackBits-compressed; a set bit is black. The drawing sits at the top left.
    with open(path, "wb") as f:
        f.write(struct.pack(">I", 2) + b"\0" * 508)
        for y in range(720):
            row = bytearray(72)
            if y < H:
                for x in range(W // 2):
                    row[x // 8] |= 0x80 >> (x % 8)
            f.write(packbits(bytes(row)))


def write_wpg(path):
    # A WordPerfect Graphics 1 file: the 16-byte header, a start record, a 256-colour map, one
    # bitmap record (type 0x0B) of 8 bits per pixel, run-length coded as literal runs, and the
    # end record.
    def record(kind, body):
        n = len(body)
        if n < 0xFF:
            size = bytes([n])
        else:
            size = b"\xff" + struct.pack("<H", n)
        return bytes([kind]) + size + body

    start = record(0x0F, bytes([0x01, 0x00]) + struct.pack("<HH", W, H))
    palette = bytearray(struct.pack("<HH", 0, 256))
    for i in range(256):
        palette += bytes((220, 0, 0) if i == 1 else (0, 0, 220) if i == 2 else (i, i, i))
    cmap = record(0x0E, bytes(palette))
    rle = bytearray()
    for y in range(H):
        pixels = bytes(1 if x < W // 2 else 2 for x in range(W))
        for i in range(0, len(pixels), 0x7F):
            chunk = pixels[i:i + 0x7F]
            rle.append(len(chunk))
            rle += chunk
    bitmap = record(0x0B, struct.pack("<HHHHH", W, H, 8, 75, 75) + bytes(rle))
    end = record(0x10, b"")
    header = b"\xffWPC" + struct.pack("<I", 16) + bytes([1, 0x16, 1, 0]) + b"\0\0\0\0"
    with open(path, "wb") as f:
        f.write(header + start + cmap + bitmap + end)


def write_emf(path):
    # An enhanced metafile: the header, two solid brushes filling the two halves with no pen,
    # and the end record. Device 1024 x 768 pixels on 320 x 240 mm, so a pixel is 31.25 of
    # the frame's hundredths of a millimetre.
    def rec(kind, body):
        return struct.pack("<II", kind, 8 + len(body)) + body

    body = b""
    body += rec(37, struct.pack("<I", 0x80000008))                      # the null pen
    for slot, (rgb, left) in enumerate((((220, 0, 0), 0), ((0, 0, 220), W // 2)), start=1):
        colour = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)
        body += rec(39, struct.pack("<IIII", slot, 0, colour, 0))       # a solid brush
        body += rec(37, struct.pack("<I", slot))
        body += rec(43, struct.pack("<iiii", left, 0, left + W // 2 + 1, H + 1))
    body += rec(14, struct.pack("<III", 0, 16, 20))
    records = 1 + 1 + 2 * 3 + 1
    size = 88 + len(body)
    header = struct.pack("<II", 1, 88)
    header += struct.pack("<iiii", 0, 0, W - 1, H - 1)
    header += struct.pack("<iiii", 0, 0, int(W * 31.25), int(H * 31.25))
    header += struct.pack("<IIII", 0x464D4520, 0x10000, size, records)
    header += struct.pack("<HH", 3, 0)
    header += struct.pack("<III", 0, 0, 0)
    header += struct.pack("<iiii", 1024, 768, 320, 240)
    assert len(header) == 88
    with open(path, "wb") as f:
        f.write(header + body)


def marked(x, y):
    # The drawing with its corner mark: (r, g, b).
    if x >= W - 8 and y < 6:
        return (0, 200, 0)
    return colour(x, y)


def dark(x, y):
    # The one-bit drawing: the left half and the corner mark black.
    return x < W // 2 or (x >= W - 8 and y < 6)


def write_psd(path):
    # Version 1, three 8-bit channels in RGB mode, no colour table, resources or layers, and
    # the composite stored raw, one channel after the other (big-endian throughout).
    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", 3, H, W, 8, 3)
    body = struct.pack(">III", 0, 0, 0) + struct.pack(">H", 0)
    for channel in range(3):
        body += bytes(marked(x, y)[channel] for y in range(H) for x in range(W))
    with open(path, "wb") as f:
        f.write(header + body)


def one_bit_row(y, set_when_dark):
    row = bytearray((W + 7) // 8)
    for x in range(W):
        if dark(x, y) == set_when_dark:
            row[x // 8] |= 0x80 >> (x % 8)
    return bytes(row)


def write_gem(path):
    # Version 1, an 8-word header, one plane, a 2-byte pattern, 85 micrometre pixels; every row
    # a bit string (0x80, its length, its bytes), a set bit black.
    header = struct.pack(">8H", 1, 8, 1, 2, 85, 85, W, H)
    body = b"".join(b"\x80" + bytes([(W + 7) // 8]) + one_bit_row(y, True) for y in range(H))
    with open(path, "wb") as f:
        f.write(header + body)


def write_msp(path, version):
    # The 32-byte header (its thirteenth word the exclusive or of the twelve before it), then
    # the rows, a set bit white: as they are (version 1), or after a table of each row's coded
    # length, coded in runs (version 2): even rows as repeated bytes, odd rows as literal bytes.
    key = b"DanM" if version == 1 else b"LinS"
    words = list(struct.unpack("<2H", key)) + [W, H, 1, 1, 1, 1, W, H, 0, 0]
    check = 0
    for word in words:
        check ^= word
    header = struct.pack("<12H", *words) + struct.pack("<H", check) + b"\0" * 6
    rows = [one_bit_row(y, False) for y in range(H)]
    if version == 1:
        body = b"".join(rows)
    else:
        coded = []
        for y, row in enumerate(rows):
            if y % 2 == 0:
                runs = b""
                i = 0
                while i < len(row):
                    j = i
                    while j < len(row) and row[j] == row[i]:
                        j += 1
                    runs += bytes([0, j - i, row[i]])
                    i = j
                coded.append(runs)
            else:
                coded.append(bytes([len(row)]) + row)
        body = b"".join(struct.pack("<H", len(c)) for c in coded) + b"".join(coded)
    with open(path, "wb") as f:
        f.write(header + body)


def gm(*args):
    subprocess.run(["gm", "convert", *args], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.join(tmp, "base.ppm")
        write_ppm(base)
        for kind, name in (("BMP3", "bmp"), ("GIF", "gif"), ("JPEG", "jpg"), ("PCX", "pcx"), ("PNG24", "png"),
                           ("TGA", "tga"), ("TIFF", "tif")):
            gm(base, "%s:%s" % (kind, os.path.join(OUT, "small." + name)))
        gm(base, "-monochrome", "CALS:" + os.path.join(OUT, "small.cal"))
        # Photo CD keeps its base picture at 768 x 512.
        gm(base, "-scale", "768x512!", "PCD:" + os.path.join(OUT, "small.pcd"))
        gm(base, "-type", "Palette", "PICT:" + os.path.join(OUT, "small.pct"))
        gm(base, "SUN:" + os.path.join(OUT, "small.ras"))
        gm(base, "EPS:" + os.path.join(OUT, "small.eps"))
    write_macpaint(os.path.join(OUT, "small.mac"))
    write_wpg(os.path.join(OUT, "small.wpg"))
    write_emf(os.path.join(OUT, "small.emf"))
    write_psd(os.path.join(OUT, "small.psd"))
    write_gem(os.path.join(OUT, "small.img"))
    write_msp(os.path.join(OUT, "small.msp"), 2)
    write_msp(os.path.join(OUT, "small-v1.msp"), 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
