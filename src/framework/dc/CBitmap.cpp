/*
 * Creates bitmaps and copies their pixels in and out. Whatever the depth asked for, the pixels
 * live in a 32-bit RGB32 image, and bitsPixel (1 or 32) records how the bitmap presents itself to
 * callers. The create methods validate the size, fill a fresh GdiBitmapData and hand it to
 * AttachNew; SetBitmapBits and GetBitmapBits then translate between that image and packed rows. A
 * zero width or height gives the stock bitmap, which SetBitmapBits refuses to change.
 */
#include "framework/dc/CBitmap.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiObjectData.h"

#include <cstring>

namespace {

// The largest bitmap made: 65535 pixels a side and 2^28 pixels in all.
bool sizeAllowed(int w, int h)
{
    // The product is taken in 64 bits because 65535 x 65535 does not fit in an int.
    return w > 0 && h > 0 && w <= 65535 && h <= 65535 && qint64(w) * qint64(h) <= (qint64(1) << 28);
}

// Bytes in a 1-bit row, rounded up to whole 16-bit words: width 16 gives 2, width 17 gives 4.
int monoStride(int w) { return ((w + 15) / 16) * 2; }

// Returns null for a size out of range or when the image cannot be allocated, so callers test the
// result before using it.
std::shared_ptr<GdiBitmapData> blackBitmap(int w, int h, int bitsPixel)
{
    if (!sizeAllowed(w, h))
        return nullptr;
    auto b = std::make_shared<GdiBitmapData>();
    b->image = QImage(w, h, QImage::Format_RGB32);
    if (b->image.isNull())
        return nullptr;
    b->image.fill(0xFF000000u);
    b->bitsPixel = bitsPixel;
    return b;
}

// Reads rows in the bitmap-bits layout of the given depth into the image.
void readBits(QImage& img, int bpp, const BYTE* src, size_t avail)
{
    const int w = img.width(), h = img.height();
    // Rows of 1, 16 and 24 bits are padded to 16 bits: a 24-bit row 5 pixels wide has 15 bytes and
    // takes 16. Rows of 32 bits need no padding.
    const size_t stride = bpp == 1 ? size_t(monoStride(w)) : bpp == 24 ? size_t(((w * 24 + 15) / 16) * 2)
                                                          : bpp == 16 ? size_t(((w * 16 + 15) / 16) * 2)
                                                                      : size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Reading stops at the first row that is not wholly available, so the rows from there on
        // keep their pixels.
        if (size_t(y + 1) * stride > avail)
            break;
        const BYTE* row = src + size_t(y) * stride;
        auto* dst = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            switch (bpp) {
            // The leftmost pixel is the top bit of the byte: x = 10 reads bit 0x20 of row[1].
            case 1: c = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFu : 0u; break;
            case 16: {
                const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
                // The 16-bit layout is 5-5-5 with the top bit ignored. Scaling by 255 / 31 takes
                // 31 to 255 and 16 to 131.
                const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                c = ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
                break;
            }
            case 24: c = uint32_t(row[3 * x]) | (uint32_t(row[3 * x + 1]) << 8) | (uint32_t(row[3 * x + 2]) << 16); break;
            default: {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                c = v & 0xFFFFFFu;
                break;
            }
            }
            // The image has no transparency, so the alpha byte is forced to 0xFF whatever the
            // source held.
            dst[x] = c | 0xFF000000u;
        }
    }
}

} // namespace

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (nWidth < 0 || nHeight < 0 || nPlanes == 0 || nPlanes > 32 || nBitcount > 32)
        return FALSE;
    // A zero size passes this test and is handled next; a negative one fails.
    if (nWidth == 0 || nHeight == 0)
        return CreateStockObject(STOCK_DEFAULT_BITMAP);
    // Planes and bits are multiplied into one depth. A depth other than 1, 16, 24 or 32 still
    // gives a 32-bit bitmap, but lpBits is not read and it stays black.
    const UINT bpp = nPlanes * nBitcount;
    auto b = blackBitmap(nWidth, nHeight, bpp == 1 ? 1 : 32);
    if (!b)
        return FALSE;
    if (lpBits && (bpp == 1 || bpp == 16 || bpp == 24 || bpp == 32)) {
        const size_t stride = bpp == 1 ? size_t(monoStride(nWidth)) : bpp == 32 ? size_t(nWidth) * 4
                                                                   : size_t(((nWidth * int(bpp) + 15) / 16) * 2);
        // The length is computed from the size, so lpBits must hold nHeight full padded rows.
        readBits(b->image, int(bpp), static_cast<const BYTE*>(lpBits), stride * size_t(nHeight));
    }
    return AttachNew(std::move(b));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* lpBitmap)
{
    if (!lpBitmap)
        return FALSE;
    return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                        lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    if (nWidth < 0 || nHeight < 0)
        return FALSE;
    if (nWidth == 0 || nHeight == 0)
        return CreateStockObject(STOCK_DEFAULT_BITMAP);
    // A null pDC counts as a 32-bit device.
    const bool mono = pDC && pDC->GetDeviceCaps(BITSPIXEL) == 1;
    auto b = blackBitmap(nWidth, nHeight, mono ? 1 : 32);
    if (!b)
        return FALSE;
    return AttachNew(std::move(b));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull() || !sizeAllowed(image.width(), image.height()))
        return FALSE;
    auto b = std::make_shared<GdiBitmapData>();
    b->image = image.convertToFormat(QImage::Format_RGB32);
    if (b->image.isNull())
        return FALSE;
    b->bitsPixel = 32;
    return AttachNew(std::move(b));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!pBitMap || GetObjectType() != OBJ_BITMAP)
        return 0;
    return GetObject(int(sizeof(BITMAP)), pBitMap);
}

