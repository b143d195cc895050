#include "framework/dib/PackedDib.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace {

// ---- Building DIBs byte by byte, independently of the code under test --------------------

void Put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
quint32 Get16(const QByteArray& b, int at) { return quint8(b[at]) | (quint8(b[at + 1]) << 8); }
quint32 Get32(const QByteArray& b, int at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

int RowBytes(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Rows as a DIB stores them, from raw pixel values (colour indices or packed direct values)
// given top row first. Bits after the last pixel of a row and the padding are set to ones, so
// a reader that looks at them gets caught.
QByteArray PackRows(int width, int height, int bitCount, bool topDown, const std::function<quint32(int, int)>& raw)
{
    const int stride = RowBytes(width, bitCount);
    QByteArray out;
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const quint32 v = raw(x, y);
            if (bitCount < 8) {
                const int bit = x * bitCount;
                const int shift = 8 - bitCount - (bit % 8);
                row[bit / 8] = char(quint8(row[bit / 8]) | ((v & ((1u << bitCount) - 1)) << shift));
            } else {
                for (int i = 0; i < bitCount / 8; ++i)
                    row[x * (bitCount / 8) + i] = char((v >> (8 * i)) & 0xFF);
            }
        }
        for (int bit = width * bitCount; bit < stride * 8; ++bit)
            row[bit / 8] = char(quint8(row[bit / 8]) | (0x80 >> (bit % 8)));
        out += row;
    }
    return out;
}

struct TestDib {
    quint32 headerSize = 40;
    qint64 width = 2;
    qint64 height = 2;
    quint32 planes = 1;
    quint32 bitCount = 24;
    quint32 compression = BI_RGB;
    quint32 sizeImage = 0;
    quint32 clrUsed = 0;
    std::vector<quint32> masks; // after a 40-byte header, or inside a larger one
    quint32 csType = 0;
    quint32 profileData = 0;
    quint32 profileSize = 0;
    std::vector<QRgb> palette; // 4-byte entries, or 3-byte after a core header
    QByteArray bits;

    QByteArray Header() const
    {
        QByteArray h(int(std::max<quint32>(headerSize, 4)), '\0');
        if (headerSize == 12) {
            Put32(h, 0, 12);
            Put16(h, 4, quint32(width));
            Put16(h, 6, quint32(height));
            Put16(h, 8, planes);
            Put16(h, 10, bitCount);
        } else if (headerSize >= 40) {
            Put32(h, 0, headerSize);
            Put32(h, 4, quint32(width));
            Put32(h, 8, quint32(height));
            Put16(h, 12, planes);
            Put16(h, 14, bitCount);
            Put32(h, 16, compression);
            Put32(h, 20, sizeImage);
            Put32(h, 24, 2835);
            Put32(h, 28, 2835);
            Put32(h, 32, clrUsed);
            for (size_t i = 0; i < masks.size() && 40 + 4 * i + 4 <= headerSize; ++i)
                Put32(h, int(40 + 4 * i), masks[i]);
            if (headerSize >= 108)
                Put32(h, 56, csType);
            if (headerSize >= 124) {
                Put32(h, 112, profileData);
                Put32(h, 116, profileSize);
            }
        } else {
            Put32(h, 0, headerSize);
        }
        if (headerSize == 40)
            for (quint32 m : masks) {
                QByteArray e(4, '\0');
                Put32(e, 0, m);
                h += e;
            }
        for (QRgb c : palette) {
            h += char(qBlue(c));
            h += char(qGreen(c));
            h += char(qRed(c));
            if (headerSize != 12)
                h += char(0);
        }
        return h;
    }
    QByteArray Packed() const { return Header() + bits; }
    // A BMP file; gap bytes sit between the colour table and the rows. offBits overrides the
    // offset the file states.
    QByteArray File(int gap = 0, std::optional<qint64> offBits = std::nullopt) const
    {
        const QByteArray header = Header();
        QByteArray f(14, '\0');
        f[0] = 'B';
        f[1] = 'M';
        const qint64 total = 14 + header.size() + gap + bits.size();
        Put32(f, 2, quint32(total));
        Put32(f, 10, quint32(offBits.value_or(14 + header.size() + gap)));
        return f + header + QByteArray(gap, char(0x5A)) + bits;
    }
};

std::vector<QRgb> TestPalette(int n)
{
    std::vector<QRgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back(qRgb((i * 53 + 7) & 0xFF, (i * 101 + 31) & 0xFF, (i * 197 + 90) & 0xFF));
    return p;
}

// A channel of `bits` bits widened to 8 by repeating its bits, or cut to its top 8.
int Widen(quint32 v, int bits)
{
    switch (bits) {
    case 1: return v ? 255 : 0;
    case 2: return int(v * 85);
    case 3: return int((v << 5) | (v << 2) | (v >> 1));
    case 5: return int((v << 3) | (v >> 2));
    case 6: return int((v << 2) | (v >> 4));
    case 4: return int((v << 4) | v);
    default: return int(v >> (bits - 8));
    }
}

// ---- Decoding each kind of picture ------------------------------------------------------------

struct DecodeCase {
    const char* name;
    quint32 headerSize;
    int bitCount;
    quint32 compression;
    std::vector<quint32> masks;
    int colors;   // palette entries written (0: none)
    int clrUsed;  // header field
    // The raw value stored for pixel (x, y), and the colour it must read as.
    std::function<quint32(int, int)> raw;
    std::function<QRgb(quint32)> expect;
};

quint32 Noise(int x, int y) { return quint32(x * 2654435761u ^ (y + 1) * 40503u ^ (x * y * 97u)); }

