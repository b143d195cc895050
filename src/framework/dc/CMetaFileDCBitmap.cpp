// CMetaFileDC: the records of pixels, blits and device-independent bitmaps.
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CMetaFileDCImpl.h"

#include "framework/dc/GdiRaster.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"
#include "framework/dib/DibRecords.h"
#include "framework/dib/PackedDib.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- pixels and blits ---------------------------------------------------------------------------------------------

COLORREF CMetaFileDC::SetPixel(int x, int y, COLORREF crColor)
{
    // Outside a recording there is no stream to write to, so the call fails with CLR_INVALID
    // instead of a colour.
    if (!d->recording)
        return CLR_INVALID;
    d->rec().RecordDword(wmf::META_SETPIXEL, crColor, {y, x});
    // No pixel is read back: the result is the requested colour with its top byte cut off, so
    // 0x02FF8040 comes back as 0x00FF8040.
    return crColor & 0xFFFFFF;
}

BOOL CMetaFileDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    // The ternary code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, yields 0xCC and PATCOPY,
    // 0x00F00021, yields 0xF0. An operation that reads a source is refused, since this record has
    // no room for a picture.
    if (!d->recording || gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return FALSE;
    d->rec().RecordDword(wmf::META_PATBLT, dwRop, {nHeight, nWidth, y, x});
    return TRUE;
}

BOOL CMetaFileDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // Source and destination share one signed size, so a negative width does not mirror: x = 50
    // and nWidth = -10 reach the record as x = 40, width 10.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CMetaFileDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                             int nSrcHeight, DWORD dwRop)
{
    if (!d->recording)
        return FALSE;
    // Tested before pSrcDC is touched, so an operation without a source works whatever source DC
    // is given.
    if (!gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    QRect dev;
    const QImage img = d->sourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight, &dev);
    if (img.isNull())
        return FALSE;
    // A source rectangle given right to left (or bottom to top) mirrors the picture.
    int dx = x, dy = y, dw = nWidth, dh = nHeight;
    // The reversal moves to the destination: x = 10, nWidth = 100 and nSrcWidth = -50 give dx =
    // 110, dw = -100. If the destination width was negative too, the two reversals cancel and dw
    // ends positive.
    if (nSrcWidth < 0) {
        dx += dw;
        dw = -dw;
    }
    if (nSrcHeight < 0) {
        dy += dh;
        dh = -dh;
    }
    return d->dibBlit(dx, dy, dw, dh, img, dwRop, false) ? TRUE : FALSE;
}

BOOL CMetaFileDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                                 int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent)
{
    // Negative sizes are refused here, so no mirroring has to be worked out for the two blits
    // below.
    if (!d->recording || nDestWidth < 0 || nDestHeight < 0 || nSrcWidth < 0 || nSrcHeight < 0)
        return FALSE;
    QImage img = d->sourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (img.isNull())
        return FALSE;
    // The format has no transparent blit: a mask (white where transparent) ANDed on, then the
    // picture with its transparent pixels made black ORed on.
    const QRgb key = gdi::rgbOf(crTransparent);
    // The mask has the picture's own size, so both blits stretch by the same factors and their
    // pixels line up.
    QImage mask(img.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* src = reinterpret_cast<QRgb*>(img.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The alpha byte is left out of the comparison, so key must have a zero top byte for a
            // pixel to match.
            const bool clear = (src[x] & 0xFFFFFFu) == key;
            // For a destination D and a picture pixel S, a transparent pixel gives (D AND white)
            // OR black = D, and an opaque one gives (D AND black) OR S = S.
            m[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
            if (clear)
                src[x] = 0xFF000000u;
        }
    }
    // The mask has to come first: ANDed on after the picture, it would blacken the opaque pixels
    // just drawn.
    if (!d->dibBlit(xDest, yDest, nDestWidth, nDestHeight, mask, SRCAND, true))
        return FALSE;
    return d->dibBlit(xDest, yDest, nDestWidth, nDestHeight, img, SRCPAINT, false) ? TRUE : FALSE;
}

BOOL CMetaFileDC::StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc,
                               int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    if (!d->recording || src.isNull())
        return FALSE;
    if (!gdi::rop3UsesSource((dwRop >> 16) & 0xFF))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    // Only the source rectangle is carried; a reversed source rectangle mirrors the destination.
    long long sx = xSrc, sy = ySrc, sw = nSrcWidth, sh = nSrcHeight;
    int dx = x, dy = y, dw = nWidth, dh = nHeight;
    // With xSrc = 30 and nSrcWidth = -20 the source becomes 10 to 30, and a destination of x = 0,
    // width 40 becomes dx = 40, dw = -40. The source values are 64-bit, so negating the smallest
    // int does not overflow.
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        dx += dw;
        dw = -dw;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        dy += dh;
        dh = -dh;
    }
    // The product of two int-sized sides fits in 64 bits. The origin needs just a lower check,
    // because the steps above can only decrease it.
    if (sw == 0 || sh == 0 || sw * sh > wmf_dc::kMaxBlitPixels || sx < INT32_MIN || sy < INT32_MIN)
        return FALSE;
    const QImage part = src.copy(QRect(int(sx), int(sy), int(sw), int(sh)));
    const QByteArray dib = wmf_dc::dibOf(part, false);
    // The picture is converted before Begin, so a failure here leaves no half-written record.
    if (dib.isEmpty())
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_STRETCHDIB);
    r.Dword(dwRop);
    r.Word(WORD(DIB_RGB_COLORS));
    r.Short(sh);
    r.Short(sw);
    // The source origin is 0, 0 because part was already cut down to the source rectangle.
    r.Short(0);
    r.Short(0);
    r.Short(dh);
    r.Short(dw);
    r.Short(dy);
    r.Short(dx);
    r.Bytes(dib);
    r.End();
    return TRUE;
}

