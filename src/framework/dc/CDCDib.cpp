// CDC: device-independent bitmaps drawn, read and turned into bitmaps and brushes.
//
// A header and rows given apart (BITMAPINFO and bits) are joined into one packed DIB and read
// by PackedDib, which checks the header and the row sizes. As in GDI, the caller's bits are
// trusted to hold the rows the header describes; everything derived from them is checked.
#include "framework/dc/CDC.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dib/PackedDib.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using i64 = long long;

// The default logical palette: the twenty static colours, which DIB_PAL_COLORS tables index.
constexpr QRgb kDefaultPalette[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

template <class T>
T readAt(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// What the header says about the block: where the table and rows are and how big they are.
struct DibShape {
    DWORD headerSize = 0;
    int width = 0;
    int height = 0; // negative: top-down
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    qsizetype maskBytes = 0;
    int colorCount = 0;  // table entries
    int entrySize = 4;   // bytes of one entry as stored (3 after a core header, 2 for palette indexes)
    qsizetype stride = 0;
};

std::optional<DibShape> shapeOf(const BYTE* header, UINT usage)
{
    if (!header)
        return std::nullopt;
    DibShape s;
    s.headerSize = readAt<DWORD>(header);
    if (s.headerSize == kBitmapCoreHeaderSize) {
        s.width = readAt<WORD>(header + 4);
        s.height = readAt<WORD>(header + 6);
        s.bitCount = readAt<WORD>(header + 10);
        s.entrySize = 3;
        if (s.bitCount <= 8)
            s.colorCount = 1 << s.bitCount;
    } else if (s.headerSize == kBitmapInfoHeaderSize || s.headerSize == kBitmapV2HeaderSize ||
               s.headerSize == kBitmapV3HeaderSize || s.headerSize == kBitmapV4HeaderSize ||
               s.headerSize == kBitmapV5HeaderSize) {
        s.width = readAt<LONG>(header + 4);
        s.height = readAt<LONG>(header + 8);
        s.bitCount = readAt<WORD>(header + 14);
        s.compression = readAt<DWORD>(header + 16);
        s.sizeImage = readAt<DWORD>(header + 20);
        const DWORD used = readAt<DWORD>(header + 32);
        if (s.headerSize == kBitmapInfoHeaderSize && s.compression == BI_BITFIELDS)
            s.maskBytes = 12;
        else if (s.headerSize == kBitmapInfoHeaderSize && s.compression == BI_ALPHABITFIELDS)
            s.maskBytes = 16;
        if (used > 256)
            return std::nullopt;
        s.colorCount = used ? int(used) : (s.bitCount >= 1 && s.bitCount <= 8 ? 1 << s.bitCount : 0);
    } else {
        return std::nullopt;
    }
    if (s.width <= 0 || s.width > PackedDib::kMaxSide || s.height == 0 || s.height < -PackedDib::kMaxSide ||
        s.height > PackedDib::kMaxSide)
        return std::nullopt;
    if (s.bitCount != 1 && s.bitCount != 4 && s.bitCount != 8 && s.bitCount != 16 && s.bitCount != 24 &&
        s.bitCount != 32)
        return std::nullopt;
    if (usage == DIB_PAL_COLORS) {
        if (s.bitCount > 8)
            return std::nullopt;
        s.entrySize = 2;
    } else if (usage != DIB_RGB_COLORS) {
        return std::nullopt;
    }
    s.stride = ((qsizetype(s.width) * s.bitCount + 31) / 32) * 4;
    return s;
}

qsizetype rowBytes(const DibShape& s, int rows)
{
    if (s.compression == BI_RLE8 || s.compression == BI_RLE4)
        return qsizetype(s.sizeImage);
    return s.stride * rows;
}

// One packed DIB from a header with its table (or palette indexes) and rows given apart.
// `rows` rows are taken from bits (the header's height then says that many); null on a header
// the block cannot be made from.
PackedDib joinDib(const BYTE* info, const BYTE* bits, UINT usage, std::optional<int> rows = std::nullopt)
{
    const std::optional<DibShape> shape = shapeOf(info, usage);
    if (!shape || !bits)
        return PackedDib();
    const DibShape& s = *shape;
    const int absHeight = s.height < 0 ? -s.height : s.height;
    const int nRows = rows ? *rows : absHeight;
    if (nRows <= 0 || nRows > absHeight)
        return PackedDib();
    const qsizetype nBits = rowBytes(s, nRows);
    if (nBits <= 0 || nBits > PackedDib::kMaxBitsBytes)
        return PackedDib();
    const int tableEntry = s.headerSize == kBitmapCoreHeaderSize ? 3 : 4;
    QByteArray block;
    block.reserve(qsizetype(s.headerSize) + s.maskBytes + qsizetype(s.colorCount) * tableEntry + nBits);
    block.append(reinterpret_cast<const char*>(info), qsizetype(s.headerSize) + s.maskBytes);
    if (rows && nRows != absHeight) {
        // The header describes only the rows given.
        if (s.headerSize == kBitmapCoreHeaderSize) {
            const WORD h = WORD(nRows);
            std::memcpy(block.data() + 6, &h, 2);
        } else {
            const LONG h = s.height < 0 ? -nRows : nRows;
            std::memcpy(block.data() + 8, &h, 4);
        }
    }
    const BYTE* table = info + s.headerSize + s.maskBytes;
    for (int i = 0; i < s.colorCount; ++i) {
        if (usage == DIB_PAL_COLORS) {
            const WORD index = readAt<WORD>(table + 2 * i);
            const QRgb c = index < 20 ? kDefaultPalette[index] : 0;
            const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
            block.append(entry, tableEntry);
        } else {
            block.append(reinterpret_cast<const char*>(table + i * s.entrySize), tableEntry);
        }
    }
    block.append(reinterpret_cast<const char*>(bits), nBits);
    return PackedDib::Parse(block);
}

// The rows of a packed DIB in memory start after its header, masks and table.
const BYTE* bitsOfPacked(const BYTE* packed, UINT usage)
{
    const std::optional<DibShape> s = shapeOf(packed, usage);
    if (!s)
        return nullptr;
    return packed + s->headerSize + s->maskBytes + qsizetype(s->colorCount) * s->entrySize;
}

QImage imageOf(const PackedDib& dib)
{
    QImage img = dib.ToQImage(PackedDib::Alpha::Ignore);
    if (!img.isNull() && img.format() != QImage::Format_RGB32)
        img = img.convertToFormat(QImage::Format_RGB32);
    return img;
}

// Monochrome rows for CreateBitmap (16-bit aligned, most significant bit first, 1 = white):
// each pixel becomes the nearer of black and white.
QByteArray monoBits(const QImage& img)
{
    const int stride = ((img.width() + 15) / 16) * 2;
    QByteArray out(qsizetype(stride) * img.height(), '\0');
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) >= 128)
                out[qsizetype(y) * stride + (x >> 3)] = char(out[qsizetype(y) * stride + (x >> 3)] | (0x80 >> (x & 7)));
    }
    return out;
}

} // namespace