std::vector<DecodeCase> DecodeCases()
{
    const auto pal2 = TestPalette(2);
    const auto pal16 = TestPalette(16);
    const auto pal256 = TestPalette(256);
    const auto pal5 = TestPalette(5);
    std::vector<DecodeCase> cases;
    cases.push_back({"1bpp", 40, 1, BI_RGB, {}, 2, 0, [](int x, int y) { return Noise(x, y) & 1; },
                     [pal2](quint32 v) { return pal2[v]; }});
    cases.push_back({"4bpp", 40, 4, BI_RGB, {}, 16, 0, [](int x, int y) { return Noise(x, y) & 15; },
                     [pal16](quint32 v) { return pal16[v]; }});
    cases.push_back({"8bpp", 40, 8, BI_RGB, {}, 256, 0, [](int x, int y) { return Noise(x, y) & 255; },
                     [pal256](quint32 v) { return pal256[v]; }});
    // A short table (biClrUsed 5) with indices running past it: those read as black.
    cases.push_back({"8bpp short table", 40, 8, BI_RGB, {}, 5, 5, [](int x, int y) { return Noise(x, y) % 7; },
                     [pal5](quint32 v) { return v < 5 ? pal5[v] : qRgb(0, 0, 0); }});
    cases.push_back({"core 1bpp", 12, 1, BI_RGB, {}, 2, 0, [](int x, int y) { return Noise(x, y) & 1; },
                     [pal2](quint32 v) { return pal2[v]; }});
    cases.push_back({"core 4bpp", 12, 4, BI_RGB, {}, 16, 0, [](int x, int y) { return Noise(x, y) & 15; },
                     [pal16](quint32 v) { return pal16[v]; }});
    cases.push_back({"core 8bpp", 12, 8, BI_RGB, {}, 256, 0, [](int x, int y) { return Noise(x, y) & 255; },
                     [pal256](quint32 v) { return pal256[v]; }});
    cases.push_back({"core 24bpp", 12, 24, BI_RGB, {}, 0, 0, [](int x, int y) { return Noise(x, y) & 0xFFFFFF; },
                     [](quint32 v) { return qRgb(v >> 16 & 255, v >> 8 & 255, v & 255); }});
    cases.push_back({"16bpp 5-5-5", 40, 16, BI_RGB, {}, 0, 0, [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 10 & 31, 5), Widen(v >> 5 & 31, 5), Widen(v & 31, 5)); }});
    cases.push_back({"16bpp 5-6-5 bitfields", 40, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0, 0,
                     [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 11, 5), Widen(v >> 5 & 63, 6), Widen(v & 31, 5)); }});
    cases.push_back({"16bpp 3-3-2 bitfields", 40, 16, BI_BITFIELDS, {0x00E0, 0x001C, 0x0003}, 0, 0,
                     [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 5 & 7, 3), Widen(v >> 2 & 7, 3), Widen(v & 3, 2)); }});
    cases.push_back({"16bpp 1-bit masks", 40, 16, BI_BITFIELDS, {0x8000, 0x0100, 0x0001}, 0, 0,
                     [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 15 & 1, 1), Widen(v >> 8 & 1, 1), Widen(v & 1, 1)); }});
    cases.push_back({"24bpp", 40, 24, BI_RGB, {}, 0, 0, [](int x, int y) { return Noise(x, y) & 0xFFFFFF; },
                     [](quint32 v) { return qRgb(v >> 16 & 255, v >> 8 & 255, v & 255); }});
    // A 24-bit picture may carry a palette for palette displays; the rows follow it.
    cases.push_back({"24bpp with table", 40, 24, BI_RGB, {}, 3, 3, [](int x, int y) { return Noise(x, y) & 0xFFFFFF; },
                     [](quint32 v) { return qRgb(v >> 16 & 255, v >> 8 & 255, v & 255); }});
    // The fourth byte of 32-bit BI_RGB is not alpha unless asked: opaque.
    cases.push_back({"32bpp", 40, 32, BI_RGB, {}, 0, 0, [](int x, int y) { return Noise(x, y); },
                     [](quint32 v) { return qRgb(v >> 16 & 255, v >> 8 & 255, v & 255); }});
    cases.push_back({"32bpp bitfields swapped", 40, 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0, 0,
                     [](int x, int y) { return Noise(x, y); },
                     [](quint32 v) { return qRgb(v & 255, v >> 8 & 255, v >> 16 & 255); }});
    cases.push_back({"32bpp 10-10-10", 40, 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0, 0,
                     [](int x, int y) { return Noise(x, y); },
                     [](quint32 v) { return qRgb(Widen(v >> 20 & 1023, 10), Widen(v >> 10 & 1023, 10), Widen(v & 1023, 10)); }});
    cases.push_back({"V2 header masks", 52, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0, 0,
                     [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 11, 5), Widen(v >> 5 & 63, 6), Widen(v & 31, 5)); }});
    cases.push_back({"V4 header masks", 108, 32, BI_BITFIELDS, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, 0, 0,
                     [](int x, int y) { return Noise(x, y); },
                     [](quint32 v) { return qRgb(v >> 8 & 255, v >> 16 & 255, v >> 24); }});
    // With BI_RGB the masks in a V5 header are not used (the defaults are).
    cases.push_back({"V5 BI_RGB ignores masks", 124, 16, BI_RGB, {0xF800, 0x07E0, 0x001F}, 0, 0,
                     [](int x, int y) { return Noise(x, y) & 0xFFFF; },
                     [](quint32 v) { return qRgb(Widen(v >> 10 & 31, 5), Widen(v >> 5 & 31, 5), Widen(v & 31, 5)); }});
    return cases;
}

TEST(PackedDib, DecodesEveryBitDepthInBothRowOrders)
{
    const int width = 13; // odd, so bit and nibble packing and row padding all show
    const int height = 3;
    for (const DecodeCase& c : DecodeCases()) {
        for (bool topDown : {false, true}) {
            if (topDown && c.headerSize == 12)
                continue; // the core header has no top-down form
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            TestDib s;
            s.headerSize = c.headerSize;
            s.width = width;
            s.height = topDown ? -height : height;
            s.bitCount = quint32(c.bitCount);
            s.compression = c.compression;
            s.masks = c.masks;
            s.clrUsed = quint32(c.clrUsed);
            const auto pal = TestPalette(c.colors);
            s.palette = pal;
            s.bits = PackRows(width, height, c.bitCount, topDown, c.raw);

            for (bool asFile : {false, true}) {
                DibError err = DibError::TooLarge;
                const PackedDib dib = asFile ? PackedDib::FromBmpFile(s.File(asFile ? 6 : 0), &err)
                                             : PackedDib::Parse(s.Packed(), &err);
                ASSERT_EQ(err, DibError::None) << DibErrorText(err);
                ASSERT_FALSE(dib.IsNull());
                EXPECT_EQ(dib.Width(), width);
                EXPECT_EQ(dib.Height(), height);
                EXPECT_EQ(dib.IsTopDown(), topDown);
                EXPECT_EQ(dib.BitCount(), c.bitCount);
                EXPECT_EQ(dib.Stride(), RowBytes(width, c.bitCount));
                // The packed form is header, masks, table and rows with nothing between.
                EXPECT_EQ(dib.Bytes(), s.Packed());

                const QImage image = dib.ToQImage();
                ASSERT_FALSE(image.isNull());
                EXPECT_EQ(image.format(), c.bitCount <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
                int bad = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const QRgb want = c.expect(c.raw(x, y));
                        if (image.pixel(x, y) != want || dib.GetPixel(x, y) != want) {
                            if (++bad < 4)
                                ADD_FAILURE() << "pixel " << x << "," << y << " image " << std::hex << image.pixel(x, y)
                                              << " GetPixel " << dib.GetPixel(x, y) << " want " << want;
                        }
                        if (c.bitCount <= 8) {
                            EXPECT_EQ(dib.GetPixelIndex(x, y), int(c.raw(x, y)));
                        }
                    }
                EXPECT_EQ(bad, 0);
            }
        }
    }
}