BOOL CMetaFileDC::FloodFill(int x, int y, COLORREF crColor)
{
    if (!d->recording)
        return FALSE;
    d->rec().RecordDword(wmf::META_FLOODFILL, crColor, {y, x});
    return TRUE;
}

BOOL CMetaFileDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
{
    if (!d->recording || (nFillType != FLOODFILLBORDER && nFillType != FLOODFILLSURFACE))
        return FALSE;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_EXTFLOODFILL);
    // The fill type stands before the colour, so the record is built piece by piece; RecordDword
    // would put the colour first.
    r.Word(WORD(nFillType));
    r.Dword(crColor);
    r.Short(y);
    r.Short(x);
    r.End();
    return TRUE;
}

// ---- device-independent bitmaps -------------------------------------------------------------------------------------

namespace {

DWORD readDword(const BYTE* p)
{
    // Copied bytewise, as p need not be aligned for a DWORD.
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

// The bytes of a header with its masks and colour table as the caller holds them (palette
// indexes for DIB_PAL_COLORS), and of one row, or false for a header the format cannot carry.
struct DibLayout {
    qsizetype infoBytes = 0;
    qsizetype stride = 0;
    int height = 0; // absolute
    bool rle = false;
    // Stays 0 for a core header, which has no such field; dibBlock takes the length of RLE data
    // from it.
    DWORD sizeImage = 0;
};

bool dibLayout(const BITMAPINFO* info, UINT usage, DibLayout& out)
{
    if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return false;
    const auto* h = reinterpret_cast<const BYTE*>(info);
    // Each header kind starts with its own size, which decides how the rest is read.
    const DWORD size = readDword(h);
    int width = 0, height = 0, bits = 0, colours = 0;
    DWORD compression = BI_RGB;
    qsizetype masks = 0;
    // The core header holds 16-bit unsigned sides at offsets 4 and 6 and the bit count at 10, so
    // its height cannot be negative.
    if (size == kBitmapCoreHeaderSize) {
        WORD w16, h16, b16;
        std::memcpy(&w16, h + 4, 2);
        std::memcpy(&h16, h + 6, 2);
        std::memcpy(&b16, h + 10, 2);
        width = w16;
        height = h16;
        bits = b16;
        colours = bits <= 8 ? 1 << bits : 0;
    } else if (size >= kBitmapInfoHeaderSize && size <= kBitmapV5HeaderSize) {
        const BITMAPINFOHEADER& bi = info->bmiHeader;
        width = bi.biWidth;
        height = bi.biHeight;
        bits = bi.biBitCount;
        compression = bi.biCompression;
        out.sizeImage = bi.biSizeImage;
        if (bi.biClrUsed > 256)
            return false;
        // A zero count means the full table for the depth: 256 entries at 8 bits, none above 8.
        colours = bi.biClrUsed ? int(bi.biClrUsed) : (bits >= 1 && bits <= 8 ? 1 << bits : 0);
        // The masks follow the header only in the plain 40-byte form; the larger headers have
        // fields for them and already count them in size.
        if (size == kBitmapInfoHeaderSize && compression == BI_BITFIELDS)
            masks = 12;
        else if (size == kBitmapInfoHeaderSize && compression == BI_ALPHABITFIELDS)
            masks = 16;
    } else {
        return false;
    }
    // Both height limits are checked before the sign is dropped below, so the negation cannot
    // overflow.
    if (width <= 0 || width > PackedDib::kMaxSide || height == 0 || height > PackedDib::kMaxSide ||
        height < -PackedDib::kMaxSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (usage == DIB_PAL_COLORS && bits > 8)
        return false;
    // An entry is a 16-bit palette index, a three-byte core colour or a four-byte colour.
    const int entry = usage == DIB_PAL_COLORS ? 2 : size == kBitmapCoreHeaderSize ? 3 : 4;
    out.infoBytes = qsizetype(size) + masks + qsizetype(colours) * entry;
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    out.stride = ((qsizetype(width) * bits + 31) / 32) * 4;
    out.height = height < 0 ? -height : height;
    out.rle = compression == BI_RLE8 || compression == BI_RLE4;
    return true;
}

// Header, table and `rows` rows (all for RLE pictures) as one block.
QByteArray dibBlock(const BITMAPINFO* info, const void* bits, const DibLayout& l, long long rows)
{
    // RLE rows vary in length, so the size comes from the header; a header that leaves it at 0 is
    // refused by the next test.
    const qsizetype bitsBytes = l.rle ? qsizetype(l.sizeImage) : qsizetype(l.stride * rows);
    if (!bits || bitsBytes <= 0 || bitsBytes > PackedDib::kMaxBitsBytes)
        return {};
    // The bits follow the colour table without a gap, so the caller's header must really hold
    // infoBytes bytes.
    QByteArray block(reinterpret_cast<const char*>(info), l.infoBytes);
    block.append(static_cast<const char*>(bits), bitsBytes);
    return block;
}

} // namespace

int CMetaFileDC::StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                               int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                               UINT iUsage, DWORD dwRop)
{
    DibLayout l;
    if (!d->recording || !dibLayout(lpBitsInfo, iUsage, l))
        return 0;
    const QByteArray block = dibBlock(lpBitsInfo, lpBits, l, l.height);
    if (block.isEmpty())
        return 0;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_STRETCHDIB);
    r.Dword(dwRop);
    r.Word(WORD(iUsage));
    r.Short(nSrcHeight);
    r.Short(nSrcWidth);
    r.Short(ySrc);
    r.Short(xSrc);
    r.Short(nDestHeight);
    r.Short(nDestWidth);
    r.Short(yDest);
    r.Short(xDest);
    r.Bytes(block);
    r.End();
    // The requested source height is returned, not a count of rows drawn.
    return std::abs(nSrcHeight);
}