// ---- drawing -----------------------------------------------------------------------------------------

int CDC::drawDib(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                 int nSrcHeight, const PackedDib& dib, DWORD dwRop)
{
    if (dib.IsNull())
        return 0;
    const QImage img = imageOf(dib);
    if (img.isNull())
        return 0;
    // Source rows from the top of the image: a bottom-up DIB counts ySrc from its bottom row.
    // (A negative height mirrors; the same sum holds for it.)
    const i64 top = dib.IsTopDown() ? i64(ySrc) : i64(dib.Height()) - ySrc - nSrcHeight;
    if (top < -(i64(1) << 30) || top > (i64(1) << 30))
        return 0;
    // The plain member, not the overridable one: a recording DC records this call itself.
    if (!CDC::StretchImage(xDest, yDest, nDestWidth, nDestHeight, img, xSrc, int(top), nSrcWidth, nSrcHeight, dwRop))
        return 0;
    // The scan lines of the source rectangle that lie in the DIB.
    const i64 lo = std::max<i64>(0, std::min<i64>(top, top + nSrcHeight));
    const i64 hi = std::min<i64>(dib.Height(), std::max<i64>(top, top + nSrcHeight));
    return int(std::max<i64>(0, hi - lo));
}

int CDC::StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                       int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage, DWORD dwRop)
{
    const PackedDib dib = joinDib(reinterpret_cast<const BYTE*>(lpBitsInfo), static_cast<const BYTE*>(lpBits), iUsage);
    return drawDib(xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, dib, dwRop);
}

int CDC::StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                       int nSrcHeight, const PackedDib& dib, DWORD dwRop)
{
    if (dib.IsNull())
        return 0;
    // Through the overridable form, so that a recording DC sees one kind of call.
    return StretchDIBits(xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, dib.Bits(),
                         reinterpret_cast<const BITMAPINFO*>(dib.Data()), DIB_RGB_COLORS, dwRop);
}