TEST(PackedDib, ScanLineCountsFromTheTopInBothRowOrders)
{
    for (bool topDown : {false, true}) {
        TestDib s;
        s.width = 1;
        s.height = topDown ? -3 : 3;
        s.bitCount = 8;
        s.palette = TestPalette(256);
        s.bits = PackRows(1, 3, 8, topDown, [](int, int y) { return quint32(10 + y); });
        const PackedDib dib = PackedDib::Parse(s.Packed());
        ASSERT_FALSE(dib.IsNull());
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(dib.ScanLine(y)[0], 10 + y) << "top-down " << topDown;
        EXPECT_EQ(dib.ScanLine(-1), nullptr);
        EXPECT_EQ(dib.ScanLine(3), nullptr);
        // Memory order: the first stored row is the bottom one unless top-down.
        EXPECT_EQ(dib.Bits()[0], topDown ? 10 : 12);
    }
}

// ---- Refusals ---------------------------------------------------------------------------

TestDib Valid24()
{
    TestDib s;
    s.width = 3;
    s.height = 2;
    s.bitCount = 24;
    s.bits = PackRows(3, 2, 24, false, [](int x, int y) { return Noise(x, y) & 0xFFFFFF; });
    return s;
}
TestDib Valid8()
{
    TestDib s = Valid24();
    s.bitCount = 8;
    s.palette = TestPalette(256);
    s.bits = PackRows(3, 2, 8, false, [](int x, int y) { return Noise(x, y) & 255; });
    return s;
}
TestDib Valid16Fields()
{
    TestDib s = Valid24();
    s.bitCount = 16;
    s.compression = BI_BITFIELDS;
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.bits = PackRows(3, 2, 16, false, [](int x, int y) { return Noise(x, y) & 0xFFFF; });
    return s;
}
TestDib ValidCore()
{
    TestDib s = Valid8();
    s.headerSize = 12;
    return s;
}

struct RefusalCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool file;
    DibError want;
};