int CMetaFileDC::SetDIBitsToDevice(int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                                   UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    DibLayout l;
    if (!d->recording || !dibLayout(lpbmi, fuColorUse, l) || w == 0 || h == 0 || w > DWORD(PackedDib::kMaxSide) ||
        h > DWORD(PackedDib::kMaxSide))
        return 0;
    // The rows given, as many of them as the picture has from the first one on.
    const long long rows = l.rle ? l.height : std::min<long long>(cScanLines, (long long)l.height - uStartScan);
    // With height 100, uStartScan 90 and cScanLines 20, rows is min(20, 10) = 10. A start at or
    // past the height leaves nothing to record.
    if (rows <= 0)
        return 0;
    // lpBits points at the row uStartScan, not at the picture's first row, while the copied header
    // keeps the full height; the row count and start go into the record for that reason.
    const QByteArray block = dibBlock(lpbmi, lpBits, l, rows);
    if (block.isEmpty())
        return 0;
    WmfRecordWriter& r = d->rec();
    r.Begin(wmf::META_SETDIBTODEV);
    r.Word(WORD(fuColorUse));
    r.Short(rows);
    r.Short(uStartScan);
    r.Short(ySrc);
    r.Short(xSrc);
    r.Short(h);
    r.Short(w);
    r.Short(yDest);
    r.Short(xDest);
    r.Bytes(block);
    r.End();
    return int(rows);
}
