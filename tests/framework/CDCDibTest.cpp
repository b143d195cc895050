// CDC and device-independent bitmaps: StretchDIBits and SetDIBitsToDevice on bottom-up and
// top-down DIBs of several depths, GetDIBits, bitmaps and pattern brushes made from DIBs, and
// headers that must be refused.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using dctest::filledImage;
using dctest::rgbAt;

namespace {

// A distinct colour for each pixel of the small test pictures (x, y from the top left).
uint32_t colourAt(int x, int y)
{
    return (uint32_t(40 * x + 20) << 16) | (uint32_t(60 * y + 30) << 8) | 100u;
}

// A header with its colour table, and the rows, kept apart as a program passes them.
struct Dib {
    QByteArray info; // BITMAPINFOHEADER and the table (or palette indexes)
    QByteArray bits;
    const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.constData()); }
    QByteArray packed() const { return info + bits; }
};

BITMAPINFOHEADER infoHeader(int w, int h, int bpp, bool topDown, DWORD compression = BI_RGB)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof(BITMAPINFOHEADER);
    bi.biWidth = w;
    bi.biHeight = topDown ? -h : h;
    bi.biPlanes = 1;
    bi.biBitCount = WORD(bpp);
    bi.biCompression = compression;
    return bi;
}

void appendHeader(QByteArray& out, const BITMAPINFOHEADER& bi)
{
    out.append(reinterpret_cast<const char*>(&bi), sizeof bi);
}

int strideOf(int w, int bpp)
{
    return ((w * bpp + 31) / 32) * 4;
}

// Rows in stored order (bottom row first unless top-down); pixel(x, y) gives the bytes of one
// pixel at (x, y from the top).
QByteArray rows(int w, int h, int bpp, bool topDown, const std::function<uint32_t(int, int)>& value)
{
    const int stride = strideOf(w, bpp);
    QByteArray out(stride * h, '\0');
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        char* row = out.data() + r * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t v = value(x, y);
            switch (bpp) {
            case 1: row[x / 8] = char(row[x / 8] | (v ? 0x80 >> (x % 8) : 0)); break;
            case 4: row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4)); break;
            case 8: row[x] = char(v); break;
            case 16: std::memcpy(row + 2 * x, &v, 2); break;
            case 24: std::memcpy(row + 3 * x, &v, 3); break;
            default: std::memcpy(row + 4 * x, &v, 4); break;
            }
        }
    }
    return out;
}

// w x h picture of colourAt at the given depth: 8 bits through a table of the picture's colours,
// 16 bits as 5-5-5 (so the colours are those of the 5-bit channels), 24 and 32 bits direct.
Dib colourDib(int w, int h, int bpp, bool topDown)
{
    Dib d;
    BITMAPINFOHEADER bi = infoHeader(w, h, bpp, topDown);
    if (bpp == 8)
        bi.biClrUsed = DWORD(w * h);
    appendHeader(d.info, bi);
    if (bpp == 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = colourAt(x, y);
                const char q[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), 0};
                d.info.append(q, 4);
            }
        d.bits = rows(w, h, 8, topDown, [w](int x, int y) { return uint32_t(y * w + x); });
    } else if (bpp == 16) {
        d.bits = rows(w, h, 16, topDown, [](int x, int y) {
            const uint32_t c = colourAt(x, y);
            return (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31);
        });
    } else {
        d.bits = rows(w, h, bpp, topDown, [](int x, int y) { return colourAt(x, y); });
    }
    return d;
}

uint32_t expected16(uint32_t c)
{
    // Five bits widened by repeating their top bits.
    auto ch = [](uint32_t v) {
        const uint32_t five = (v >> 3) & 31;
        return (five << 3) | (five >> 2);
    };
    return (ch(c >> 16) << 16) | (ch(c >> 8) << 8) | ch(c);
}

} // namespace

// ---- StretchDIBits ----------------------------------------------------------------------------------------

