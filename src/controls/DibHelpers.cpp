/*
 * Measures and draws packed DIBs through a handle, and makes recoloured or mirrored copies of
 * device bitmaps. NewDib and FreeDib bracket a handle's life; in between, the measuring helpers
 * read its header, and PaintDIB and TileDIB use them to hand the header and rows to the DC. The
 * bitmap copies take another path: the pixels go into a 32-bit image, are changed there row by row
 * and come back as a new CBitmap.
 */
#include "controls/DibHelpers.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"

#include <QImage>

#include <algorithm>
#include <utility>

HDIB NewDib(PackedDib dib)
{
    if (dib.IsNull())
        return nullptr;
    return new PackedDib(std::move(dib));
}

void FreeDib(HDIB hDib)
{
    delete hDib;
}

int DIBWidth(HDIB hDib)
{
    return hDib ? hDib->Width() : 0;
}

int DIBHeight(HDIB hDib)
{
    return hDib ? hDib->Height() : 0;
}

int DIBNumColors(HDIB hDib)
{
    if (!hDib)
        return 0;
    if (!hDib->IsCoreHeader()) {
        // A 12-byte header has no used-colour field, so the count is read only from the longer
        // header.
        const DWORD used = hDib->InfoHeader().biClrUsed;
        if (used != 0)
            return int(used); // the reader allows no more than the bit count holds
    }
    switch (hDib->BitCount()) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int DIBPaletteSize(HDIB hDib)
{
    if (!hDib)
        return 0;
    return DIBNumColors(hDib) * hDib->ColorEntrySize();
}

const BYTE* DIBBits(HDIB hDib)
{
    return hDib ? hDib->Bits() : nullptr;
}

void PaintDIB(CDC* pDC, LPCRECT lpDCRect, HDIB hDib, LPCRECT lpDIBRect, CPalette*)
{
    if (!hDib || !pDC || !lpDCRect || !lpDIBRect)
        return;
    pDC->SetStretchBltMode(COLORONCOLOR);
    const CRect dst(*lpDCRect);
    const CRect src(*lpDIBRect);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(hDib->Data());
    if (dst.Width() == src.Width() && dst.Height() == src.Height()) {
        // SetDIBitsToDevice counts the source's vertical position from the bottom row, so the
        // lower edge is turned round: with a picture 100 high and src.bottom 40, the copy starts
        // at 60.
        pDC->SetDIBitsToDevice(dst.left, dst.top, DWORD(dst.Width()), DWORD(dst.Height()), src.left,
                               DIBHeight(hDib) - src.bottom, 0, UINT(DIBHeight(hDib)), DIBBits(hDib), info,
                               DIB_RGB_COLORS);
    } else {
        pDC->StretchDIBits(dst.left, dst.top, dst.Width(), dst.Height(), src.left, src.top, src.Width(), src.Height(),
                           DIBBits(hDib), info, DIB_RGB_COLORS, SRCCOPY);
    }
}

int TileDIB(CDC* pDC, LPCRECT lpRect, HDIB hDib, CPalette*)
{
    if (!hDib || !pDC || !lpRect)
        return 0;
    pDC->SetStretchBltMode(COLORONCOLOR);
    const int w = DIBWidth(hDib);
    const int h = DIBHeight(hDib);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(hDib->Data());
    const BYTE* bits = DIBBits(hDib);
    int result = 0;
    // Tiles wholly outside the DC's clip box are skipped (they would draw nothing), so a huge
    // rectangle costs no more than the visible part; 64-bit steps never overflow.
    qint64 x0 = std::max<qint64>(lpRect->left, 0);
    qint64 y0 = std::max<qint64>(lpRect->top, 0);
    qint64 xEnd = lpRect->right;
    qint64 yEnd = lpRect->bottom;
    CRect clip;
    const int clipKind = pDC->GetClipBox(&clip);
    if (clipKind == NULLREGION)
        return 0; // nothing can be seen
    if (clipKind != RGN_ERROR && !clip.IsRectEmpty()) {
        // The start moves by whole tiles, which keeps the pattern aligned: from x0 = 0 with tiles
        // 32 wide and a clip starting at 100, 100 / 32 * 32 gives 96, the tile that crosses the
        // clip's edge.
        if (clip.left > x0)
            x0 += (clip.left - x0) / w * w;
        if (clip.top > y0)
            y0 += (clip.top - y0) / h * h;
        xEnd = std::min<qint64>(xEnd, clip.right);
        yEnd = std::min<qint64>(yEnd, clip.bottom);
    }
    for (qint64 x = x0; x < xEnd; x += w) {
        // The width is cut at the rectangle's edge, not the clip's, and source and target both
        // take cx, so a cut tile is not scaled.
        const int cx = int(std::min<qint64>(w, lpRect->right - x));
        for (qint64 y = y0; y < yEnd; y += h) {
            const int cy = int(std::min<qint64>(h, lpRect->bottom - y));
            result = pDC->StretchDIBits(int(x), int(y), cx, cy, 0, 0, cx, cy, bits, info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    return result;
}

namespace {

// The bitmap's pixels as a 32-bit image (the copy a DIB section of its size would receive).
QImage CopyOf(CBitmap* pBitmap)
{
    if (!pBitmap)
        return {};
    const QImage* image = pBitmap->GetImage();
    if (!image || image->isNull())
        return {};
    return image->convertToFormat(QImage::Format_RGB32);
}

CBitmap* BitmapFrom(const QImage& image)
{
    auto* bitmap = new CBitmap;
    // On failure the new object is deleted here, so the caller gets either a bitmap it owns or
    // null.
    if (!bitmap->CreateFromImage(image)) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

} // namespace

CBitmap* ReplaceBitmapColor(CBitmap* pBitmap, COLORREF crOld, COLORREF crNew)
{
    QImage image = CopyOf(pBitmap);
    if (image.isNull())
        return nullptr;
    // A colour reference holds red in its low byte, a pixel blue.
    auto pixelOf = [](COLORREF c) {
        // RGB(255, 0, 0) is 0x0000FF as a colour reference and becomes 0xFF0000 as a pixel.
        return (QRgb(GetRValue(c)) << 16) | (QRgb(GetGValue(c)) << 8) | QRgb(GetBValue(c));
    };
    const QRgb from = pixelOf(crOld);
    const QRgb to = pixelOf(crNew) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        // scanLine detaches the image from shared pixel data before the first write, so the source
        // bitmap keeps its colours.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00FFFFFFu) == from)
                row[x] = to;
    }
    return BitmapFrom(image);
}

CBitmap* MirrorBitmap(CBitmap* pBitmap)
{
    QImage image = CopyOf(pBitmap);
    if (image.isNull())
        return nullptr;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::reverse(row, row + image.width());
    }
    return BitmapFrom(image);
}