std::vector<RefusalCase> RefusalCases()
{
    auto packed = [](std::function<void(TestDib&)> edit, TestDib (*base)() = Valid24) {
        return [edit, base] {
            TestDib s = base();
            edit(s);
            return s.Packed();
        };
    };
    auto raw = [](QByteArray b) { return [b] { return b; }; };
    auto cut = [](TestDib (*base)(), int drop) {
        return [base, drop] {
            const QByteArray b = base().Packed();
            return b.left(b.size() - drop);
        };
    };
    auto file = [](std::function<QByteArray(TestDib&)> make, TestDib (*base)() = Valid24) {
        return [make, base] {
            TestDib s = base();
            return make(s);
        };
    };
    using E = DibError;
    return {
        {"empty", raw(QByteArray()), false, E::Truncated},
        {"three bytes", raw(QByteArray("\x28\0\0", 3)), false, E::Truncated},
        {"header size 0", packed([](TestDib& s) { s.headerSize = 0; }), false, E::BadHeaderSize},
        {"header size 41", packed([](TestDib& s) { s.headerSize = 41; }), false, E::BadHeaderSize},
        {"header size 64 (OS/2 form)", packed([](TestDib& s) { s.headerSize = 64; }), false, E::BadHeaderSize},
        {"header size huge", raw(QByteArray("\xFF\xFF\xFF\x7F", 4)), false, E::BadHeaderSize},
        {"header cut short", [] { return Valid24().Packed().left(20); }, false, E::Truncated},
        {"core header cut short", raw(QByteArray("\x0C\0\0\0\x01\0\x01\0", 8)), false, E::Truncated},
        {"width 0", packed([](TestDib& s) { s.width = 0; }), false, E::BadWidth},
        {"width negative", packed([](TestDib& s) { s.width = -3; }), false, E::BadWidth},
        {"core width 0", packed([](TestDib& s) { s.width = 0; }, ValidCore), false, E::BadWidth},
        {"height 0", packed([](TestDib& s) { s.height = 0; }), false, E::BadHeight},
        {"height INT_MIN", packed([](TestDib& s) { s.height = INT_MIN; }), false, E::BadHeight},
        {"core height 0", packed([](TestDib& s) { s.height = 0; }, ValidCore), false, E::BadHeight},
        {"planes 0", packed([](TestDib& s) { s.planes = 0; }), false, E::BadPlanes},
        {"planes 2", packed([](TestDib& s) { s.planes = 2; }), false, E::BadPlanes},
        {"core planes 3", packed([](TestDib& s) { s.planes = 3; }, ValidCore), false, E::BadPlanes},
        {"bit count 0", packed([](TestDib& s) { s.bitCount = 0; }), false, E::BadBitCount},
        {"bit count 2", packed([](TestDib& s) { s.bitCount = 2; }), false, E::BadBitCount},
        {"bit count 7", packed([](TestDib& s) { s.bitCount = 7; }), false, E::BadBitCount},
        {"bit count 48", packed([](TestDib& s) { s.bitCount = 48; }), false, E::BadBitCount},
        {"core bit count 16", packed([](TestDib& s) { s.bitCount = 16; s.palette.clear(); }, ValidCore), false, E::BadBitCount},
        {"core bit count 32", packed([](TestDib& s) { s.bitCount = 32; s.palette.clear(); }, ValidCore), false, E::BadBitCount},
        {"JPEG", packed([](TestDib& s) { s.compression = BI_JPEG; s.bitCount = 0; }), false, E::UnsupportedCompression},
        {"PNG", packed([](TestDib& s) { s.compression = BI_PNG; s.bitCount = 0; }), false, E::UnsupportedCompression},
        {"alpha bitfields", packed([](TestDib& s) { s.compression = BI_ALPHABITFIELDS; }), false, E::UnsupportedCompression},
        {"compression 7", packed([](TestDib& s) { s.compression = 7; }), false, E::BadCompression},
        {"compression huge", packed([](TestDib& s) { s.compression = 0x80000003u; }), false, E::BadCompression},
        {"bitfields at 24 bits", packed([](TestDib& s) { s.compression = BI_BITFIELDS; s.masks = {0xFF0000, 0xFF00, 0xFF}; }), false, E::BadCompression},
        {"bitfields at 8 bits", packed([](TestDib& s) { s.compression = BI_BITFIELDS; s.masks = {0xE0, 0x1C, 0x03}; }, Valid8), false, E::BadCompression},
        {"RLE8 at 24 bits", packed([](TestDib& s) { s.compression = BI_RLE8; }), false, E::BadCompression},
        {"RLE4 at 8 bits", packed([](TestDib& s) { s.compression = BI_RLE4; }, Valid8), false, E::BadCompression},
        {"RLE8 top-down", packed([](TestDib& s) { s.compression = BI_RLE8; s.height = -2; }, Valid8), false, E::BadCompression},
        {"width over the cap", packed([](TestDib& s) { s.width = 30001; }), false, E::TooLarge},
        {"height over the cap", packed([](TestDib& s) { s.height = -30001; }), false, E::TooLarge},
        {"core width over the cap", packed([](TestDib& s) { s.width = 65535; }, ValidCore), false, E::TooLarge},
        {"rows over the byte cap", packed([](TestDib& s) { s.width = 30000; s.height = 30000; s.bitCount = 32; }), false, E::TooLarge},
        {"3 colours at 1 bit", packed([](TestDib& s) { s.bitCount = 1; s.clrUsed = 3; }, Valid8), false, E::BadColorCount},
        {"17 colours at 4 bits", packed([](TestDib& s) { s.bitCount = 4; s.clrUsed = 17; }, Valid8), false, E::BadColorCount},
        {"257 colours at 8 bits", packed([](TestDib& s) { s.clrUsed = 257; }, Valid8), false, E::BadColorCount},
        {"257 colours at 24 bits", packed([](TestDib& s) { s.clrUsed = 257; }), false, E::BadColorCount},
        {"huge colour count", packed([](TestDib& s) { s.clrUsed = 0xFFFFFFFFu; }), false, E::BadColorCount},
        {"red mask zero", packed([](TestDib& s) { s.masks[0] = 0; }, Valid16Fields), false, E::BadMasks},
        {"blue mask zero", packed([](TestDib& s) { s.masks[2] = 0; }, Valid16Fields), false, E::BadMasks},
        {"masks overlap", packed([](TestDib& s) { s.masks[1] = 0x0FE0; }, Valid16Fields), false, E::BadMasks},
        {"mask not contiguous", packed([](TestDib& s) { s.masks[0] = 0xD800; }, Valid16Fields), false, E::BadMasks},
        {"16-bit mask past 16 bits", packed([](TestDib& s) { s.masks[0] = 0x1F800; }, Valid16Fields), false, E::BadMasks},
        {"V4 alpha overlaps red", packed([](TestDib& s) { s.headerSize = 108; s.masks = {0xF800, 0x07E0, 0x001F, 0x8000}; }, Valid16Fields), false, E::BadMasks},
        {"masks cut short", [] { return Valid16Fields().Packed().left(46); }, false, E::Truncated},
        {"colour table cut short", cut(Valid8, 2 * 4 + 2), false, E::Truncated},
        {"core table cut short", cut(ValidCore, 2 * 4 + 1), false, E::Truncated},
        {"last row's padding missing", cut(Valid24, 3), false, E::TruncatedBits},
        {"rows missing", cut(Valid24, 2 * 12), false, E::TruncatedBits},
        {"1-bit 30000 x 30000 without rows", packed([](TestDib& s) { s.width = 30000; s.height = 30000; s.bitCount = 1; s.palette = TestPalette(2); }), false, E::TruncatedBits},
        {"RLE8 without end of bitmap", packed([](TestDib& s) { s.compression = BI_RLE8; s.bits = QByteArray("\x03\x01\x00\x00", 4); }, Valid8), false, E::BadRle},
        {"RLE8 absolute run cut short", packed([](TestDib& s) { s.compression = BI_RLE8; s.bits = QByteArray("\x00\x05\x01\x02", 4); }, Valid8), false, E::BadRle},
        {"RLE8 delta cut short", packed([](TestDib& s) { s.compression = BI_RLE8; s.bits = QByteArray("\x00\x02\x01", 3); }, Valid8), false, E::BadRle},
        {"RLE8 size past the data", packed([](TestDib& s) { s.compression = BI_RLE8; s.sizeImage = 5; s.bits = QByteArray("\x00\x01", 2); }, Valid8), false, E::TruncatedBits},
        {"RLE8 expanding past its allowance", packed([](TestDib& s) { s.compression = BI_RLE8; s.width = 2049; s.height = 2048; s.bits = QByteArray("\x00\x01", 2); }, Valid8), false, E::TooLarge},
        {"RLE4 ends inside a code", packed([](TestDib& s) { s.bitCount = 4; s.palette = TestPalette(16); s.compression = BI_RLE4; s.bits = QByteArray("\x02\x11\x00", 3); }, Valid8), false, E::BadRle},

        {"file: empty", raw(QByteArray()), true, E::Truncated},
        {"file: 13 bytes", raw(QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0", 13)), true, E::Truncated},
        {"file: no BM", file([](TestDib& s) { QByteArray f = s.File(); f[1] = 'A'; return f; }), true, E::NotBmpFile},
        {"file: lower-case bm", file([](TestDib& s) { QByteArray f = s.File(); f[0] = 'b'; f[1] = 'm'; return f; }), true, E::NotBmpFile},
        {"file: short and not BM", raw(QByteArray("PK\3\4", 4)), true, E::NotBmpFile},
        {"file: header only", raw(QByteArray("BM\0\0\0\0\0\0\0\0\x36\0\0\0", 14)), true, E::Truncated},
        {"file: bits offset 0", file([](TestDib& s) { return s.File(0, 0); }), true, E::BadBitsOffset},
        {"file: bits offset inside file header", file([](TestDib& s) { return s.File(0, 10); }), true, E::BadBitsOffset},
        {"file: bits offset inside info header", file([](TestDib& s) { return s.File(0, 14 + 20); }), true, E::BadBitsOffset},
        {"file: bits offset inside masks", file([](TestDib& s) { return s.File(0, 14 + 40 + 4); }, Valid16Fields), true, E::BadBitsOffset},
        {"file: bits offset inside colour table", file([](TestDib& s) { return s.File(0, 14 + 40 + 1020); }, Valid8), true, E::BadBitsOffset},
        {"file: bits offset past the end", file([](TestDib& s) { return s.File(0, 14 + 40 + 24 + 1); }), true, E::BadBitsOffset},
        {"file: bits offset 4 GiB", file([](TestDib& s) { return s.File(0, 0xFFFFFFFFll); }), true, E::BadBitsOffset},
        {"file: rows past the end", file([](TestDib& s) { return s.File(0, 14 + 40 + 1); }), true, E::TruncatedBits},
        {"file: damaged header wins over offset", file([](TestDib& s) { s.planes = 9; return s.File(0, 0); }), true, E::BadPlanes},
    };
}

TEST(PackedDib, RefusesInconsistentInputWithItsError)
{
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.bytes();
        DibError err = DibError::None;
        const PackedDib dib = c.file ? PackedDib::FromBmpFile(bytes, &err) : PackedDib::Parse(bytes, &err);
        EXPECT_TRUE(dib.IsNull());
        EXPECT_EQ(err, c.want) << "got \"" << DibErrorText(err) << "\", want \"" << DibErrorText(c.want) << "\"";
        EXPECT_TRUE(dib.ToQImage().isNull());
        EXPECT_TRUE(dib.ToBmpFile().isEmpty());
    }
}

TEST(PackedDib, AcceptsWhatTheRefusalsBorderOn)
{
    struct Case {
        const char* name;
        std::function<void(TestDib&)> edit;
        TestDib (*base)();
    };
    const Case cases[] = {
        {"all 256 colours named", [](TestDib& s) { s.clrUsed = 256; }, Valid8},
        {"2 colours at 1 bit", [](TestDib& s) { s.bitCount = 1; s.clrUsed = 2; s.palette = TestPalette(2); s.bits = PackRows(3, 2, 1, false, [](int, int) { return 1u; }); }, Valid8},
        {"256-entry table at 24 bits", [](TestDib& s) { s.clrUsed = 256; s.palette = TestPalette(256); }, Valid24},
        {"width at the cap", [](TestDib& s) { s.width = 30000; s.height = 1; s.bits = PackRows(30000, 1, 24, false, [](int, int) { return 0u; }); }, Valid24},
        {"32-bit masks filling the pixel", [](TestDib& s) { s.bitCount = 32; s.masks = {0xFFE00000, 0x001FFC00, 0x000003FF}; s.bits = PackRows(3, 2, 32, false, Noise); }, Valid16Fields},
        {"rows followed by extra bytes", [](TestDib& s) { s.bits += QByteArray(7, 'x'); }, Valid24},
        {"biSizeImage wrong for BI_RGB", [](TestDib& s) { s.sizeImage = 3; }, Valid24},
        {"RLE8 blank picture within the allowance", [](TestDib& s) { s.compression = BI_RLE8; s.width = 2048; s.height = 2048; s.bits = QByteArray("\x00\x01", 2); }, Valid8},
    };
    for (const Case& c : cases) {
        TestDib s = c.base();
        c.edit(s);
        DibError err = DibError::TooLarge;
        const PackedDib dib = PackedDib::Parse(s.Packed(), &err);
        EXPECT_EQ(err, DibError::None) << c.name << ": " << DibErrorText(err);
        EXPECT_FALSE(dib.IsNull()) << c.name;
    }
}

// ---- Files and round trips --------------------------------------------------------------

TEST(PackedDib, Writes24BitFileWithExactHeaderFields)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2835);
    image.setPixel(0, 0, qRgb(0x10, 0x20, 0x30));
    image.setPixel(1, 0, qRgb(0x40, 0x50, 0x60));
    image.setPixel(2, 0, qRgb(0x70, 0x80, 0x90));
    image.setPixel(0, 1, qRgb(0xA0, 0xB0, 0xC0));
    image.setPixel(1, 1, qRgb(0xD0, 0xE0, 0xF0));
    image.setPixel(2, 1, qRgb(0x01, 0x02, 0x03));
    DibError err = DibError::TooLarge;
    const PackedDib dib = PackedDib::FromQImage(image, 0, PackedDib::Alpha::Ignore, &err);
    ASSERT_EQ(err, DibError::None);
    const QByteArray file = dib.ToBmpFile();
    const unsigned char want[] = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // bfSize 78, bfOffBits 54
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,             // biSize, biWidth 3, biHeight 2 (bottom-up)
        1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,            // planes, 24 bits, BI_RGB, biSizeImage 24
        0xC4, 0x0E, 0, 0, 0x13, 0x0B, 0, 0,              // 3780 and 2835 pixels per metre
        0, 0, 0, 0, 0, 0, 0, 0,                          // no colour table
        0xC0, 0xB0, 0xA0, 0xF0, 0xE0, 0xD0, 0x03, 0x02, 0x01, 0, 0, 0, // bottom row, BGR, padded
        0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0, 0, 0, // top row
    };
    EXPECT_EQ(file, QByteArray(reinterpret_cast<const char*>(want), sizeof want));
}