TEST(CDCDib, StretchDIBitsLandsEveryPixelWhereExpected)
{
    const int w = 4, h = 3;
    struct Placement {
        const char* name;
        int dx, dy, dw, dh;                            // destination
        int sx, syBottomUp, syTopDown, sw, sh;         // source; the origin differs by orientation
        std::function<QPoint(int, int)> sourceOf;      // destination pixel offset -> picture pixel
        int coveredW, coveredH;
    };
    const Placement placements[] = {
        {"unscaled", 10, 10, 4, 3, 0, 0, 0, 4, 3, [](int x, int y) { return QPoint(x, y); }, 4, 3},
        {"doubled", 10, 10, 8, 6, 0, 0, 0, 4, 3, [](int x, int y) { return QPoint(x / 2, y / 2); }, 8, 6},
        {"mirrored by a negative width", 14, 10, -4, 3, 0, 0, 0, 4, 3,
         [](int x, int y) { return QPoint(3 - (x - 0), y); }, 4, 3},
        {"upside down by a negative height", 10, 13, 4, -3, 0, 0, 0, 4, 3,
         [](int x, int y) { return QPoint(x, 2 - y); }, 4, 3},
        // The top two rows, columns 1 and 2: a bottom-up DIB counts ySrc from its bottom row.
        {"part", 10, 10, 2, 2, 1, 1, 0, 2, 2, [](int x, int y) { return QPoint(1 + x, y); }, 2, 2},
    };
    for (int bpp : {8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            const Dib dib = colourDib(w, h, bpp, topDown);
            for (const Placement& p : placements) {
                SCOPED_TRACE(std::to_string(bpp) + (topDown ? " top-down " : " bottom-up ") + p.name);
                QImage img = filledImage(40, 30);
                CDC dc(&img);
                const int lines = dc.StretchDIBits(p.dx, p.dy, p.dw, p.dh, p.sx, topDown ? p.syTopDown : p.syBottomUp,
                                                   p.sw, p.sh, dib.bits.constData(), dib.header(), DIB_RGB_COLORS, SRCCOPY);
                EXPECT_EQ(lines, std::abs(p.sh));
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const bool inside = x >= 10 && x < 10 + p.coveredW && y >= 10 && y < 10 + p.coveredH;
                        uint32_t want = 0xFFFFFF;
                        if (inside) {
                            const QPoint s = p.sourceOf(x - 10, y - 10);
                            want = colourAt(s.x(), s.y());
                            if (bpp == 16)
                                want = expected16(want);
                        }
                        ASSERT_EQ(rgbAt(img, x, y), want) << x << "," << y;
                    }
            }
        }
    }
}

TEST(CDCDib, StretchDIBitsTakesTheColoursTheUsageNames)
{
    // Palette indexes into the default palette: 13 red, 16 blue, 19 white, 0 black.
    {
        Dib d;
        BITMAPINFOHEADER bi = infoHeader(4, 1, 8, false);
        bi.biClrUsed = 4;
        appendHeader(d.info, bi);
        const WORD indexes[4] = {13, 16, 19, 0};
        d.info.append(reinterpret_cast<const char*>(indexes), sizeof indexes);
        d.bits = rows(4, 1, 8, false, [](int x, int) { return uint32_t(x); });
        QImage img = filledImage(4, 1, 0x808080);
        CDC dc(&img);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 1, 0, 0, 4, 1, d.bits.constData(), d.header(), DIB_PAL_COLORS, SRCCOPY), 1);
        EXPECT_EQ(rgbAt(img, 0, 0), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 1, 0), 0x0000FFu);
        EXPECT_EQ(rgbAt(img, 2, 0), 0xFFFFFFu);
        EXPECT_EQ(rgbAt(img, 3, 0), 0x000000u);
    }
    // A one-bit DIB draws its own table's colours, not the text and background colours.
    {
        Dib d;
        appendHeader(d.info, infoHeader(8, 2, 1, true));
        const char table[8] = {0, 0, char(255), 0, 0, char(255), 0, 0}; // red, green
        d.info.append(table, 8);
        d.bits = rows(8, 2, 1, true, [](int x, int y) { return uint32_t((x + y) % 2); });
        QImage img = filledImage(8, 2);
        CDC dc(&img);
        dc.SetTextColor(RGB(0, 0, 255));
        dc.SetBkColor(RGB(255, 255, 0));
        dc.StretchDIBits(0, 0, 8, 2, 0, 0, 8, 2, d.bits.constData(), d.header(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(rgbAt(img, 0, 0), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 1, 0), 0x00FF00u);
        EXPECT_EQ(rgbAt(img, 0, 1), 0x00FF00u);
    }
    // The raster operation applies: SRCINVERT twice restores the target.
    {
        const Dib dib = colourDib(4, 3, 24, false);
        QImage img = filledImage(4, 3, 0x123456);
        CDC dc(&img);
        dc.StretchDIBits(0, 0, 4, 3, 0, 0, 4, 3, dib.bits.constData(), dib.header(), DIB_RGB_COLORS, SRCINVERT);
        EXPECT_EQ(rgbAt(img, 1, 1), colourAt(1, 1) ^ 0x123456u);
        dc.StretchDIBits(0, 0, 4, 3, 0, 0, 4, 3, dib.bits.constData(), dib.header(), DIB_RGB_COLORS, SRCINVERT);
        EXPECT_EQ(rgbAt(img, 1, 1), 0x123456u);
    }
    // A run-length DIB is expanded: bottom row 4 x index 1, top row 2 x index 2 then 2 x index 3.
    {
        Dib d;
        const char rle[] = {4, 1, 0, 0, 2, 2, 2, 3, 0, 1};
        BITMAPINFOHEADER bi = infoHeader(4, 2, 8, false, BI_RLE8);
        bi.biClrUsed = 4;
        bi.biSizeImage = sizeof rle;
        appendHeader(d.info, bi);
        const char table[16] = {0, 0, 0, 0, 0, 0, char(255), 0, 0, char(255), 0, 0, char(255), 0, 0, 0};
        d.info.append(table, 16);
        d.bits = QByteArray(rle, sizeof rle);
        QImage img = filledImage(4, 2);
        CDC dc(&img);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 2, 0, 0, 4, 2, d.bits.constData(), d.header(), DIB_RGB_COLORS, SRCCOPY), 2);
        EXPECT_EQ(rgbAt(img, 0, 1), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 3, 1), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 1, 0), 0x00FF00u);
        EXPECT_EQ(rgbAt(img, 2, 0), 0x0000FFu);
    }
}