// Overwrites the pixels in place from the top row, in the bitmap's own depth of 1 or 32 bits.
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    if (!lpBits || GetObjectType() != OBJ_BITMAP)
        return 0;
    auto* b = static_cast<GdiBitmapData*>(GetData().get());
    if (b->stock)
        return 0;
    const int bpp = b->bitsPixel == 1 ? 1 : 32;
    const size_t stride = bpp == 1 ? size_t(monoStride(b->image.width())) : size_t(b->image.width()) * 4;
    const size_t total = stride * size_t(b->image.height());
    // Never reads past the bitmap's own size, even if dwCount is larger.
    const size_t n = dwCount < total ? dwCount : total;
    readBits(b->image, bpp, static_cast<const BYTE*>(lpBits), n);
    return DWORD(n);
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, void* lpBits) const
{
    if (GetObjectType() != OBJ_BITMAP)
        return 0;
    const auto* b = static_cast<const GdiBitmapData*>(GetData().get());
    const int w = b->image.width(), h = b->image.height();
    const bool mono = b->bitsPixel == 1;
    const size_t stride = mono ? size_t(monoStride(w)) : size_t(w) * 4;
    const size_t total = stride * size_t(h);
    // A null buffer asks for the size needed: a 17 x 2 monochrome bitmap answers 8.
    if (!lpBits)
        return DWORD(total);
    const size_t n = dwCount < total ? dwCount : total;
    auto* out = static_cast<BYTE*>(lpBits);
    // Clearing first lets the monochrome branch set just the 1 bits, and leaves padding and a
    // cut-off last pixel zero.
    std::memset(out, 0, n);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(b->image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (mono) {
                const size_t at = size_t(y) * stride + size_t(x >> 3);
                // Every colour other than pure black reads back as 1.
                if (at < n && (src[x] & 0xFFFFFFu) != 0)
                    out[at] |= BYTE(0x80 >> (x & 7));
            } else {
                const size_t at = size_t(y) * stride + size_t(x) * 4;
                if (at + 4 <= n) {
                    // The alpha byte is handed out as 0, although the image stores 0xFF.
                    const uint32_t v = src[x] & 0xFFFFFFu;
                    std::memcpy(out + at, &v, 4);
                }
            }
        }
    }
    return DWORD(n);
}

// Points into the bitmap's own data, so it is valid only as long as that data lives.
const QImage* CBitmap::GetImage() const
{
    if (GetObjectType() != OBJ_BITMAP)
        return nullptr;
    return &static_cast<const GdiBitmapData*>(GetData().get())->image;
}