TEST(PackedDib, Writes8BitFileWithItsTable)
{
    QImage image(2, 2, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(1, 2, 3)});
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(1);
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 1);
    image.setPixel(0, 1, 2);
    image.setPixel(1, 1, 2);
    const PackedDib dib = PackedDib::FromQImage(image);
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib.BitCount(), 8);
    const unsigned char want[] = {
        'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
        1, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0,
        0x13, 0x0B, 0, 0, 1, 0, 0, 0,                    // the image's resolution
        3, 0, 0, 0, 0, 0, 0, 0,                          // biClrUsed 3
        0, 0, 255, 0, 0, 255, 0, 0, 3, 2, 1, 0,          // the table, BGR0
        2, 2, 0, 0,                                      // bottom row
        0, 1, 0, 0,                                      // top row
    };
    EXPECT_EQ(dib.ToBmpFile(), QByteArray(reinterpret_cast<const char*>(want), sizeof want));
}

QImage NoiseImage(int w, int h, QImage::Format format, bool alpha)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const quint32 n = Noise(x, y);
            image.setPixel(x, y, alpha ? qRgba(n & 255, n >> 8 & 255, n >> 16 & 255, n >> 24) : (0xFF000000u | n));
        }
    return image;
}

TEST(PackedDib, QImageRoundTripsKeepEveryPixel)
{
    struct Case {
        const char* name;
        QImage image;
        int bitCount;
        PackedDib::Alpha alpha;
        int wantBits;
        QImage::Format wantFormat;
    };
    QImage indexed(7, 5, QImage::Format_Indexed8);
    const std::vector<QRgb> pal200 = TestPalette(200);
    indexed.setColorTable(QVector<QRgb>(pal200.begin(), pal200.end()));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, Noise(x, y) % 200);
    QImage mono(9, 3, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 210, 220)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            mono.setPixel(x, y, Noise(x, y) & 1);
    QImage fewColours(11, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 11; ++x)
            fewColours.setPixel(x, y, TestPalette(16)[Noise(x, y) % 16]);

    const Case cases[] = {
        {"RGB32 chooses 24 bits", NoiseImage(7, 5, QImage::Format_RGB32, false), 0, PackedDib::Alpha::Ignore, 24, QImage::Format_RGB32},
        {"RGB32 at 32 bits", NoiseImage(7, 5, QImage::Format_RGB32, false), 32, PackedDib::Alpha::Ignore, 32, QImage::Format_RGB32},
        {"ARGB32 without alpha chooses 24 bits", NoiseImage(7, 5, QImage::Format_RGB32, false).convertToFormat(QImage::Format_ARGB32), 0, PackedDib::Alpha::Ignore, 24, QImage::Format_RGB32},
        {"ARGB32 straight", NoiseImage(7, 5, QImage::Format_ARGB32, true), 0, PackedDib::Alpha::Straight, 32, QImage::Format_ARGB32},
        {"ARGB32 premultiplied", NoiseImage(7, 5, QImage::Format_ARGB32, true).convertToFormat(QImage::Format_ARGB32_Premultiplied), 0, PackedDib::Alpha::Premultiplied, 32, QImage::Format_ARGB32_Premultiplied},
        {"Indexed8 keeps its table", indexed, 0, PackedDib::Alpha::Ignore, 8, QImage::Format_Indexed8},
        {"Mono chooses 1 bit", mono, 0, PackedDib::Alpha::Ignore, 1, QImage::Format_Indexed8},
        {"16 colours at 4 bits", fewColours, 4, PackedDib::Alpha::Ignore, 4, QImage::Format_Indexed8},
        {"16 colours at 8 bits", fewColours, 8, PackedDib::Alpha::Ignore, 8, QImage::Format_Indexed8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibError err = DibError::TooLarge;
        const PackedDib dib = PackedDib::FromQImage(c.image, c.bitCount, c.alpha, &err);
        ASSERT_EQ(err, DibError::None) << DibErrorText(err);
        EXPECT_EQ(dib.BitCount(), c.wantBits);
        EXPECT_FALSE(dib.IsTopDown());
        const QImage back = dib.ToQImage(c.alpha);
        EXPECT_EQ(back.format(), c.wantFormat);
        ASSERT_EQ(back.size(), c.image.size());
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                ASSERT_EQ(back.pixel(x, y), c.image.pixel(x, y)) << x << "," << y;
        if (c.image.format() == QImage::Format_Indexed8) {
            EXPECT_EQ(back.colorTable().mid(0, c.image.colorCount()), c.image.colorTable());
            for (int y = 0; y < back.height(); ++y)
                for (int x = 0; x < back.width(); ++x)
                    ASSERT_EQ(back.pixelIndex(x, y), c.image.pixelIndex(x, y));
        }

        // What we write reads back to the same bytes, and writes the same file again.
        const QByteArray file = dib.ToBmpFile();
        DibError again = DibError::TooLarge;
        const PackedDib reread = PackedDib::FromBmpFile(file, &again);
        ASSERT_EQ(again, DibError::None);
        EXPECT_EQ(reread.Bytes(), dib.Bytes());
        EXPECT_EQ(reread.ToBmpFile(), file);
        EXPECT_EQ(PackedDib::Parse(dib.Bytes()).Bytes(), dib.Bytes());
        EXPECT_EQ(Get32(file, 2), quint32(file.size()));
        EXPECT_EQ(Get32(file, 10), quint32(14 + dib.BitsOffset()));
    }
}