TEST(CDCDib, StretchDIBitsFollowsTheMapping)
{
    // Under a y-up mapping the destination's corners are mapped like any rectangle: a positive
    // logical height runs up the device, so the picture shows upside down, as GDI draws it.
    const Dib dib = colourDib(4, 3, 24, false);
    QImage img = filledImage(20, 20);
    CDC dc(&img);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, -2);
    dc.SetViewportOrg(0, 20);
    // Logical (1, 1)-(5, 4) is device x 2..10, y 18..12.
    dc.StretchDIBits(1, 1, 4, 3, 0, 0, 4, 3, dib.bits.constData(), dib.header(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(rgbAt(img, 2, 12), colourAt(0, 2));
    EXPECT_EQ(rgbAt(img, 9, 17), colourAt(3, 0));
    EXPECT_EQ(rgbAt(img, 2, 11), 0xFFFFFFu);
    // The PackedDib form draws the same.
    const PackedDib packed = PackedDib::Parse(dib.packed());
    ASSERT_FALSE(packed.IsNull());
    QImage again = filledImage(20, 20);
    CDC dc2(&again);
    dc2.SetMapMode(MM_ANISOTROPIC);
    dc2.SetWindowExt(1, 1);
    dc2.SetViewportExt(2, -2);
    dc2.SetViewportOrg(0, 20);
    EXPECT_EQ(dc2.StretchDIBits(1, 1, 4, 3, 0, 0, 4, 3, packed, SRCCOPY), 3);
    DC_EXPECT_IMAGES_EQUAL(again, img, "dib-packed-form");
}

// ---- SetDIBitsToDevice ------------------------------------------------------------------------------------

TEST(CDCDib, SetDIBitsToDeviceCopiesTheBandOneToOne)
{
    const int w = 4, h = 6;
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const Dib dib = colourDib(w, h, 24, topDown);
        const int stride = strideOf(w, 24);
        // The whole picture equals an unscaled StretchDIBits.
        QImage whole = filledImage(20, 20), want = filledImage(20, 20);
        {
            CDC dc(&whole);
            EXPECT_EQ(dc.SetDIBitsToDevice(5, 5, w, h, 0, 0, 0, h, dib.bits.constData(), dib.header(), DIB_RGB_COLORS), h);
            CDC ref(&want);
            ref.StretchDIBits(5, 5, w, h, 0, 0, w, h, dib.bits.constData(), dib.header(), DIB_RGB_COLORS, SRCCOPY);
        }
        DC_EXPECT_IMAGES_EQUAL(whole, want, "dib-setbits-whole");

        // A band of two scan lines (2 and 3 from the DIB's origin): only those rows are drawn.
        QImage band = filledImage(20, 20);
        CDC dc(&band);
        const char* bandBits = dib.bits.constData() + 2 * stride;
        EXPECT_EQ(dc.SetDIBitsToDevice(5, 5, w, h, 0, 0, 2, 2, bandBits, dib.header(), DIB_RGB_COLORS), 2);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int py = y - 5, px = x - 5;
                const int scan = topDown ? py : h - 1 - py;
                const bool drawn = px >= 0 && px < w && py >= 0 && py < h && (scan == 2 || scan == 3);
                ASSERT_EQ(rgbAt(band, x, y), drawn ? colourAt(px, py) : 0xFFFFFFu) << x << "," << y;
            }
    }
    // One DIB pixel per device pixel, whatever the mapping's scale.
    const Dib dib = colourDib(4, 3, 24, false);
    QImage img = filledImage(20, 20);
    CDC dc(&img);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(3, 3);
    dc.SetDIBitsToDevice(2, 2, 4, 3, 0, 0, 0, 3, dib.bits.constData(), dib.header(), DIB_RGB_COLORS);
    EXPECT_EQ(rgbAt(img, 6, 6), colourAt(0, 0));
    EXPECT_EQ(rgbAt(img, 9, 8), colourAt(3, 2));
    EXPECT_EQ(rgbAt(img, 10, 8), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 9, 9), 0xFFFFFFu);
}