int CDC::SetDIBitsToDevice(int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                           UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    const auto* info = reinterpret_cast<const BYTE*>(lpbmi);
    const std::optional<DibShape> shape = shapeOf(info, fuColorUse);
    if (!shape || w > DWORD(PackedDib::kMaxSide) || h > DWORD(PackedDib::kMaxSide) || w == 0 || h == 0)
        return 0;
    const int absHeight = shape->height < 0 ? -shape->height : shape->height;
    const bool topDown = shape->height < 0;
    const bool rle = shape->compression == BI_RLE8 || shape->compression == BI_RLE4;
    // The band of rows given: rows [start, start + count) counted from the DIB's origin.
    const i64 start = rle ? 0 : std::min<i64>(uStartScan, absHeight);
    const i64 count = rle ? absHeight : std::min<i64>(cScanLines, absHeight - start);
    if (count <= 0)
        return 0;
    const PackedDib band = joinDib(info, static_cast<const BYTE*>(lpBits), fuColorUse, int(count));
    if (band.IsNull())
        return 0;
    // The source rectangle's rows that the band holds, as rows of the band from its origin.
    const i64 r0 = std::max<i64>(ySrc, start), r1 = std::min<i64>(i64(ySrc) + i64(h), start + count);
    if (r0 >= r1)
        return int(count);
    const CPoint d = toDevice(xDest, yDest);
    // Destination rows for source rows [r0, r1): counted down from the rectangle's top for a
    // top-down DIB, up from its bottom for a bottom-up one.
    const i64 destTop = topDown ? i64(d.y) + (r0 - ySrc) : i64(d.y) + (i64(ySrc) + i64(h) - r1);
    const QImage img = imageOf(band);
    if (img.isNull())
        return 0;
    const i64 imgTop = topDown ? r0 - start : (start + count) - r1;
    if (!stretchUnscaled(d.x, int(destTop), img, xSrc, int(imgTop), int(w), int(r1 - r0), SRCCOPY))
        return 0;
    return int(count);
}