TEST(PackedDib, SixteenBitWriterKeepsTheTopFiveBits)
{
    const QImage image = NoiseImage(5, 3, QImage::Format_RGB32, false);
    const PackedDib dib = PackedDib::FromQImage(image, 16);
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib.Compression(), BI_RGB);
    const QImage back = dib.ToQImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const QRgb c = image.pixel(x, y);
            const QRgb want = qRgb(Widen(qRed(c) >> 3, 5), Widen(qGreen(c) >> 3, 5), Widen(qBlue(c) >> 3, 5));
            EXPECT_EQ(back.pixel(x, y), want) << x << "," << y;
        }
}

TEST(PackedDib, WriterRefusesWhatItCannotHold)
{
    QImage many(17, 1, QImage::Format_RGB32);
    for (int x = 0; x < 17; ++x)
        many.setPixel(x, 0, qRgb(x * 10, 0, 0));
    struct Case {
        const char* name;
        QImage image;
        int bitCount;
        DibError want;
    };
    const Case cases[] = {
        {"null image", QImage(), 0, DibError::NullImage},
        {"17 colours at 4 bits", many, 4, DibError::TooManyColors},
        {"3 colours at 1 bit", many.copy(0, 0, 3, 1), 1, DibError::TooManyColors},
        {"bit count 2", many, 2, DibError::BadBitCount},
        {"bit count 48", many, 48, DibError::BadBitCount},
        {"wider than the cap", QImage(30001, 1, QImage::Format_RGB32), 24, DibError::TooLarge},
    };
    for (const Case& c : cases) {
        DibError err = DibError::None;
        EXPECT_TRUE(PackedDib::FromQImage(c.image, c.bitCount, PackedDib::Alpha::Ignore, &err).IsNull()) << c.name;
        EXPECT_EQ(err, c.want) << c.name << ": " << DibErrorText(err);
    }
    // More than 256 colours at 8 bits gets a palette chosen for it rather than a refusal.
    const PackedDib reduced = PackedDib::FromQImage(NoiseImage(40, 40, QImage::Format_RGB32, false), 8);
    ASSERT_FALSE(reduced.IsNull());
    EXPECT_LE(reduced.ColorCount(), 256);
}