// ---- GetDIBits ----------------------------------------------------------------------------------------------

TEST(CDCDib, GetDIBitsReadsRowsInTheAskedLayout)
{
    const int w = 5, h = 3; // an odd width makes the 24-bit rows padded
    QImage pic(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.setPixel(x, y, 0xFF000000u | colourAt(x, y));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateFromImage(pic));
    QImage screen = filledImage(1, 1);
    CDC dc(&screen);

    struct {
        BITMAPINFOHEADER hdr;
        RGBQUAD table[2];
    } info{};
    info.hdr.biSize = sizeof(BITMAPINFOHEADER);
    auto* bi = reinterpret_cast<BITMAPINFO*>(&info);
    EXPECT_EQ(dc.GetDIBits(&bmp, 0, h, nullptr, bi, DIB_RGB_COLORS), h);
    EXPECT_EQ(info.hdr.biWidth, w);
    EXPECT_EQ(info.hdr.biHeight, h);
    EXPECT_EQ(info.hdr.biBitCount, 32);
    EXPECT_EQ(info.hdr.biSizeImage, DWORD(w * 4 * h));

    for (int bpp : {24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bpp) + (topDown ? " top-down" : " bottom-up"));
            info.hdr = infoHeader(w, h, bpp, topDown);
            const int stride = strideOf(w, bpp);
            QByteArray out(stride * h, '\x5A');
            EXPECT_EQ(dc.GetDIBits(&bmp, 0, h, out.data(), bi, DIB_RGB_COLORS), h);
            EXPECT_EQ(info.hdr.biSizeImage, DWORD(stride * h));
            EXPECT_EQ(out, rows(w, h, bpp, topDown, [](int x, int y) { return colourAt(x, y); }));
            // Drawn back, the rows make the same picture.
            QImage back = filledImage(w, h);
            CDC bdc(&back);
            bdc.StretchDIBits(0, 0, w, h, 0, 0, w, h, out.constData(), bi, DIB_RGB_COLORS, SRCCOPY);
            DC_EXPECT_IMAGES_EQUAL(back, pic.convertToFormat(QImage::Format_RGB32), "dib-getbits-roundtrip");
            // From scan line 1 on: as many rows as are left.
            QByteArray part(stride * 2, '\0');
            EXPECT_EQ(dc.GetDIBits(&bmp, 1, 5, part.data(), bi, DIB_RGB_COLORS), 2);
            EXPECT_EQ(part, out.mid(stride, 2 * stride));
        }
    }
    // A one-bit read writes the black and white table after the header.
    info.hdr = infoHeader(w, h, 1, false);
    QByteArray mono(strideOf(w, 1) * h, '\0');
    EXPECT_EQ(dc.GetDIBits(&bmp, 0, h, mono.data(), bi, DIB_RGB_COLORS), h);
    EXPECT_EQ(info.table[1].rgbRed, 255);
    EXPECT_EQ(info.table[0].rgbRed, 0);
    // Refused: depths without a table we write, palette indexes, a row past the bitmap.
    info.hdr = infoHeader(w, h, 8, false);
    EXPECT_EQ(dc.GetDIBits(&bmp, 0, h, mono.data(), bi, DIB_RGB_COLORS), 0);
    info.hdr = infoHeader(w, h, 24, false);
    EXPECT_EQ(dc.GetDIBits(&bmp, 0, h, mono.data(), bi, DIB_PAL_COLORS), 0);
    EXPECT_EQ(dc.GetDIBits(&bmp, 3, 1, mono.data(), bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(dc.GetDIBits(nullptr, 0, 1, mono.data(), bi, DIB_RGB_COLORS), 0);
}

// ---- bitmaps and brushes from DIBs -----------------------------------------------------------------------

TEST(CDCDib, CreateDIBitmapFollowsTheDeviceFormat)
{
    const Dib dib = colourDib(4, 3, 24, false);
    const auto* hdr = &dib.header()->bmiHeader;
    HBITMAP colour = CreateDIBitmap(nullptr, hdr, CBM_INIT, dib.bits.constData(), dib.header(), DIB_RGB_COLORS);
    ASSERT_NE(colour, nullptr);
    CBitmap* c = CBitmap::FromHandle(colour);
    BITMAP bm{};
    c->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(c->GetImage()->pixel(2, 0) & 0xFFFFFFu, colourAt(2, 0));
    EXPECT_TRUE(DeleteObject(colour));

    // A fresh memory DC holds a monochrome bitmap, so the new bitmap is monochrome.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateDIBitmap(mem.GetSafeHdc(), hdr, CBM_INIT, dib.bits.constData(), dib.header(), DIB_RGB_COLORS);
    ASSERT_NE(mono, nullptr);
    CBitmap::FromHandle(mono)->GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);

    // Without CBM_INIT only the size is taken.
    HBITMAP blank = CreateDIBitmap(nullptr, hdr, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(CBitmap::FromHandle(blank)->GetImage()->pixel(1, 1) & 0xFFFFFFu, 0u);
    DeleteObject(blank);

    CBitmap fromPacked;
    ASSERT_TRUE(CreateBitmapFromDib(fromPacked, PackedDib::Parse(dib.packed())));
    EXPECT_EQ(fromPacked.GetImage()->pixel(3, 2) & 0xFFFFFFu, colourAt(3, 2));
    CBitmap none;
    EXPECT_FALSE(CreateBitmapFromDib(none, PackedDib()));
}

TEST(CDCDib, DibPatternBrushTilesFromTheBrushOrigin)
{
    // 2 x 2: red green / blue white, top-down.
    const uint32_t pattern[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
    Dib d;
    appendHeader(d.info, infoHeader(2, 2, 24, true));
    d.bits = rows(2, 2, 24, true, [&](int x, int y) { return pattern[y][x]; });
    for (const QPoint org : {QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(-3, 2)}) {
        SCOPED_TRACE(std::to_string(org.x()) + "," + std::to_string(org.y()));
        const QByteArray packed = d.packed();
        HBRUSH h = CreateDIBPatternBrushPt(packed.constData(), DIB_RGB_COLORS);
        ASSERT_NE(h, nullptr);
        CBrush* brush = CBrush::FromHandle(h);
        LOGBRUSH lb{};
        brush->GetLogBrush(&lb);
        EXPECT_EQ(lb.lbStyle, BS_DIBPATTERNPT);
        QImage img = filledImage(6, 6);
        CDC dc(&img);
        dc.SetBrushOrg(org.x(), org.y());
        CRect r(0, 0, 6, 6);
        dc.FillRect(&r, brush);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const int u = ((x - org.x()) % 2 + 2) % 2, v = ((y - org.y()) % 2 + 2) % 2;
                ASSERT_EQ(rgbAt(img, x, y), pattern[v][u]) << x << "," << y;
            }
        DeleteObject(h);
    }
    // The PackedDib form, selected and used by PatBlt.
    CBrush brush;
    ASSERT_TRUE(CreateDIBPatternBrush(brush, PackedDib::Parse(d.packed())));
    QImage img = filledImage(4, 4);
    CDC dc(&img);
    dc.SelectObject(&brush);
    dc.PatBlt(0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(rgbAt(img, 2, 3), pattern[1][0]);
    // Palette indexes in a packed DIB are read as indexes: 4 x 1 of 13 red and 16 blue.
    Dib p;
    BITMAPINFOHEADER bi = infoHeader(2, 1, 8, false);
    bi.biClrUsed = 2;
    appendHeader(p.info, bi);
    const WORD idx[2] = {13, 16};
    p.info.append(reinterpret_cast<const char*>(idx), 4);
    p.bits = rows(2, 1, 8, false, [](int x, int) { return uint32_t(x); });
    const QByteArray packedPal = p.packed();
    HBRUSH hp = CreateDIBPatternBrushPt(packedPal.constData(), DIB_PAL_COLORS);
    ASSERT_NE(hp, nullptr);
    QImage pimg = filledImage(2, 1);
    CDC pdc(&pimg);
    CRect pr(0, 0, 2, 1);
    pdc.FillRect(&pr, CBrush::FromHandle(hp));
    EXPECT_EQ(rgbAt(pimg, 0, 0), 0xFF0000u);
    EXPECT_EQ(rgbAt(pimg, 1, 0), 0x0000FFu);
    DeleteObject(hp);
}

// ---- refused headers ---------------------------------------------------------------------------------------

TEST(CDCDib, BadHeadersDrawNothingAndMakeNothing)
{
    struct Case {
        const char* name;
        std::function<void(BITMAPINFOHEADER&)> spoil;
        UINT usage;
    };
    const Case cases[] = {
        {"header size 0", [](BITMAPINFOHEADER& b) { b.biSize = 0; }, DIB_RGB_COLORS},
        {"header size 41", [](BITMAPINFOHEADER& b) { b.biSize = 41; }, DIB_RGB_COLORS},
        {"width 0", [](BITMAPINFOHEADER& b) { b.biWidth = 0; }, DIB_RGB_COLORS},
        {"negative width", [](BITMAPINFOHEADER& b) { b.biWidth = -4; }, DIB_RGB_COLORS},
        {"height 0", [](BITMAPINFOHEADER& b) { b.biHeight = 0; }, DIB_RGB_COLORS},
        {"huge width", [](BITMAPINFOHEADER& b) { b.biWidth = 2000000000; }, DIB_RGB_COLORS},
        {"huge height", [](BITMAPINFOHEADER& b) { b.biHeight = -2147483647 - 1; }, DIB_RGB_COLORS},
        {"3 bits", [](BITMAPINFOHEADER& b) { b.biBitCount = 3; }, DIB_RGB_COLORS},
        {"a billion colours", [](BITMAPINFOHEADER& b) { b.biClrUsed = 1000000000; }, DIB_RGB_COLORS},
        {"JPEG", [](BITMAPINFOHEADER& b) { b.biCompression = BI_JPEG; }, DIB_RGB_COLORS},
        {"run-length without a size", [](BITMAPINFOHEADER& b) { b.biCompression = BI_RLE8; b.biBitCount = 8; }, DIB_RGB_COLORS},
        {"palette indexes for 24 bits", [](BITMAPINFOHEADER&) {}, DIB_PAL_COLORS},
        {"unknown usage", [](BITMAPINFOHEADER&) {}, 7},
    };
    const Dib good = colourDib(4, 3, 24, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enough table and row bytes behind the header that a wrong size cannot read past them.
        QByteArray info = good.info + QByteArray(4096, '\0');
        c.spoil(*reinterpret_cast<BITMAPINFOHEADER*>(info.data()));
        const QByteArray bits = good.bits + QByteArray(4096, '\0');
        const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.constData());
        QImage img = filledImage(8, 8);
        CDC dc(&img);
        EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 4, 3, bits.constData(), bi, c.usage, SRCCOPY), 0);
        EXPECT_EQ(dc.SetDIBitsToDevice(0, 0, 4, 3, 0, 0, 0, 3, bits.constData(), bi, c.usage), 0);
        EXPECT_EQ(CreateDIBitmap(nullptr, &bi->bmiHeader, CBM_INIT, bits.constData(), bi, c.usage), nullptr);
        const QByteArray packed = info + bits;
        EXPECT_EQ(CreateDIBPatternBrushPt(packed.constData(), c.usage), nullptr);
        EXPECT_EQ(dctest::art(img, 0, 0, 8, 8), dctest::art(filledImage(8, 8), 0, 0, 8, 8));
    }
    QImage img = filledImage(4, 4);
    CDC dc(&img);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, nullptr, good.header(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, good.bits.constData(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, PackedDib(), SRCCOPY), 0);
    EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
    // Source rectangles far outside the picture draw nothing and do not overflow.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 2000000000, -2000000000, 2000000000, 2000000000, good.bits.constData(),
                               good.header(), DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(dctest::art(img, 0, 0, 4, 4), dctest::art(filledImage(4, 4), 0, 0, 4, 4));
}