BOOL CDC::stretchUnscaled(int dx, int dy, const QImage& img, int sx, int sy, int sw, int sh, DWORD dwRop)
{
    BltSource src;
    src.image = &img;
    QImage mono;
    if (surfaceMono()) {
        // Colours reach a monochrome target as the nearer of black and white.
        mono = img.copy();
        for (int y = 0; y < mono.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(mono.scanLine(y));
            for (int x = 0; x < mono.width(); ++x)
                row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        src.image = &mono;
        src.mono = true;
    }
    return stretchDevice(dx, dy, sw, sh, src, sx, sy, sw, sh, dwRop, nullptr);
}

// ---- reading a bitmap's rows ----------------------------------------------------------------------------

int CDC::GetDIBits(CBitmap* pBitmap, UINT uStartScan, UINT cScanLines, void* lpvBits, BITMAPINFO* lpbi,
                   UINT uUsage) const
{
    if (!pBitmap || !lpbi || pBitmap->GetObjectType() != OBJ_BITMAP || uUsage != DIB_RGB_COLORS)
        return 0;
    const auto* bm = static_cast<const GdiBitmapData*>(pBitmap->GetData().get());
    const QImage& img = bm->image;
    if (img.isNull())
        return 0;
    BITMAPINFOHEADER& hdr = lpbi->bmiHeader;
    if (hdr.biSize < kBitmapInfoHeaderSize)
        return 0;
    const int w = img.width(), h = img.height();
    if (!lpvBits && hdr.biBitCount == 0) {
        // The bitmap's own format.
        hdr.biWidth = w;
        hdr.biHeight = h;
        hdr.biPlanes = 1;
        hdr.biBitCount = WORD(bm->bitsPixel == 1 ? 1 : 32);
        hdr.biCompression = BI_RGB;
        hdr.biSizeImage = DWORD(((w * int(hdr.biBitCount) + 31) / 32) * 4 * h);
        hdr.biClrUsed = 0;
        hdr.biClrImportant = 0;
        return h;
    }
    const int bpp = hdr.biBitCount;
    if (bpp != 1 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    const bool topDown = hdr.biHeight < 0;
    const qsizetype stride = ((qsizetype(w) * bpp + 31) / 32) * 4;
    hdr.biWidth = w;
    hdr.biHeight = topDown ? -h : h;
    hdr.biPlanes = 1;
    hdr.biCompression = BI_RGB;
    hdr.biSizeImage = DWORD(stride * h);
    hdr.biClrUsed = 0;
    hdr.biClrImportant = 0;
    if (bpp == 1) {
        // Black for 0 bits, white for 1 bits, right after the header.
        const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        std::memcpy(reinterpret_cast<BYTE*>(lpbi) + hdr.biSize, table, sizeof table);
    }
    if (!lpvBits)
        return h;
    if (uStartScan >= UINT(h))
        return 0;
    const int first = int(uStartScan);
    const int n = int(std::min<i64>(cScanLines, i64(h) - first));
    auto* out = static_cast<BYTE*>(lpvBits);
    for (int k = 0; k < n; ++k) {
        const int scan = first + k; // from the DIB's origin
        const int y = topDown ? scan : h - 1 - scan;
        const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        BYTE* row = out + qsizetype(k) * stride;
        std::memset(row, 0, size_t(stride));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = src[x];
            switch (bpp) {
            case 1:
                if (qGray(c) >= 128)
                    row[x >> 3] = BYTE(row[x >> 3] | (0x80 >> (x & 7)));
                break;
            case 16: {
                const WORD v = WORD(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            case 24:
                row[3 * x] = BYTE(qBlue(c));
                row[3 * x + 1] = BYTE(qGreen(c));
                row[3 * x + 2] = BYTE(qRed(c));
                break;
            default: {
                const uint32_t v = c & 0xFFFFFFu;
                std::memcpy(row + 4 * x, &v, 4);
                break;
            }
            }
        }
    }
    return n;
}

// ---- bitmaps and brushes made from DIBs ------------------------------------------------------------------

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage)
{
    const std::optional<DibShape> shape = shapeOf(reinterpret_cast<const BYTE*>(lpbmih), DIB_RGB_COLORS);
    if (!shape)
        return nullptr;
    CDC* pDC = CDC::FromHandle(hdc);
    const bool mono = pDC && pDC->GetDeviceCaps(BITSPIXEL) == 1;
    const int w = shape->width, h = shape->height < 0 ? -shape->height : shape->height;
    QImage img;
    if ((fdwInit & CBM_INIT) && lpbInit && lpbmi) {
        img = imageOf(joinDib(reinterpret_cast<const BYTE*>(lpbmi), static_cast<const BYTE*>(lpbInit), fuUsage));
        if (img.isNull())
            return nullptr;
    }
    CBitmap bitmap;
    BOOL ok;
    if (mono) {
        const QByteArray bits = img.isNull() ? QByteArray() : monoBits(img);
        ok = bitmap.CreateBitmap(w, h, 1, 1, img.isNull() ? nullptr : bits.constData());
    } else if (!img.isNull()) {
        ok = bitmap.CreateFromImage(img);
    } else {
        ok = bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    }
    return ok ? bitmap.Detach() : nullptr;
}

BOOL CreateBitmapFromDib(CBitmap& bitmap, const PackedDib& dib)
{
    const QImage img = imageOf(dib);
    if (img.isNull())
        return FALSE;
    return bitmap.CreateFromImage(img);
}

namespace {

BOOL makeDibBrush(CBrush& brush, const PackedDib& dib, UINT style)
{
    const QImage img = imageOf(dib);
    if (img.isNull() || !brush.CreatePatternBrush(img))
        return FALSE;
    static_cast<GdiBrushData*>(brush.GetData().get())->style = style;
    return TRUE;
}

} // namespace

BOOL CreateDIBPatternBrush(CBrush& brush, const PackedDib& dib)
{
    return makeDibBrush(brush, dib, BS_DIBPATTERN);
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage)
{
    const auto* packed = static_cast<const BYTE*>(lpPackedDIB);
    const PackedDib dib = joinDib(packed, bitsOfPacked(packed, iUsage), iUsage);
    CBrush brush;
    if (!makeDibBrush(brush, dib, BS_DIBPATTERNPT))
        return nullptr;
    return brush.Detach();
}

// ---- the same on handles ---------------------------------------------------------------------------------

int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage,
                  DWORD dwRop)
{
    CDC* pDC = CDC::FromHandle(hdc);
    return pDC ? pDC->StretchDIBits(xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lpBits,
                                    lpBitsInfo, iUsage, dwRop)
               : 0;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                      UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    CDC* pDC = CDC::FromHandle(hdc);
    return pDC ? pDC->SetDIBitsToDevice(xDest, yDest, w, h, xSrc, ySrc, uStartScan, cScanLines, lpBits, lpbmi,
                                        fuColorUse)
               : 0;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, void* lpvBits, BITMAPINFO* lpbi, UINT uUsage)
{
    CDC* pDC = CDC::FromHandle(hdc);
    CBitmap* pBitmap = CBitmap::FromHandle(hbm);
    return pDC && pBitmap ? pDC->GetDIBits(pBitmap, uStartScan, cScanLines, lpvBits, lpbi, uUsage) : 0;
}