TEST(PackedDib, ThirtyTwoBitAlphaIsIgnoredUnlessKept)
{
    TestDib s;
    s.width = 2;
    s.height = 1;
    s.bitCount = 32;
    // BGRA: a half-transparent red (straight), and a premultiplied colour brighter than its alpha.
    s.bits = QByteArray("\x00\x00\xFF\x80\x90\x10\x20\x40", 8);
    const PackedDib dib = PackedDib::Parse(s.Packed());
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib.AlphaMask(), 0xFF000000u);

    const QImage opaque = dib.ToQImage();
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(opaque.pixel(1, 0), qRgb(0x20, 0x10, 0x90));

    const QImage straight = dib.ToQImage(PackedDib::Alpha::Straight);
    EXPECT_EQ(straight.format(), QImage::Format_ARGB32);
    EXPECT_EQ(straight.pixel(0, 0), qRgba(255, 0, 0, 0x80));
    EXPECT_EQ(dib.GetPixel(0, 0, PackedDib::Alpha::Straight), qRgba(255, 0, 0, 0x80));

    // Premultiplied: colours above the alpha are clamped to it, so the image stays valid.
    const QImage pre = dib.ToQImage(PackedDib::Alpha::Premultiplied);
    EXPECT_EQ(pre.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb p = reinterpret_cast<const QRgb*>(pre.constScanLine(0))[1];
    EXPECT_EQ(p, qRgba(0x20, 0x10, 0x40, 0x40));

    // 24-bit pictures have no alpha to keep.
    const PackedDib rgb = PackedDib::Parse(Valid24().Packed());
    EXPECT_EQ(rgb.ToQImage(PackedDib::Alpha::Straight).format(), QImage::Format_RGB32);
}

TEST(PackedDib, V5HeaderAlphaMaskAndProfile)
{
    TestDib s;
    s.headerSize = 124;
    s.width = 1;
    s.height = -2;
    s.bitCount = 32;
    s.compression = BI_BITFIELDS;
    s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    s.csType = PROFILE_EMBEDDED;
    s.profileData = 124 + 8;
    s.profileSize = 4;
    s.bits = QByteArray("\x01\x02\x03\x40\x04\x05\x06\xFF", 8);
    QByteArray packed = s.Packed() + QByteArray("ICC!", 4); // profile after the rows
    const PackedDib dib = PackedDib::Parse(packed);
    ASSERT_FALSE(dib.IsNull());
    EXPECT_EQ(dib.HeaderSize(), 124u);
    EXPECT_EQ(dib.GetPixel(0, 0, PackedDib::Alpha::Straight), qRgba(3, 2, 1, 0x40));
    EXPECT_EQ(dib.GetPixel(0, 1, PackedDib::Alpha::Straight), qRgba(6, 5, 4, 0xFF));
    EXPECT_EQ(dib.GetPixel(0, 0), qRgb(3, 2, 1));
    // The profile is not kept, so its offset must not point past the block.
    EXPECT_EQ(dib.Size(), 124 + 8);
    EXPECT_EQ(Get32(dib.Bytes(), 56), LCS_sRGB);
    EXPECT_EQ(Get32(dib.Bytes(), 112), 0u);
    EXPECT_EQ(Get32(dib.Bytes(), 116), 0u);
}

TEST(PackedDib, FileWithGapBeforeTheRowsIsHeldWithoutIt)
{
    const TestDib s = Valid8();
    DibError err = DibError::TooLarge;
    const PackedDib dib = PackedDib::FromBmpFile(s.File(100), &err);
    ASSERT_EQ(err, DibError::None);
    EXPECT_EQ(dib.Bytes(), s.Packed());
    EXPECT_EQ(dib.BitsOffset(), 40 + 1024);
}

TEST(PackedDib, CoreHeaderReadsThreeByteColours)
{
    TestDib s = ValidCore();
    s.bitCount = 4;
    s.palette = TestPalette(16);
    s.bits = PackRows(3, 2, 4, false, [](int x, int y) { return quint32(x + 3 * y); });
    const PackedDib dib = PackedDib::Parse(s.Packed());
    ASSERT_FALSE(dib.IsNull());
    EXPECT_TRUE(dib.IsCoreHeader());
    EXPECT_EQ(dib.ColorEntrySize(), 3);
    EXPECT_EQ(dib.ColorCount(), 16);
    EXPECT_EQ(dib.BitsOffset(), 12 + 48);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dib.GetColor(i), TestPalette(16)[i]);
    const BITMAPINFOHEADER h = dib.InfoHeader();
    EXPECT_EQ(h.biSize, 12u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(dib.GetPixel(2, 1), TestPalette(16)[5]);
}

TEST(PackedDib, ExpandsRunLengthRows)
{
    struct Case {
        const char* name;
        int bitCount;
        int width;
        int height;
        QByteArray stream;
        std::vector<std::vector<int>> want; // colour indices, top row first
    };
    const Case cases[] = {
        {"RLE8 runs, absolute, delta, end of line",
         8, 6, 3,
         QByteArray("\x03\x05" "\x00\x03\x01\x02\x03\x00" "\x00\x00"   // bottom: 5 5 5 1 2 3
                    "\x02\x07" "\x00\x02\x02\x01"                      // 7 7, then move 2 right, 1 up
                    "\x02\x09" "\x00\x01", 20),                        // 9 9 at x 4, end
         {{0, 0, 0, 0, 9, 9}, {7, 7, 0, 0, 0, 0}, {5, 5, 5, 1, 2, 3}}},
        {"RLE8 run past the row end is cut", 8, 2, 1, QByteArray("\x05\x01\x00\x01", 4), {{1, 1}}},
        {"RLE8 end of bitmap at once", 8, 3, 2, QByteArray("\x00\x01", 2), {{0, 0, 0}, {0, 0, 0}}},
        {"RLE8 end of line after the last row", 8, 2, 1, QByteArray("\x02\x04\x00\x00\x00\x01", 6), {{4, 4}}},
        {"RLE4 alternating run and odd absolute run",
         4, 5, 2,
         QByteArray("\x05\x12" "\x00\x00"                // bottom: 1 2 1 2 1
                    "\x00\x03\x34\x50" "\x00\x00"        // 3 4 5 (two bytes, already even)
                    "\x00\x01", 12),
         {{3, 4, 5, 0, 0}, {1, 2, 1, 2, 1}}},
        {"RLE4 absolute run padded to a word",
         4, 7, 1, QByteArray("\x00\x05\x12\x34\x50\x00" "\x01\x70" "\x00\x01", 10), {{1, 2, 3, 4, 5, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDib s;
        s.width = c.width;
        s.height = c.height;
        s.bitCount = quint32(c.bitCount);
        s.compression = c.bitCount == 8 ? BI_RLE8 : BI_RLE4;
        s.sizeImage = quint32(c.stream.size());
        s.palette = TestPalette(1 << c.bitCount);
        s.bits = c.stream;
        for (bool asFile : {false, true}) {
            DibError err = DibError::TooLarge;
            const PackedDib dib = asFile ? PackedDib::FromBmpFile(s.File(), &err) : PackedDib::Parse(s.Packed(), &err);
            ASSERT_EQ(err, DibError::None) << DibErrorText(err);
            EXPECT_EQ(dib.Compression(), BI_RGB);
            EXPECT_EQ(dib.InfoHeader().biCompression, BI_RGB);
            EXPECT_EQ(dib.InfoHeader().biSizeImage, quint32(dib.BitsSize()));
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    EXPECT_EQ(dib.GetPixelIndex(x, y), c.want[size_t(y)][size_t(x)]) << x << "," << y;
            // Held expanded, it writes and reads back as a plain picture.
            EXPECT_EQ(PackedDib::FromBmpFile(dib.ToBmpFile()).Bytes(), dib.Bytes());
        }
    }
}

TEST(PackedDib, CreateMakesABlankBottomUpPicture)
{
    struct Case {
        int bitCount;
        int colors;
    };
    for (const Case& c : {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{16, 0}, Case{24, 0}, Case{32, 0}}) {
        DibError err = DibError::TooLarge;
        const PackedDib dib = PackedDib::Create(5, 4, c.bitCount, false, &err);
        ASSERT_EQ(err, DibError::None);
        EXPECT_EQ(dib.ColorCount(), c.colors);
        EXPECT_EQ(dib.BitsSize(), RowBytes(5, c.bitCount) * 4);
        EXPECT_EQ(dib.GetPixel(4, 3), qRgb(0, 0, 0));
        if (c.colors) {
            EXPECT_EQ(dib.GetColor(0), qRgb(0, 0, 0));
            EXPECT_EQ(dib.GetColor(c.colors - 1), qRgb(255, 255, 255));
        }
    }
    EXPECT_TRUE(PackedDib::Create(5, -4, 24).IsNull());
    EXPECT_TRUE(PackedDib::Create(0, 4, 24).IsNull());
    EXPECT_TRUE(PackedDib::Create(5, 4, 12).IsNull());
    EXPECT_TRUE(PackedDib::Create(30000, 30000, 32).IsNull());

    PackedDib top = PackedDib::Create(2, 2, 24, true);
    EXPECT_TRUE(top.IsTopDown());
    top.ScanLine(0)[2] = char(0xFF);
    EXPECT_EQ(top.GetPixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(top.Bits()[2], 0xFF);
}

TEST(PackedDib, EditsDoNotReachCopies)
{
    PackedDib a = PackedDib::Create(2, 1, 8);
    const PackedDib b = a;
    a.SetColor(0, qRgb(1, 2, 3));
    a.Bits()[0] = 0;
    EXPECT_EQ(a.GetColor(0), qRgb(1, 2, 3));
    EXPECT_EQ(b.GetColor(0), qRgb(0, 0, 0));
    a.SetColor(256, qRgb(9, 9, 9)); // outside the table: nothing happens
    EXPECT_EQ(a.GetColor(256), 0u);
}

TEST(PackedDib, ReadsAndWritesFiles)
{
    const QString dir = velmet::test::outputDir(QStringLiteral("dib"));
    const QString path = dir + QStringLiteral("/roundtrip.bmp");
    const PackedDib dib = PackedDib::FromQImage(NoiseImage(9, 4, QImage::Format_RGB32, false));
    DibError err = DibError::TooLarge;
    ASSERT_TRUE(dib.WriteBmpFile(path, &err));
    EXPECT_EQ(err, DibError::None);
    const PackedDib back = PackedDib::ReadBmpFile(path, &err);
    EXPECT_EQ(err, DibError::None);
    EXPECT_EQ(back.Bytes(), dib.Bytes());

    // Qt's own reader agrees on the pixels of what we write, at each depth it reads as we do.
    for (int bits : {1, 4, 8, 24, 32}) {
        QImage source(11, 3, QImage::Format_RGB32);
        const int colours = bits == 1 ? 2 : 16;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                source.setPixel(x, y, TestPalette(colours)[Noise(x, y) % colours]);
        const QString each = dir + QStringLiteral("/depth%1.bmp").arg(bits);
        ASSERT_TRUE(PackedDib::FromQImage(source, bits).WriteBmpFile(each));
        const QImage viaQt(each);
        ASSERT_FALSE(viaQt.isNull()) << bits;
        EXPECT_EQ(viaQt.convertToFormat(QImage::Format_RGB32), source) << bits;
    }

    PackedDib::ReadBmpFile(dir + QStringLiteral("/missing.bmp"), &err);
    EXPECT_EQ(err, DibError::FileError);
    EXPECT_TRUE(PackedDib::ReadBmpFile(dir, &err).IsNull()); // a folder
    EXPECT_EQ(err, DibError::FileError);
    EXPECT_FALSE(PackedDib().WriteBmpFile(dir + QStringLiteral("/null.bmp"), &err));
    EXPECT_EQ(err, DibError::NullImage);
    EXPECT_FALSE(dib.WriteBmpFile(dir + QStringLiteral("/no/such/folder/x.bmp"), &err));
    EXPECT_EQ(err, DibError::FileError);
}

// Hand-built files for the odd forms, each with the pixels it must give.
TEST(PackedDib, ReadsHandBuiltFixtures)
{
    struct Case {
        const char* file;
        int width;
        int height;
        std::vector<QRgb> topLeftRow; // the first pixels of the top row
    };
    const Case cases[] = {
        {"core-8bpp.bmp", 3, 2, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {"rle4-delta.bmp", 4, 3, {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255)}},
        {"v5-argb-topdown.bmp", 2, 2, {qRgba(255, 0, 0, 128), qRgba(0, 255, 0, 255)}},
        {"rgb555-gap.bmp", 2, 1, {qRgb(255, 0, 0), qRgb(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DibError err = DibError::TooLarge;
        const PackedDib dib = PackedDib::ReadBmpFile(velmet::test::fixturePath(QStringLiteral("dib/") + QLatin1String(c.file)), &err);
        ASSERT_EQ(err, DibError::None) << DibErrorText(err);
        EXPECT_EQ(dib.Width(), c.width);
        EXPECT_EQ(dib.Height(), c.height);
        for (size_t x = 0; x < c.topLeftRow.size(); ++x)
            EXPECT_EQ(dib.GetPixel(int(x), 0, PackedDib::Alpha::Straight), c.topLeftRow[x]) << x;
    }
}

} // namespace
